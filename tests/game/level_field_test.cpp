// The field of a level built from its record: terrain, devices with their records and
// pictures, start blocks handed to the rules tick, special cells and switch copies, and
// the level reset that builds a new field in the old one's place.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <engine/director/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/ActionApple.h"
#include "GameCompent/GameLever.h"
#include "GameCompent/GameSpring.h"
#include "GameData/LevelCatalogue.h"
#include "GameScript/ScriptState.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "GameUtils/TableUtils.h"
#include "Layers/BalloonBlockLayer.h"
#include "Layers/GameRescueLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// Builds catalogue levels into the registry's shared tables and offers views of them that can be
// compared. Tests may build several levels one after another, so each build has to leave nothing
// of the previous one behind.
class LevelFieldTest : public GameFixture {
 protected:
  // The first build of a catalogue level, with the stored level set to it.
  PlayerBlockLayer& build(int sceneNo, int level) {
    // The level number goes both to the store and to the registry. The reset takes its level from
    // the store: a test below changes only the stored scene and the reset then finds no record.
    app().store().setInt("curScene", sceneNo);
    app().store().setInt("curLevel", level);
    registry().gameMainControlScene = sceneNo;
    registry().gameMainControlLevel = level;
    const LevelRecord* record = returnLevelTable(std::to_string(sceneNo) + "_" + std::to_string(level));
    EXPECT_TRUE(record);
    // The last field is taken off the scene and the block list emptied before the new field is
    // built, so block counts such as the five of 1-5 cover one level only.
    if (registry().playerBlock) registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    PlayerBlockLayer::buildLevelField(*record, &scene());
    // The reference is to the field of this build. A reset or replacement puts another field in
    // its place, so tests work on with the pointer those calls return.
    return field();
  }

  // Starts the rules and runs the application until touch is enabled again, which marks the end of
  // falling and clearing. If touch stays off up to the limit, the test fails here and does not
  // hang.
  void settle() {
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
  }

  // Everything the grid holds, blocks by their fields.
  static std::string picture() {
    std::ostringstream out;
    // One line per cell in the form column,row:type/mass/picture, followed by its blocks. No
    // addresses are written, so two builds with different block objects give equal text when their
    // fields agree.
    for (const auto& [r, column] : registry().RoadGridTable) {
      for (const auto& [c, cell] : column) {
        out << r << "," << c << ":" << cell.GridType << "/" << cell.BlockMassType << "/" << cell.blockPicName;
        for (const auto& b : cell.GridSprite) out << " [" << b->BlockType << " " << b->BlockMassType << " "
                                                  << b->material << "]";
        out << "\n";
      }
    }
    return out.str();
  }

  // Skips empty records. Callers rely on the keys coming in ascending order, for example when they
  // take the last one as the greatest.
  static std::vector<int> keysOfType(int type) {
    std::vector<int> keys;
    for (const auto& [key, record] : registry().RoadOtherBlockTable)
      if (record && record->type == type) keys.push_back(key);
    return keys;
  }
};

