// The device pass of the rules step on real fields of the device levels: springs, levers,
// the pulley, vines and the rescue vine under the blocks dropped on them, with the
// pictures that follow them; and the water surface's height ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GameLever.h"
#include "GameCompent/GameLronChain.h"
#include "GameCompent/GameMosaic.h"
#include "GameCompent/GamePulley.h"
#include "GameCompent/GameSpring.h"
#include "GameCompent/PimWaterNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// Shared ground for the device tests. A test builds a real level, lands blocks on its devices and
// then picks one of two ways to go on: settle() repeats the rules until the field is at rest,
// while a direct call of GamePulleyUtils::disposalGrid() makes one weighing pass whose result can
// be checked alone. In every coordinate here r is the column and c the row, counted upwards from
// row 1.
class WeightDevicesTest : public GameFixture {
 protected:
  // A plain field for the fixture to start from; build() takes its layer away and puts the level's
  // own in its place.
  WeightDevicesTest() { setTerrain({"1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n"}); }

  // Replaces the current field with a catalogue level, found under "scene_level", so build(4, 2)
  // reads "4_2". It returns only after settle(), so the start blocks have already come to rest and
  // may have moved a device: the pulley of 4_3 is one row off its listed place by then.
  PlayerBlockLayer& build(int sceneNo, int level) {
    app().store().setInt("curScene", sceneNo);
    app().store().setInt("curLevel", level);
    const LevelRecord* record = returnLevelTable(std::to_string(sceneNo) + "_" + std::to_string(level));
    EXPECT_TRUE(record);
    registry().playerBlock->removeFromParent();
    // The grid table outlives the layer, so it is emptied here; otherwise a second build() in the
    // same test would find the blocks of the first field still in their cells.
    registry().RoadBlockTable.clear();
    PlayerBlockLayer::buildLevelField(*record, &scene());
    field().triggerOtherBlock();
    settle();
    return field();
  }

  // Puts a new block straight into the grid without running the rules. Nothing is weighed and
  // nothing falls until the test calls settle() or disposalGrid(), so several blocks can be placed
  // first and weighed together.
  engine::Ptr<LBlockNode> landed(int type, int r, int c, int mass = Block_Stone_Mass,
                                 const std::string& material = "stone") {
    auto block = makeBlock(type, material, mass);
    EXPECT_TRUE(landAt(block, r, c)) << r << "," << c;
    return block;
  }

  // The rules resolve the field as after a drop, until touch comes back.
  void settle() {
    // Touch has to be off before the wait below; if it were still on from an earlier settle,
    // runUntil would be satisfied at once and the test would read an unresolved field.
    master().m_isTouchEnable = false;
    master().m_isAnimationing = true;
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
  }

  // Finds the first device record of a mass type in table order. 0 stands for "none", which works
  // because callers treat a key as a truth value.
  static int keyOf(int type) {
    for (const auto& [key, record] : registry().RoadOtherBlockTable)
      if (record->type == type) return key;
    return 0;
  }

  // The reference points at the live record, so indices and cells read through it change as the
  // device moves. It must not be used after the device has burst and left the table; at() throws
  // for a key that is gone.
  static const roadOtherBlockInfo& record(int key) { return *registry().RoadOtherBlockTable.at(key); }

  static bool holdsBlock(const GridRC& rc) { return !blocksAt(rc.r, rc.c).empty(); }

  // The audio log keeps growing through a test, and building a level can add to it, so tests take
  // the count just before the event and expect exactly one more.
  static size_t played(const char* sound) { return engine::Audio::get().log().count(engine::AudioCall::PlayEffect, sound); }

  // The spring record of a column, or 0.
  static int springOf(int column) {
    // The block's r is its column. The block pointer is tested first because the lookup walks over
    // all records and must not follow an empty one.
    for (const auto& [key, rec] : registry().RoadOtherBlockTable)
      if (rec->type == Block_Spring_Mass && rec->blockInfo.block && rec->blockInfo.block->r == column) return key;
    return 0;
  }
};

// ---- springs ----------------------------------------------------------------------------

TEST_F(WeightDevicesTest, ASpringOfFourHoldsThreeBlocksAndBurstsUnderFourWhateverTheirMaterial) {
  // Mass and material change together from case to case while the expected counts stay the same:
  // the spring's limit is a number of blocks, not a weight.
  struct Case {
    int mass;
    const char* material;
  };
  // Each case builds the level anew, because the first one ends with the spring of column 4 burst.
  for (const Case& c : {Case{Block_Stone_Mass, "stone"}, Case{Block_Cloud_Mass, "cloud"}}) {
    SCOPED_TRACE(c.material);
    build(4, 2);  // springs of 4 under two start blocks each
    ASSERT_TRUE(springOf(4));
    // The two start blocks and this one make three, one below the limit of 4; the block landed on
    // row 6 further down makes the fourth.
    landed(Block_Square, 4, 5, c.mass, c.material);
    settle();
    EXPECT_TRUE(springOf(4)) << "three blocks: it holds";
    EXPECT_TRUE(holdsBlock({4, 2}));
    const size_t sounds = played("yabao_tanghuang_sound.mp3");
    landed(Block_Square, 4, 6, c.mass, c.material);
    settle();
    EXPECT_FALSE(springOf(4)) << "four blocks burst it";
    EXPECT_EQ(played("yabao_tanghuang_sound.mp3"), sounds + 1);
    // After the burst the load falls into the spring's old cells, so an occupied cell proves
    // nothing; the test asks whether what lies there is still a spring.
    EXPECT_FALSE(holdsBlock({4, 1}) && blocksAt(4, 1).front()->BlockMassType == Block_Spring_Mass);
    EXPECT_TRUE(springOf(5)) << "its neighbour carries nothing more";
  }
}