// Follows the start blocks from the build to the level start: startHavaBlock stays set until
// stopAndstart hands the blocks over, and a later call of triggerOtherBlock must find nothing left
// to do.
TEST_F(LevelFieldTest, StartBlocksOf1_5AreLaidBottomUpAndHandedToTheRulesTickOnce) {
  PlayerBlockLayer& f = build(1, 5);
  EXPECT_TRUE(f.startHavaBlock);
  EXPECT_EQ(f.getParent(), &scene());
  // The first build puts the field at -1, whereas a reset uses PlayerBlockZOrder; the reset test
  // below checks the other value.
  EXPECT_EQ(f.getLocalZOrder(), -1);
  EXPECT_EQ(f.getTag(), LayerTagEnum::PlayerBlockLayerTag);
  // Three clouds hover in column 12; the stone-mass board of column 13 is recorded on the
  // cell above its cloud.
  for (int row : {3, 4, 5}) {
    const RoadGridCell* cell = findRoadGridCell(registry().RoadGridTable, 12, row);
    ASSERT_TRUE(cell) << row;
    ASSERT_EQ(cell->GridSprite.size(), 1u) << row;
    EXPECT_EQ(cell->GridSprite.front()->material, "cloud");
  }
  // Four clouds and one board, as in the level record.
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 5);
  // Both flags are set to the opposite of what the hand-over leaves, so the checks after
  // stopAndstart prove that it changed them.
  master().m_isTouchEnable = true;
  master().m_isAnimationing = false;
  master().stopAndstart();
  EXPECT_FALSE(f.startHavaBlock);
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_TRUE(master().m_isAnimationing);
  // Touch is enabled by hand again, because a second hand-over would betray itself by switching it
  // off.
  master().m_isTouchEnable = true;
  f.triggerOtherBlock();
  EXPECT_TRUE(master().m_isTouchEnable) << "a second hand-over does nothing";
  // The apple started with the level.
  auto apple = std::dynamic_pointer_cast<ActionApple>(f.getChildByTag(LayerTagEnum::BoomAppleTag));
  ASSERT_TRUE(apple);
  EXPECT_EQ(apple->getLocalZOrder(), LayerZOrderEnum::BoomAppleZOrder);
  EXPECT_TRUE(apple->getChildByTag(ActionApple::kSpriteTag));
}

// The counterpart of the test above: with no start blocks there is nothing to settle, so
// stopAndstart must not lock touch.
TEST_F(LevelFieldTest, ALevelWithoutStartBlocksKeepsTouchAtTheLevelStart) {
  build(1, 1);
  master().m_isTouchEnable = true;
  master().stopAndstart();
  EXPECT_TRUE(master().m_isTouchEnable);
}

// Run-time records are numbered anew from 1 in each build and do not keep the entry keys of the
// catalogue. Each block builds another level in the same scene, which also shows that no record of
// the level before survives.
TEST_F(LevelFieldTest, DeviceRecordsAndPictureTagsOfTheLevels) {
  {
    SCOPED_TRACE("4-1: one record and one picture per spring column");
    PlayerBlockLayer& f = build(4, 1);
    // The catalogue has a single spring entry for this level, with columns 7, 8 and 9; the build
    // splits it into one record per column.
    EXPECT_EQ(keysOfType(Block_Spring_Mass), (std::vector<int>{1, 2, 3}));
    int column = 7;
    for (int key : {1, 2, 3}) {
      const roadOtherBlockInfo& spring = *registry().RoadOtherBlockTable.at(key);
      // Gives the tags 102, 103 and 104. The sum with the key works only because the springs are
      // the first records of this level.
      EXPECT_EQ(spring.springSprite, 101 + key);
      // A spring is recorded by its upper cell, in row 2.
      EXPECT_EQ(spring.blockInfo.block, (GridRC{column, 2}));
      EXPECT_EQ(spring.maxMass, 4);
      auto picture = f.getSpring(spring.springSprite);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->R, column);
      EXPECT_EQ(picture->getLocalZOrder(), LayerZOrderEnum::LeverZOrder);
      ++column;
    }
  }
  {
    SCOPED_TRACE("5-1: the lever first, then the springs");
    PlayerBlockLayer& f = build(5, 1);
    EXPECT_EQ(keysOfType(Block_Lever_Mass), (std::vector<int>{1}));
    // The catalogue keeps these springs under entry 3. At run time the lever takes key 1 and the
    // columns 11, 12 and 13 follow as 2, 3 and 4.
    EXPECT_EQ(keysOfType(Block_Spring_Mass), (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(f.getLever(1));
    // Lever tags are 550 plus the record key, so the second lever of 4-5 gets 552.
    EXPECT_EQ(f.getLever(1)->getTag(), 551);
    const roadOtherBlockInfo& lever = *registry().RoadOtherBlockTable.at(1);
    EXPECT_FALSE(lever.leftLever.empty());
    EXPECT_EQ(lever.leftLever.size(), lever.leftLeverGridInfo.size());
    // Each tray cell holds exactly one block; none would leave a hole in the tray, and two would
    // mean that it was laid twice.
    for (const GridRC& rc : lever.leftLever) EXPECT_EQ(blocksAt(rc.r, rc.c).size(), 1u);
    // The first spring has key 2 here but still tag 102: tags count the springs, not the records.
    EXPECT_EQ(registry().RoadOtherBlockTable.at(2)->springSprite, 102);
  }
  {
    SCOPED_TRACE("4-5: two levers");
    PlayerBlockLayer& f = build(4, 5);
    EXPECT_EQ(keysOfType(Block_Lever_Mass), (std::vector<int>{1, 2}));
    ASSERT_TRUE(f.getLever(2));
    EXPECT_EQ(f.getLever(2)->getTag(), 552);
    EXPECT_FALSE(f.getLever(3));
  }
  {
    SCOPED_TRACE("7-5: a record per vine cell, then the rescue vine with its cage");
    PlayerBlockLayer& f = build(7, 5);
    const std::vector<int> vines = keysOfType(Block_rattan_Mass);
    const std::vector<int> rescue = keysOfType(Block_Rescue_Mass);
    ASSERT_EQ(rescue.size(), 1u);
    ASSERT_FALSE(vines.empty());
    // The rescue record has to come after all the vine records, so its key is greater than the
    // last of theirs.
    EXPECT_GT(rescue.front(), vines.back());
    const roadOtherBlockInfo& cage = *registry().RoadOtherBlockTable.at(rescue.front());
    // Only the three vine cells of the cage's top row are listed here; the full cage of nine cells
    // is in cRattanRC.
    EXPECT_EQ(cage.blockInfo.blockTable, (std::vector<GridRC>{{8, 5}, {9, 5}, {10, 5}}));
    EXPECT_EQ(cage.RescueType, RescueTypeEnum::Rescue_end);
    ASSERT_EQ(cage.cRattanRC.size(), 1u);
    EXPECT_EQ(cage.cRattanRC.front().size(), 9u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GameRescueLayer>(f.getChildByTag(LayerTagEnum::RescueTag)));
    // A rebuild from a copy of the run-time records keeps the rescue kind.
    const RoadOtherBlockMap copy = copyAllTable(registry().RoadOtherBlockTable);
    // Runs on the same field, over records that are already filled. If the new record took over
    // the old list and added its cells again, it would hold six positions and not three.
    f.createotherRoadGrid(copy);
    EXPECT_EQ(registry().RoadOtherBlockTable.at(rescue.front())->RescueType, RescueTypeEnum::Rescue_end);
    EXPECT_EQ(registry().RoadOtherBlockTable.at(rescue.front())->blockInfo.blockTable.size(), 3u)
        << "run-time lists start empty on a rebuild";
  }
  {
    SCOPED_TRACE("6-1 and 4-4: the balloons' record is its type only; the mirror keeps its fields");
    PlayerBlockLayer& f = build(6, 1);
    ASSERT_EQ(keysOfType(Block_Balloon_Mass), (std::vector<int>{1}));
    // The three balloon cells of the catalogue go to the layer and not into the record, which
    // serves only as the sign that balloons are present.
    EXPECT_TRUE(registry().RoadOtherBlockTable.at(1)->boomRc.empty());
    auto balloons = std::dynamic_pointer_cast<BalloonBlockLayer>(f.getChildByTag(LayerTagEnum::BalloonBlockTag));
    ASSERT_TRUE(balloons);
    EXPECT_EQ(balloons->balloonTabel.size(), 3u);
    // Without the record (as after an undo) the balloons are never set off.
    registry().RoadOtherBlockTable.erase(1);
    // The layer and its balloons are still there at this point, so the missing record alone has to
    // stop the trigger.
    f.triggerBalloonBlock();
    EXPECT_FALSE(balloons->isBoom);
    PlayerBlockLayer& m = build(4, 4);
    ASSERT_EQ(keysOfType(Block_Mirror_Mass), (std::vector<int>{1}));
    EXPECT_EQ(registry().RoadOtherBlockTable.at(1)->generateType, Block_Stone_Mass);
    EXPECT_EQ(registry().RoadOtherBlockTable.at(1)->Touchcaizhi, "wod");
    // The mirror line down the middle of the screen, 1.5 times its height.
    const engine::Size size = engine::Director::get().getVisibleSize();
    // Counted so that the checks inside the loop cannot pass merely because no such sprite was
    // found.
    int lines = 0;
    for (const auto& child : m.getChildren()) {
      auto line = std::dynamic_pointer_cast<engine::Sprite>(child);
      if (!line || line->getLocalZOrder() != LayerZOrderEnum::BoomAppleZOrder) continue;
      ++lines;
      EXPECT_EQ(line->getPosition(), (engine::Vec2{size.width / 2, size.height / 2}));
      EXPECT_FLOAT_EQ(line->getScaleY(), 1.5f);
      EXPECT_FLOAT_EQ(line->getScaleX(), 1.0f);
    }
    EXPECT_EQ(lines, 1);
  }
}

// A broken spring is one whose record is gone from the copy. The rebuild works from the copy alone
// and must not bring the column back from the catalogue.
TEST_F(LevelFieldTest, ARebuildFromACopyWithABrokenSpringNumbersTheRestFromOne) {
  PlayerBlockLayer& f = build(4, 1);
  RoadOtherBlockMap copy = copyAllTable(registry().RoadOtherBlockTable);
  // Takes out the middle spring, in column 8. Of the remaining two, column 7 keeps key 1 and
  // column 9 moves from key 3 to key 2, with the second spring tag, 103.
  copy.erase(2);
  // Only the terrain is passed in; the devices come back in the next step from the copy. The
  // terrain has no spring columns, so column 8 stays empty.
  engine::Ptr<PlayerBlockLayer> fresh = f.replaceWithNewField(returnLevelTable("4_1")->GameGridPoint);
  fresh->createotherRoadGrid(copy);
  EXPECT_EQ(keysOfType(Block_Spring_Mass), (std::vector<int>{1, 2}));
  EXPECT_EQ(registry().RoadOtherBlockTable.at(2)->blockInfo.block, (GridRC{9, 2}));
  EXPECT_EQ(registry().RoadOtherBlockTable.at(2)->springSprite, 103) << "tags start again on a new field";
  EXPECT_FALSE(findRoadGridCell(registry().RoadGridTable, 8, 2)) << "the broken spring's cells stay away";
}

// What belongs to the player's progress, the tappable nodes and switch copies, has to outlive the
// reset, while the grid, the blocks and the undo tables start afresh.
TEST_F(LevelFieldTest, TheResetBuildsANewFieldAtZ20WithTheSameTappablesAndSwitchCopies) {
  PlayerBlockLayer& first = build(4, 1);
  settle();
  // Taken after the start blocks have settled, because the reset field is compared in the same
  // settled state at the end.
  const std::string settled = picture();
  // Keeps the old field alive after it is replaced, so that its missing parent can be checked.
  const engine::Ptr<PlayerBlockLayer> old = registry().playerBlock;
  auto tappable = engine::Node::create();
  old->zengjiaTable.pushlast(tappable);
  // Marks a switch as already used. If the reset copied switches from the level record again, this
  // state would be lost or the list would change its size.
  JiguanInfo sw;
  sw.type = 3;
  sw.istrigger = true;
  gameScene().SpecialControl.pushlast(sw);
  // Play changes the grid: a block dropped on the springs.
  auto block = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(block, 1, 3));

  // Saves a state to undo before the reset. The three tables checked below must then be empty,
  // since an undo would lead back into the old field.
  master().saveCurData();
  engine::Ptr<PlayerBlockLayer> fresh = first.resetSelfLayer();
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(registry().RoadAllGridTable.empty()) << "nothing of the old field to undo";
  EXPECT_TRUE(registry().RoadOtherAllBlockTable.empty());
  EXPECT_TRUE(registry().RoadSpecialAllBlockTable.empty());
  EXPECT_EQ(registry().playerBlock, fresh);
  EXPECT_EQ(fresh->getParent(), &scene());
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(fresh->getLocalZOrder(), LayerZOrderEnum::PlayerBlockZOrder);
  EXPECT_EQ(fresh->getTag(), LayerTagEnum::PlayerBlockLayerTag);
  ASSERT_EQ(fresh->zengjiaTable.getSize(), 1);
  EXPECT_EQ(fresh->zengjiaTable.get(fresh->zengjiaTable.first()), tappable);
  ASSERT_EQ(gameScene().SpecialControl.getSize(), 1);
  EXPECT_EQ(gameScene().SpecialControl.get(gameScene().SpecialControl.first()).istrigger, std::optional<bool>(true));
  // Spring tags begin at 102 again and do not continue from the three springs of the old field.
  EXPECT_EQ(registry().RoadOtherBlockTable.at(1)->springSprite, 102);
  // The start blocks settle at once.
  EXPECT_FALSE(master().m_isTouchEnable);
  settle();
  // The dropped block must be gone from the text as well, so this also shows that nothing played
  // before the reset stays in the grid.
  EXPECT_EQ(picture(), settled) << "the reset gives the field of the first build";
  // A block left over from the old field would still hang from that field, which is no longer in
  // the scene.
  for (const auto& b : registry().RoadBlockTable) EXPECT_EQ(b->getParent(), fresh.get());
}