// Each parallelogram covers columns 4 and 5. With the two start blocks of its own column, each
// spring carries 2 + 2 = 4 and reaches its limit, although only two blocks were added in all.
TEST_F(WeightDevicesTest, ABlockAcrossTwoSpringsCountsForBothAndBothBurstInOnePass) {
  build(4, 2);
  const size_t before = registry().RoadOtherBlockTable.size();
  landed(Block_Parallelogram, 4, 5);
  landed(Block_Parallelogram, 4, 6);
  const std::vector<GridRC> lower = blocksAt(4, 5).front()->rc;
  ASSERT_EQ(lower, (std::vector<GridRC>{{4, 5}, {5, 5}}));
  // The picture is fetched before the pass, since the burst removes the record that names it; the
  // pointer held here keeps the node readable afterwards.
  auto picture = field().getSpring(record(springOf(4)).springSprite);
  ASSERT_TRUE(picture);
  const float top = picture->getPositionY();
  // disposalGrid answers in three ways: true when a device moved or burst, false when there are
  // devices but none gave way, and no value when the level has no devices.
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(true));
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), before - 2);
  EXPECT_FALSE(springOf(4));
  EXPECT_FALSE(springOf(5));
  // The picture is squeezed over time, so its final scale and place can be read only after the
  // animation has run out.
  app().advance(1);
  EXPECT_FLOAT_EQ(picture->getScaleY(), 0.7f);
  EXPECT_FLOAT_EQ(picture->getPositionY(), top - DirectorUtils::getGameGridPoint(4, 2).y);
  settle();
  // The columns had no ground under the springs: everything comes down to row 1.
  for (int r : {4, 5}) EXPECT_TRUE(holdsBlock({r, 1})) << r;
}

// Cells are 80 pixels high, so the top edge of the spring's upper cell lies 40 above that cell's
// centre. Checking the bounding box instead of the position keeps the test independent of the
// picture's anchor.
TEST_F(WeightDevicesTest, ASpringPictureStandsWithItsTopEdgeOnItsTopCell) {
  build(4, 2);
  auto picture = field().getSpring(record(springOf(4)).springSprite);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getTag(), LayerTagEnum::SpringTag + 2) << "the first spring of the field";
  EXPECT_EQ(picture->pictureName(), "twoColSpring.png");
  const engine::Vec2 centre = DirectorUtils::getGameGridPoint(4, 2);
  EXPECT_FLOAT_EQ(picture->getBoundingBox().getMaxY(), centre.y + 40);
  EXPECT_FLOAT_EQ(picture->getBoundingBox().getMidX(), centre.x);
  EXPECT_EQ(GameSpring::create(4, 1)->pictureName(), "oneColSpring.png");
  EXPECT_EQ(GameSpring::create(4, 3)->pictureName(), "");
}

// The bursts erase records from the field's table. The reset can bring them back only if the
// level's catalogue entry was not changed along the way, so both sides are checked.
TEST_F(WeightDevicesTest, TheResetAfterTwoBurstsGivesTheRecordsBackAndLeavesTheCatalogueAlone) {
  build(4, 2);
  // A copy by value: a reference would show any later change on both sides of the comparison and
  // the checks at the end could never fail.
  const LevelRecord catalogue = *returnLevelTable("4_2");
  const size_t springs = registry().RoadOtherBlockTable.size();
  // The same load as in the two-spring test, enough to burst both neighbours.
  landed(Block_Parallelogram, 4, 5);
  landed(Block_Parallelogram, 4, 6);
  settle();
  ASSERT_EQ(registry().RoadOtherBlockTable.size(), springs - 2);
  PlayerBlockLayer* fresh = field().resetSelfLayer().get();
  ASSERT_TRUE(fresh);
  // The reset field needs its own run of the rules before the start blocks can be found resting on
  // the restored springs.
  settle();
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), springs);
  EXPECT_TRUE(springOf(4) && springOf(5));
  EXPECT_TRUE(holdsBlock({4, 2}) && holdsBlock({5, 2}));
  const LevelRecord& after = *returnLevelTable("4_2");
  EXPECT_EQ(after.otherGrid.size(), catalogue.otherGrid.size());
  EXPECT_EQ(after.otherGrid.at(1).gridInfo.size(), catalogue.otherGrid.at(1).gridInfo.size());
  EXPECT_EQ(after.GameGridPoint, catalogue.GameGridPoint);
}