TEST_F(LevelFieldTest, AResetWithoutALevelRecordKeepsTheField) {
  build(1, 2);
  const std::string before = picture();
  const engine::Ptr<PlayerBlockLayer> kept = registry().playerBlock;
  // Only the store is changed, to a scene and level without a record. The reset must notice this
  // before it takes anything down, because the old field has to stay playable.
  app().store().setInt("curScene", 9);
  EXPECT_EQ(kept->resetSelfLayer(), nullptr);
  EXPECT_EQ(registry().playerBlock, kept);
  EXPECT_EQ(kept->getParent(), &scene());
  EXPECT_EQ(picture(), before);
}

TEST_F(LevelFieldTest, ReplayingALevelBuildsTheSameFieldAndLeavesTheCatalogueAlone) {
  // A copy by value, taken before any build, so that later changes to the catalogue's record would
  // show as a difference.
  const LevelRecord before = *returnLevelTable("7_5");
  build(7, 5);
  const std::string first = picture();
  // Play writes into the live grid: pair halves, crush, remove.
  auto block = makeBlock(Block_Small_Triangle, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(block, 3, 6));
  for (auto& [r, column] : registry().RoadGridTable)
    for (auto& [c, cell] : column) cell.GridType = 1;
  // This cell belongs to the rescue vine, so device cells are tested for sharing as well as
  // terrain. If the live grid shared its cells with the catalogue, the second build would show the
  // changed picture.
  registry().RoadGridTable[8][5].blockPicName = "changed.png";
  build(7, 5);
  EXPECT_EQ(picture(), first);
  const LevelRecord& after = *returnLevelTable("7_5");
  EXPECT_EQ(after.GameGridPoint, before.GameGridPoint);
  EXPECT_EQ(after.otherBlock, before.otherBlock);
  EXPECT_EQ(after.otherGrid.at(2).gridInfo, before.otherGrid.at(2).gridInfo);
}