// ---- levers -----------------------------------------------------------------------------

TEST_F(WeightDevicesTest, TheLeverOf5_1TiltsOneRowUnderOneSquareAndStopsAtItsLimit) {
  // Both trays of this lever start on row 2, the left one over columns 5 and 6, the right one over
  // 9 and 10. The square on row 3 therefore rests directly on the left tray.
  build(5, 1);
  const int key = keyOf(Block_Lever_Mass);
  ASSERT_EQ(key, 1);
  auto lever = field().getLever(key);
  ASSERT_TRUE(lever);
  // Heights are kept from before the tilt because the expected shift is relative: one row is 80
  // pixels, down on the left and up on the right.
  const float leftTrayY = lever->leftTray->getPositionY();
  const float rightTrayY = lever->rightTray->getPositionY();
  auto square = landed(Block_Square, 5, 3);

  // Through every frame of the tilt the rules would find each tray cell in the grid.
  master().m_isTouchEnable = false;
  // The same start as in settle(), but stepped by hand so that the grid can be examined between
  // frames. The frame limit keeps a lever that never finishes from hanging the test; touch is
  // asserted after the loop.
  master().m_isAnimationing = true;
  master().updateState();
  for (int frame = 0; frame < 120 && !master().m_isTouchEnable; ++frame) {
    app().step();
    for (const auto* tray : {&record(key).leftLever, &record(key).rightLever})
      for (const GridRC& rc : *tray) ASSERT_TRUE(holdsBlock(rc)) << "frame " << frame << " at " << rc.r << "," << rc.c;
  }
  ASSERT_TRUE(master().m_isTouchEnable);

  const roadOtherBlockInfo& lv = record(key);
  // The index is the tray's row. The sides move against each other, so 2 and 2 become 1 and 3 and
  // the sum stays 4.
  EXPECT_EQ(lv.leftLeverIndex, 1);
  EXPECT_EQ(lv.rightLeverIndex, 3);
  EXPECT_EQ(lv.leftLever, (std::vector<GridRC>{{5, 1}, {6, 1}}));
  EXPECT_EQ(lv.rightLever, (std::vector<GridRC>{{9, 3}, {10, 3}}));
  for (const GridRC& rc : {GridRC{5, 1}, GridRC{6, 1}, GridRC{9, 3}, GridRC{10, 3}}) EXPECT_TRUE(holdsBlock(rc));
  // pointRC is the tray's cell nearest the frame, column 6 on the left and 9 on the right. The
  // picture's own lists further down start from that cell and run outwards, which is why the left
  // one reads 6, 5 while the record's reads 5, 6.
  EXPECT_EQ(lv.leftLeverInfo.pointRC, (GridRC{6, 1}));
  EXPECT_EQ(lv.rightLeverInfo.pointRC, (GridRC{9, 3}));
  EXPECT_EQ(lv.leftLeverGridInfo.front().rcTable, (GridRC{5, 1}));
  // The right tray rose from row 2 to row 3. The cells it left are not empty afterwards: each
  // holds a placeholder cell marked with a grid type of its own.
  for (const GridRC& rc : {GridRC{9, 2}, GridRC{10, 2}}) {
    const RoadGridCell* placeholder = cell(rc.r, rc.c);
    ASSERT_TRUE(placeholder) << rc.r;
    EXPECT_EQ(placeholder->AdditionalGridType, std::optional<int>(GridTypeEnum::Lever_Full_Lattice));
  }
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{5, 2}}));
  EXPECT_FLOAT_EQ(lever->leftTray->getPositionY(), leftTrayY - 80);
  EXPECT_FLOAT_EQ(lever->rightTray->getPositionY(), rightTrayY + 80);
  EXPECT_EQ(lever->leftLeverRCTable, (std::vector<GridRC>{{6, 1}, {5, 1}}));
  EXPECT_EQ(lever->rightLeverRCTable, (std::vector<GridRC>{{9, 3}, {10, 3}}));
  EXPECT_LT(lever->PulleyTable.front()->getRotation(), 0) << "the gears turned counter-clockwise";
  EXPECT_FALSE(lever->move);

  // A second square on the sunk tray: the lever is at its limit.
  landed(Block_Square, 6, 2);
  // The left tray is on row 1 and has no row to sink into, so the heavier load changes nothing and
  // the pass answers false.
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false));
  EXPECT_EQ(record(key).leftLeverIndex, 1);
  EXPECT_EQ(record(key).rightLeverIndex, 3);
}

TEST_F(WeightDevicesTest, ASquareOnTheRightTrayOf5_1TiltsTheLeverTheOtherWay) {
  build(5, 1);
  auto lever = field().getLever(1);
  ASSERT_TRUE(lever);
  const float leftTrayY = lever->leftTray->getPositionY();
  // The mirror of the previous test: the right tray sinks to row 1 with the square, the left one
  // rises to row 3, and now the placeholders stand on row 2 under the left tray.
  auto square = landed(Block_Square, 10, 3);
  settle();
  const roadOtherBlockInfo& lv = record(1);
  EXPECT_EQ(lv.leftLeverIndex, 3);
  EXPECT_EQ(lv.rightLeverIndex, 1);
  EXPECT_EQ(lv.leftLever, (std::vector<GridRC>{{5, 3}, {6, 3}}));
  EXPECT_EQ(lv.rightLever, (std::vector<GridRC>{{9, 1}, {10, 1}}));
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{10, 2}}));
  for (int r : {5, 6}) {
    ASSERT_TRUE(cell(r, 2)) << r;
    EXPECT_TRUE(cell(r, 2)->AdditionalGridType.has_value()) << r;
  }
  EXPECT_FLOAT_EQ(lever->leftTray->getPositionY(), leftTrayY + 80);
  EXPECT_GT(lever->PulleyTable.front()->getRotation(), 0) << "the gears turned clockwise";
}

// This level has two levers, each weighed on its own load. The first goes from 2 and 1 to 1 and 2,
// so its placeholder lies on row 1, the row the right tray has just left.
TEST_F(WeightDevicesTest, TheFirstLeverOf4_5TiltsOnceAndItsRightTrayLeavesAPlaceholder) {
  build(4, 5);
  landed(Block_Square, 4, 3);
  settle();
  const roadOtherBlockInfo& lv = record(1);
  EXPECT_EQ(lv.leftLeverIndex, 1);
  EXPECT_EQ(lv.rightLeverIndex, 2);
  EXPECT_TRUE(holdsBlock({4, 1}));
  EXPECT_TRUE(holdsBlock({7, 2}));
  ASSERT_TRUE(cell(7, 1));
  EXPECT_TRUE(cell(7, 1)->AdditionalGridType.has_value());
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false)) << "at its limit";
  EXPECT_EQ(record(2).leftLeverIndex, 4) << "the second lever carries nothing";
}

// No value must stay distinct from false, which means that devices were weighed and none gave way.
TEST_F(WeightDevicesTest, ALevelWithoutDevicesHasNothingToWeigh) {
  build(5, 2);
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::nullopt);
}

TEST_F(WeightDevicesTest, EqualOrOutweighedLoadsMoveNoLever) {
  build(5, 1);
  // One square on each tray: equal loads.
  landed(Block_Square, 5, 3);
  // Both answers of false in this test come from a direct pass, with different reasons: here the
  // loads balance, further down the left side is loaded more but the way is blocked.
  landed(Block_Square, 10, 3);
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false));
  EXPECT_EQ(record(1).leftLeverIndex, 2);
  // A second square on the left, and a block standing in the way of the rising right
  // tray's rider: the move guard refuses, the lever keeps its steps.
  landed(Block_Square, 5, 4);
  landed(Block_Square, 10, 4, Block_Common_Mass);
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false));
  // The record is read as well as the answer, so a refused tilt that had already shifted an index
  // or a tray cell would be noticed.
  EXPECT_EQ(record(1).leftLeverIndex, 2);
  EXPECT_EQ(record(1).rightLeverIndex, 2);
  EXPECT_EQ(record(1).leftLever, (std::vector<GridRC>{{5, 2}, {6, 2}}));
}

// ---- the pulley ---------------------------------------------------------------------------