TEST_F(LevelFieldTest, SwitchAndGiftRecordsAreCopiedOntoThePlayScene) {
  build(1000, 1);
  const LevelRecord& record = *returnLevelTable("1000_1");
  int kinds = 0;
  // Adds 1 for each switch of type 1 to 5 and 0 for any other, since only those kinds are copied.
  for (const auto& [key, sw] : record.SpecialotherGrid) kinds += sw.type >= 1 && sw.type <= 5;
  EXPECT_EQ(gameScene().SpecialControl.getSize(), kinds);
  // The registry holds one block per special cell in a single table, while the record nests them
  // by column; the rows of all columns are therefore added up.
  EXPECT_EQ(static_cast<int>(registry().SpecialBlockTable.size()), [&] {
    int n = 0;
    for (const auto& [r, rows] : record.SpecialGird) n += static_cast<int>(rows.size());
    return n;
  }());
  build(500, 3);
  EXPECT_EQ(gameScene().ChirsControl.getSize(), static_cast<int>(returnLevelTable("500_3")->ChirsTable.size()));
  // The fixed number keeps the check above from passing with two empty lists.
  EXPECT_EQ(gameScene().ChirsControl.getSize(), 4);
}

}  // namespace

namespace {

TEST_F(LevelFieldTest, TheScriptStateListsEachDeviceWithItsKindAndCells) {
  build(5, 1);
  ScriptBlockIds ids;
  // Runs before the state is built, because buildScriptState is handed these ids.
  ids.observe();
  const nlohmann::ordered_json state = buildScriptState(ids, true);
  const auto& devices = state["devices"];
  // One lever and three springs, in the order of their run-time keys.
  ASSERT_EQ(devices.size(), 4u);
  EXPECT_EQ(devices[0]["key"], 1);
  EXPECT_EQ(devices[0]["kind"], "lever");
  EXPECT_FALSE(devices[0]["cells"].empty());
  EXPECT_EQ(devices[1]["kind"], "spring");
  // The record names only the upper cell of the spring in column 11, but the state lists both
  // cells, the lower one first.
  EXPECT_EQ(devices[1]["cells"], nlohmann::ordered_json::parse("[[11,1],[11,2]]"));
}

}  // namespace