TEST_F(WeightDevicesTest, ThePulleyOf4_3IsDrawnOverItsPlatformsAndShiftsARow) {
  // The picture from the record as the level lists it.
  roadOtherBlockInfo data;
  // The record is filled by hand with the platforms on rows 6 and 3, as the level lists them. A
  // field made by build(4, 3) could not show this position, because its start blocks have already
  // moved the pulley.
  data.leftPulleyVertex = {5, 8};
  data.rightPulleyVertex = {10, 8};
  for (GridRC rc : {GridRC{4, 6}, GridRC{5, 6}}) data.leftPulley.push_back(gridInfo{}), data.leftPulley.back().rcTable = rc;
  for (GridRC rc : {GridRC{10, 3}, GridRC{11, 3}})
    data.rightPulley.push_back(gridInfo{}), data.rightPulley.back().rcTable = rc;
  auto pulley = GamePulley::create(data);
  scene().addChild(pulley);
  auto near = [](engine::Vec2 p, float x, float y) { return std::abs(p.x - x) < 0.01f && std::abs(p.y - y) < 0.01f; };
  EXPECT_TRUE(near(pulley->leftPulley->getPosition(), 367, 635));
  EXPECT_TRUE(near(pulley->rightPulley->getPosition(), 807, 635));
  // The bar spans the two wheels: 807 - 367 = 440. Its node sits halfway between them, at (367 +
  // 807) / 2 = 587, and 20 pixels above their centres.
  EXPECT_FLOAT_EQ(pulley->BarLronChain->length, 440);
  EXPECT_TRUE(near(pulley->BarLronChain->getPosition(), 587, 655));
  EXPECT_NEAR(pulley->leftIronChain->length, 141.98, 0.01);
  EXPECT_NEAR(pulley->rightIronChain->length, 380.59, 0.01);
  EXPECT_TRUE(near(pulley->leftIronChain->getPosition(), 347, 635));
  // On both sides tray height and chain length add up to the same value: 533.02 + 141.98 = 675 and
  // 294.41 + 380.59 = 675. The sums hold after the move too, so a change to one of the two needs
  // the matching change to the other.
  EXPECT_NEAR(pulley->leftTray->getPositionY(), 533.02, 0.01);
  EXPECT_NEAR(pulley->rightTray->getPositionY(), 294.41, 0.01);
  EXPECT_EQ(pulley->leftTray->getChildren().size(), 2u);

  // True sinks the left side. The call goes to the picture alone; the hand-filled record takes no
  // part in the move.
  pulley->pulleyMove(true);
  EXPECT_TRUE(pulley->BarLronChain->isSliding() && pulley->leftIronChain->isSliding() &&
              pulley->rightIronChain->isSliding());
  // The move lasts half a second, so a quarter brings 40 of the 80 pixels. The tolerance of 4
  // leaves room for where the last frame falls.
  app().advance(0.25);
  // Halfway the hanging chains follow their trays: the sinking one longer, the other shorter.
  EXPECT_NEAR(pulley->leftIronChain->moveLenght, 141.98 + 40, 4);
  EXPECT_NEAR(pulley->rightIronChain->moveLenght, 380.59 - 40, 4);
  // Together 0.6 seconds, a little past the end of the move, so the values that follow are final
  // and can be compared closely.
  app().advance(0.35);
  EXPECT_FALSE(pulley->BarLronChain->isSliding() || pulley->leftIronChain->isSliding());
  EXPECT_NEAR(pulley->leftTray->getPositionY(), 453.02, 0.01);
  EXPECT_NEAR(pulley->rightTray->getPositionY(), 374.41, 0.01);
  EXPECT_NEAR(pulley->leftIronChain->length, 221.98, 0.01);
  EXPECT_NEAR(pulley->rightIronChain->length, 300.59, 0.01);
  EXPECT_LT(pulley->leftPulley->getRotation(), 0);
  EXPECT_FALSE(pulley->move);
}

TEST_F(WeightDevicesTest, The4_3StartBlocksPullTheRightPlatformDownAndItStopsAtTheGround) {
  build(4, 3);
  const int key = keyOf(Block_Pulley_Mass);
  ASSERT_TRUE(key);
  const roadOtherBlockInfo& p = record(key);
  // The two start blocks ride the right platform down one row; the left one rises.
  ASSERT_TRUE(p.rightPulley.front().rcTable && p.leftPulley.front().rcTable);
  // The level lists rows 3 and 6; one step gives 2 and 7. What one platform loses the other gains,
  // so the two rows add up to 9 in each position the pulley tests check.
  EXPECT_EQ(p.rightPulley.front().rcTable->c, 2);
  EXPECT_EQ(p.leftPulley.front().rcTable->c, 7);
  for (int r : {10, 11}) EXPECT_TRUE(holdsBlock({r, 3})) << r;
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false)) << "ground below the sunk platform";
}

// One pass with three squares on the left against the two start blocks on the right. Both runs
// carry the same load and differ only in the extra block, so the refusal can come from nothing
// else.
TEST_F(WeightDevicesTest, TheHeavierLeftSideOf4_3SinksUnlessABlockStandsInItsPlatformCell) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "free");
    build(4, 3);
    // The load is stacked up to row 9, so the grid has to reach that high.
    ASSERT_GE(gridRowCount(), 9);
    const int key = keyOf(Block_Pulley_Mass);
    auto a = landed(Block_Square, 4, 8);
    landed(Block_Square, 5, 8);
    landed(Block_Square, 4, 9);
    // This block shares cell (5, 7) with the platform itself, which stands on row 7 after the
    // build.
    if (blocked) landed(Block_Square, 5, 7, Block_Common_Mass);
    auto picture = std::dynamic_pointer_cast<GamePulley>(field().getPulley());
    ASSERT_TRUE(picture);
    const float leftTrayY = picture->leftTray->getPositionY();
    EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(!blocked));
    // Longer than the half second of the move, so the tray's height is final; in the blocked run
    // it must still be the old one.
    app().advance(0.6);
    const roadOtherBlockInfo& p = record(key);
    EXPECT_EQ(p.leftPulley.front().rcTable->c, blocked ? 7 : 6);
    EXPECT_EQ(p.rightPulley.back().rcTable->c, blocked ? 2 : 3);
    EXPECT_EQ(a->rc, (std::vector<GridRC>{{4, blocked ? 8 : 7}}));
    EXPECT_TRUE(holdsBlock({10, blocked ? 3 : 4})) << "the right riders rise with their platform";
    EXPECT_FLOAT_EQ(picture->leftTray->getPositionY(), leftTrayY - (blocked ? 0 : 80));
  }
}