namespace {

// A lever and a pulley come back from an undo copy where they stand, read from the
// run-time names of their cells, with fresh lists of tray blocks.
TEST_F(LevelFieldTest, LeversAndPulleysComeBackFromACopyWhereTheyStand) {
  // Both devices take the same path: build, copy the records, shift the left side in the copy,
  // replace the field and rebuild from the copy.
  for (auto [sceneNo, level, type] : {std::tuple{5, 1, int(Block_Lever_Mass)}, std::tuple{4, 3, int(Block_Pulley_Mass)}}) {
    SCOPED_TRACE(std::to_string(sceneNo) + "-" + std::to_string(level));
    PlayerBlockLayer& f = build(sceneNo, level);
    const int key = keysOfType(type).at(0);
    RoadOtherBlockMap copy = copyAllTable(registry().RoadOtherBlockTable);
    // Refers to the record in the copy, which also supplies the expected positions after the
    // rebuild. In 5-1 the left tray goes from row 2 to row 3; a rebuild that read the catalogue
    // would put it back in row 2.
    roadOtherBlockInfo& moved = *copy.at(key);
    // The rules moved the left tray or platform one row up.
    for (auto* cells : {&moved.leftLeverGridInfo, &moved.leftPulley})
      for (gridInfo& cell : *cells) cell.rcTable->c += 1;
    engine::Ptr<PlayerBlockLayer> fresh = f.replaceWithNewField(returnLevelTable(
        std::to_string(sceneNo) + "_" + std::to_string(level))->GameGridPoint);
    fresh->createotherRoadGrid(copy);
    const roadOtherBlockInfo& back = *registry().RoadOtherBlockTable.at(key);
    if (type == Block_Lever_Mass) {
      // The sizes have to agree before the loop uses one index for both lists.
      ASSERT_EQ(back.leftLever.size(), moved.leftLeverGridInfo.size());
      for (size_t i = 0; i < back.leftLever.size(); ++i) {
        EXPECT_EQ(back.leftLever[i], *moved.leftLeverGridInfo[i].rcTable);
        // Exactly one block at the shifted position shows that the tray was laid there and not
        // merely recorded there.
        EXPECT_EQ(blocksAt(back.leftLever[i].r, back.leftLever[i].c).size(), 1u);
      }
      EXPECT_EQ(back.rightLever.size(), moved.rightLeverGridInfo.size());
      EXPECT_TRUE(fresh->getLever(key));
    } else {
      EXPECT_EQ(back.leftPulley, moved.leftPulley);
      EXPECT_EQ(back.rightPulley, moved.rightPulley);
      EXPECT_TRUE(fresh->getPulley());
    }
  }
}

}  // namespace