// Here settle() repeats the pass until nothing gives way: the left platform goes 7, 6, 5, 4 and
// the right one 2, 3, 4, 5.
TEST_F(WeightDevicesTest, TheSinkingPlatformOf4_3ComesToRestOnTheGroundUnderIt) {
  build(4, 3);
  const int key = keyOf(Block_Pulley_Mass);
  landed(Block_Square, 4, 8);
  landed(Block_Square, 5, 8);
  landed(Block_Square, 4, 9);
  settle();
  // Three rows down the left platform stands on the ground of row 3 and goes no further.
  const roadOtherBlockInfo& p = record(key);
  EXPECT_EQ(p.leftPulley.front().rcTable->c, 4);
  EXPECT_EQ(p.rightPulley.front().rcTable->c, 5);
  // Exactly one block in each cell of row 3, the ground: the platform stopped above it and did not
  // enter its cells.
  for (int r : {4, 5}) EXPECT_EQ(blocksAt(r, 3).size(), 1u) << r;
  for (const GridRC& rc : {GridRC{4, 5}, GridRC{5, 5}, GridRC{4, 6}}) EXPECT_TRUE(holdsBlock(rc)) << rc.r << "," << rc.c;
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false));
}

// ---- vines --------------------------------------------------------------------------------

TEST_F(WeightDevicesTest, AVineOf7_1BurstsUnderTwoBlocksAndTheyFall) {
  // The vine of column 5 is on row 4 with the board on row 5 as its first block. The square on row
  // 6 is the second and breaks it.
  build(7, 1);
  // The table holds every device of the level, so only the difference before and after counts, not
  // the number itself.
  const size_t vines = registry().RoadOtherBlockTable.size();
  ASSERT_TRUE(holdsBlock({5, 5})) << "the board rests on the vine";
  landed(Block_Square, 5, 6);
  const size_t sounds = played("tengman_boom_sound.mp3");
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(true));
  EXPECT_EQ(played("tengman_boom_sound.mp3"), sounds + 1);
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), vines - 1);
  EXPECT_FALSE(holdsBlock({5, 4}) && blocksAt(5, 4).front()->BlockMassType == Block_rattan_Mass);
  settle();
  // Board and square both drop two rows, from 5 and 6 to 3 and 4, and keep their order.
  EXPECT_TRUE(holdsBlock({5, 3}));
  EXPECT_TRUE(holdsBlock({5, 4}));
  EXPECT_FALSE(holdsBlock({5, 5}));
}

// Unlike two springs, which can go in one pass, two overloaded vines need a pass each. Code that
// weighs the field has to call again after true to reach the second one.
TEST_F(WeightDevicesTest, TwoOverloadedVinesBurstOnePassEach) {
  build(7, 1);
  landed(Block_Square, 5, 6);
  landed(Block_Square, 7, 5);
  landed(Block_Square, 7, 6);
  const size_t vines = registry().RoadOtherBlockTable.size();
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(true));
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), vines - 1) << "the first bursts and ends the pass";
  // Time for the first burst to play out before the field is weighed again.
  app().advance(1);
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(true));
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), vines - 2);
}

// The load is counted per cell and not summed over the vine: two squares side by side leave it
// whole, two squares stacked in one column break it.
TEST_F(WeightDevicesTest, TheRescueVineOf7_5HoldsASplitLoadAndFreesTheBallUnderTwoBlocks) {
  build(7, 5);
  const int key = keyOf(Block_Rescue_Mass);
  ASSERT_TRUE(key);
  auto left = landed(Block_Square, 8, 6);
  auto right = landed(Block_Square, 9, 6);
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(false)) << "one block on each cell";
  // One square is taken out of the grid before another is stacked, so the total stays at two and
  // only its distribution changes between the two passes.
  DirectorUtils::removeRoadGridSprite(left);
  auto top = landed(Block_Square, 9, 7);
  const size_t sounds = played("tengman_boom_sound.mp3");
  EXPECT_EQ(GamePulleyUtils::disposalGrid(), std::optional<bool>(true));
  EXPECT_EQ(played("tengman_boom_sound.mp3"), sounds + 1);
  settle();
  EXPECT_FALSE(registry().RoadOtherBlockTable.count(key));
  // The cage covers columns 8 to 10 and rows 3 to 5; all nine cells must be free, or the squares
  // could not have fallen through.
  for (int r = 8; r <= 10; ++r)
    for (int c = 3; c <= 5; ++c) EXPECT_FALSE(holdsBlock({r, c})) << "the cage cell " << r << "," << c;
  // The squares fell through the cage onto the vine under it, burst it and came to row 1.
  EXPECT_EQ(right->rc, (std::vector<GridRC>{{9, 1}}));
  EXPECT_EQ(top->rc, (std::vector<GridRC>{{9, 2}}));
  // The rescue is reported with a delay after the field has settled, so the flag is read only once
  // this time has passed.
  app().advance(2.6);
  EXPECT_TRUE(master().isRescueJl);
}

// ---- pictures -----------------------------------------------------------------------------

TEST_F(WeightDevicesTest, TheLeverPictureOf5_1) {
  build(5, 1);
  auto lever = field().getLever(1);
  ASSERT_TRUE(lever);
  EXPECT_EQ(lever->leftLeverRCTable, (std::vector<GridRC>{{6, 2}, {5, 2}}));
  EXPECT_EQ(lever->rightLeverRCTable, (std::vector<GridRC>{{9, 2}, {10, 2}}));
  const float x5 = DirectorUtils::getGameGridPoint(5, 2).x, x6 = DirectorUtils::getGameGridPoint(6, 2).x;
  const float x9 = DirectorUtils::getGameGridPoint(9, 2).x, x10 = DirectorUtils::getGameGridPoint(10, 2).x;
  // A tray of two cells has no middle cell, so its node stands between the two columns.
  EXPECT_FLOAT_EQ(lever->leftTray->getPositionX(), (x5 + x6) / 2);
  EXPECT_FLOAT_EQ(lever->rightTray->getPositionX(), (x9 + x10) / 2);
  // Three rows of 80 pixels.
  EXPECT_FLOAT_EQ(lever->leftIronChain->length, 240);
  EXPECT_FLOAT_EQ(lever->rightIronChain->length, 240);
  EXPECT_EQ(lever->PulleyTable.size(), 4u);
  EXPECT_EQ(lever->leftTray->getChildren().size(), 2u);
  // The chains hang on the outer edges of the frame's columns (7 and 8), the baffles lie
  // 16 pixels inside its top and bottom edges (rows 3 and 1), two tiles each.
  const engine::Vec2 upperLeft = DirectorUtils::getGameGridPoint(7, 3), lowerLeft = DirectorUtils::getGameGridPoint(7, 1);
  EXPECT_FLOAT_EQ(lever->leftIronChain->getPositionX(), upperLeft.x - 40);
  EXPECT_FLOAT_EQ(lever->rightIronChain->getPositionX(), DirectorUtils::getGameGridPoint(8, 3).x + 40);
  EXPECT_FLOAT_EQ(lever->leftIronChain->getPositionY(), upperLeft.y + 20);
  std::vector<float> baffles;
  for (const auto& child : lever->getChildren()) {
    auto row = std::dynamic_pointer_cast<GameMosaic>(child);
    // The baffles have no member of their own to ask for; they are the tile rows among the lever's
    // children that are neither of the trays.
    if (!row || row == lever->leftTray || row == lever->rightTray) continue;
    EXPECT_EQ(row->getChildren().size(), 2u);
    EXPECT_FLOAT_EQ(row->getPositionX(), (upperLeft.x + DirectorUtils::getGameGridPoint(8, 3).x) / 2);
    baffles.push_back(row->getPositionY());
  }
  // The comparison also fixes the order in which the children were added, upper baffle first.
  EXPECT_EQ(baffles, (std::vector<float>{upperLeft.y + 40 - 16, lowerLeft.y - 40 + 16}));
  // Both chains slide while the trays move and stop with them.
  lever->leverMove(true);
  EXPECT_TRUE(lever->leftIronChain->isSliding() && lever->rightIronChain->isSliding());
  app().advance(0.6);
  EXPECT_FALSE(lever->leftIronChain->isSliding() || lever->rightIronChain->isSliding());

  // A right tray of three cells is centred on its middle cell; a tray on row 1 keeps its
  // cells when told to sink.
  otherBlockInfo wide = record(1);
  // Three cells from column 9 outwards are 9, 10 and 11, so the centre is column 10.
  wide.rightLeverInfo = {{9, 2}, 3};
  wide.leftLeverInfo = {{6, 1}, 2};
  auto other = GameLever::create(wide);
  scene().addChild(other);
  EXPECT_FLOAT_EQ(other->rightTray->getPositionX(), x10);
  other->leverMove(true);
  // Row 1 is the lowest, so the sinking side keeps its cells, while the other side still goes up
  // from row 2 to row 3.
  EXPECT_EQ(other->leftLeverRCTable, (std::vector<GridRC>{{6, 1}, {5, 1}}));
  EXPECT_EQ(other->rightLeverRCTable.front(), (GridRC{9, 3}));
}