namespace {

TEST_F(LevelFieldTest, AResetInTheSpecialScenesKeepsTheSwitchCopiesAndNoCellOfTheOldField) {
  {
    SCOPED_TRACE("1000-2");
    PlayerBlockLayer& f = build(1000, 2);
    const size_t cells = registry().SpecialBlockTable.size();
    // Without special cells the comparison of counts and the loop over the blocks would pass
    // without testing anything.
    ASSERT_GT(cells, 0u);
    const int switches = gameScene().SpecialControl.getSize();
    engine::Ptr<PlayerBlockLayer> fresh = f.resetSelfLayer();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(registry().SpecialBlockTable.size(), cells);
    // The same number of cells could still be the old blocks, so each one must also hang from the
    // new field.
    for (const auto& [key, block] : registry().SpecialBlockTable) EXPECT_EQ(block->getParent(), fresh.get()) << key;
    EXPECT_EQ(gameScene().SpecialControl.getSize(), switches) << "the reset copies no switch again";
  }
  {
    SCOPED_TRACE("500-3");
    PlayerBlockLayer& f = build(500, 3);
    ASSERT_EQ(gameScene().ChirsControl.getSize(), 4);
    // Sets a state that the level record does not supply. Finding it after the reset proves that
    // the triggers were kept and not copied afresh.
    for (auto& trigger : gameScene().ChirsControl) trigger.isTrigger = true;
    ASSERT_TRUE(f.resetSelfLayer());
    ASSERT_EQ(gameScene().ChirsControl.getSize(), 4);
    for (const auto& trigger : gameScene().ChirsControl) EXPECT_EQ(trigger.isTrigger, std::optional<bool>(true));
  }
}

TEST_F(LevelFieldTest, OnlySwitchesOfTheFiveKindsAreCopiedInKeyOrder) {
  JiguanInfo lowered, unknown, both;
  lowered.type = 3;
  unknown.type = 6;
  both.type = 5;
  // The entries are written out of order on purpose: key 1 has type 3, key 2 has type 5 and key 3
  // has type 6. The copies must come as 3 and then 5, and type 6 is left out.
  field().createSpecialRoadGrid({{2, both}, {1, lowered}, {3, unknown}});
  const List<JiguanInfo>& copies = gameScene().SpecialControl;
  ASSERT_EQ(copies.getSize(), 2);
  EXPECT_EQ(copies.get(copies.first()).type, 3);
  EXPECT_EQ(copies.get(copies.first() + 1).type, 5);
}

TEST_F(LevelFieldTest, ALeverPlaceholderGetsNoCellBlockAndTheWaterAndTheAppleComeWithTheField) {
  // Puts a placeholder into the grid before a field is created straight from that grid, with no
  // level record involved.
  createLeverGrid(5, 3);
  auto built = PlayerBlockLayer::create(registry().RoadGridTable);
  EXPECT_TRUE(blocksAt(5, 3).empty()) << "the placeholder only marks its cell as taken";
  // The grid lookup alone would miss a block that was added to the field but not entered in its
  // cell, so the field's children are searched too.
  for (const auto& child : built->getChildren())
    if (auto b = std::dynamic_pointer_cast<LBlockNode>(child)) {
      EXPECT_NE(b->rc.front(), (GridRC{5, 3}));
    }

  PlayerBlockLayer& still = build(2, 3);
  EXPECT_TRUE(still.getWater()) << "scene 2's still water on the first build";
  // The returned pointer lives to the end of this expression, which is long enough for the check.
  EXPECT_TRUE(still.resetSelfLayer()->getWater()) << "and on the field of a reset";

  PlayerBlockLayer& first = build(1, 5);
  // True only if the apple and its sprite exist and an action is running on the sprite. False
  // therefore also covers a field without an apple.
  auto grows = [](const PlayerBlockLayer& f) {
    auto apple = f.getChildByTag(LayerTagEnum::BoomAppleTag);
    auto sprite = apple ? apple->getChildByTag(ActionApple::kSpriteTag) : nullptr;
    return sprite && sprite->getNumberOfRunningActions() > 0;
  };
  EXPECT_FALSE(grows(first)) << "idle until the level starts";
  engine::Ptr<PlayerBlockLayer> fresh = first.resetSelfLayer();
  ASSERT_TRUE(fresh);
  // No stopAndstart is needed here: after a reset the level is already under way, so the apple has
  // to start by itself.
  EXPECT_TRUE(grows(*fresh)) << "the reset restarts the apple on the new field";
}

}  // namespace