TEST_F(WeightDevicesTest, TileRowsAndChainLengths) {
  auto row = GameMosaic::create();
  row->initWithPulleyTray(3, "Iron_block_tray_left.png", "Iron_block_tray.png", "Iron_block_tray_right.png");
  ASSERT_EQ(row->getChildren().size(), 3u);
  std::vector<std::string> pictures;
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& tile : row->getChildren()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(tile);
    ASSERT_TRUE(sprite);
    pictures.push_back(sprite->getSpriteFrame()->pictureName());
    // A tile's position is its right edge, so its left edge lies one tile width of 80 further
    // left. For three centred tiles the right edges are -40, 40 and 120, which gives -120 as the
    // smallest left edge and 120 as the largest right edge.
    minX = std::min(minX, tile->getPositionX() - 80);
    maxX = std::max(maxX, tile->getPositionX());
  }
  EXPECT_EQ(pictures, (std::vector<std::string>{"Iron_block_tray_left.png", "Iron_block_tray.png",
                                                "Iron_block_tray_right.png"}));
  EXPECT_FLOAT_EQ(minX, -maxX) << "centred on the node";
  auto one = GameMosaic::create();
  // With a single cell there is no room for both ends, and the left end piece is the one used.
  one->initWithPulleyTray(1, "Iron_block_tray_left.png", "Iron_block_tray.png", "Iron_block_tray_right.png");
  ASSERT_EQ(one->getChildren().size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(one->getChildren().front())->pictureName(),
            "Iron_block_tray_left.png");
  // Tiles hang from the middle of their right edges: one tile spans -1/2 to +1/2 tile.
  const engine::Rect box = one->getChildren().front()->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMidX(), 0);
  EXPECT_FLOAT_EQ(box.getMaxX(), box.size.width / 2);

  auto chain = GameLronChain::create("Iron_chain_1.png", 200, false);
  scene().addChild(chain);
  EXPECT_FLOAT_EQ(chain->moveLenght, 200) << "a pause without a change keeps the length";
  chain->slide();
  chain->resumeSlide(true);
  app().advance(0.5);
  const std::string sliding = chain->getSpriteFrame()->pictureName();
  EXPECT_NE(sliding, "Iron_chain_1.png");
  // The argument is a change, not a new length: 200 - 50 = 150. The height of the texture
  // rectangle is what shows on screen.
  chain->setLengthWithRun(-50);
  EXPECT_FLOAT_EQ(chain->getTextureRect().size.height, 150);
  // The slide keeps exchanging the picture, and each exchange must carry the shortened height
  // along instead of bringing back the full one.
  app().advance(0.5);
  EXPECT_FLOAT_EQ(chain->getTextureRect().size.height, 150) << "the running slide shows the new length";
  EXPECT_NE(chain->getSpriteFrame()->pictureName(), sliding) << "and runs on";
  chain->pauseSlide();
  EXPECT_FLOAT_EQ(chain->length, 150);
  EXPECT_FLOAT_EQ(chain->getTextureRect().size.height, 150) << "and so does the paused chain";
  EXPECT_EQ(chain->getSpriteFrame()->pictureName(), "Iron_chain_1.png");
  // A paused chain takes a change as well: 150 + 10 = 160.
  chain->setLengthWithRun(10);
  EXPECT_FLOAT_EQ(chain->moveLenght, 160);
}

// ---- the water surface --------------------------------------------------------------------

class WaterRampTest : public ::testing::TestWithParam<int64_t> {};

// These tests run their own headless app instead of the game fixture, because the length of a
// frame is the parameter and has to be set before the app exists.
TEST_P(WaterRampTest, ARampEndsExactlyOnItsHeightAndAnInterruptedOneIsCountedWhole) {
  engine::headless::HeadlessConfig config;
  config.frameNs = GetParam();
  config.settings = gameEngineSettings();
  engine::headless::HeadlessApp app(config);
  auto stage = engine::Scene::create();
  engine::Director::get().runWithScene(stage);
  app.step();
  auto water = PimWaterNode::create({667, 40}, 8, 5.2f);
  stage->addChild(water);
  // The second argument is added to the height scale: 5.2 + 1.4 = 6.6 after half a second.
  water->setWaterUpdateScale(0, 1.4f);
  EXPECT_TRUE(water->isUpdate);
  app.advance(0.25);
  // Only short frames stop close enough to the middle, 5.2 + 0.7 = 5.9. A frame of 300 ms would
  // already be at 60 percent of the ramp, about 6.04 and outside the tolerance.
  if (GetParam() < 20'000'000) {
    EXPECT_NEAR(water->water()->waterScaleY(), 5.9f, 0.05f) << "halfway";
  }
  // It ends in the frame that reaches half a second.
  app.advance(0.25);
  // Frame lengths do not divide half a second evenly, so one more frame may be needed to reach the
  // end.
  if (water->isUpdate) app.step();
  EXPECT_FALSE(water->isUpdate);
  EXPECT_FLOAT_EQ(water->scaley, 6.6f);
  EXPECT_FLOAT_EQ(water->water()->waterScaleY(), 6.6f);
  EXPECT_FLOAT_EQ(water->water()->waterScaleX(), 8);

  water->setWaterUpdateScale(5, 1.4f);
  app.step();
  // The ramp to 6.6 + 1.4 = 8.0 has run for one frame when this one replaces it. The first counts
  // as if it had finished, so the new goal is 8.0 - 1.9 = 6.1 and not a value based on the height
  // shown at that moment.
  water->setWaterUpdateScale(0, -1.9f);
  app.advance(0.6);
  EXPECT_FLOAT_EQ(water->scaley, 6.1f);
  EXPECT_FLOAT_EQ(water->water()->waterScaleY(), 6.1f);
  EXPECT_FLOAT_EQ(water->water()->waterScaleX(), 8) << "the width never changes";
}

// Frame lengths in nanoseconds, from 7 ms to 300 ms. The longest passes the end of the ramp in its
// second frame, at 0.6 seconds, and must still stop exactly on the goal.
INSTANTIATE_TEST_SUITE_P(FrameRates, WaterRampTest, ::testing::Values(16'666'667, 7'000'000, 33'333'333, 300'000'000));

}  // namespace
