// The sea creatures on small terrains: the sea urchin eating and growing, the octopus
// gripping while it falls and stretching across a gap, the crab lifting its pile, the
// invisible cells that give an acted creature its new body, and the redrawing after an
// undo rebuilt the field.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/res/SpriteFrame.h>
#include <engine/scene/Sprite.h>

#include "GameBlock/LCrabBlock.h"
#include "GameBlock/LEchinusBlock.h"
#include "GameBlock/LOctopusBlock.h"
#include "GameBlock/SeaCreatures.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using namespace GridTypeEnum;
using namespace eatEndShapeTypeEnum;
using engine::AudioCall;

// Throughout, r is the column counted from the left and c the row counted from the bottom, and the
// last string of a terrain is row 1. With one string of six full cells, a creature at (4, 2)
// stands on the fourth token. creature() and rest() put a block straight into its cell, while
// drop() sends it through the release and fall, so tests about landing use drop() and tests about
// acting use the other two.
class SeaCreatureTest : public GameFixture {
 protected:
  // A creature of the level data's kind (its square picture, stone mass) resting in (r, c).
  template <class T>
  engine::Ptr<T> creature(const std::string& material, int r, int c) {
    // The cast also checks that the material selects the expected class. With T as LBlockNode any
    // material passes, which the crab test uses to place different creatures from one table.
    auto block = std::dynamic_pointer_cast<T>(makeBlock(Block_Square, material, Block_Stone_Mass));
    EXPECT_TRUE(block);
    EXPECT_TRUE(landAt(block, r, c));
    // The support type depends on what the block stands on, as the filler test shows with
    // Block_Common_Mass on the ground and Block_Stone_Mass in mid-air, so it is set once the block
    // holds its cell.
    master().setBlockSupportType(block);
    return block;
  }

  // A player block of the shape resting with its anchor in (r, c).
  engine::Ptr<LBlockNode> rest(int shape, int r, int c, int rotation = 0) {
    auto block = makeBlock(shape, "stone", Block_Stone_Mass);
    if (rotation) block->setBlockRotation(rotation);
    EXPECT_TRUE(landAt(block, r, c));
    master().setBlockSupportType(block);
    return block;
  }

  // A block confirmed at (r, c) and let fall, as a drop from the hand.
  template <class T = LBlockNode>
  engine::Ptr<T> drop(const std::string& material, int r, int c) {
    // The block is in the block list before checkTouchEndPosition starts the fall. When drop()
    // returns, rc already names the landing cell while the picture is still moving, so a test can
    // check the target at once but must step the app before it checks positions or a finished
    // fall. The result is null if the material's class is not T.
    auto block = makeBlock(Block_Square, material, Block_Stone_Mass);
    placeAt(*block, r, c);
    registry().RoadBlockTable.pushlast(block);
    block->checkTouchEndPosition();
    return std::dynamic_pointer_cast<T>(block);
  }

  // The animation picture of a pattern on the field, or null.
  engine::Ptr<engine::Sprite> body(const std::string& pattern) const {
    // An animation picture is found by its unexpanded frame pattern, "%d" included, because that
    // is the name it carries on the field. Cases that share a pattern need a fresh field between
    // them, or the picture of an earlier case could be found instead.
    return std::dynamic_pointer_cast<engine::Sprite>(registry().playerBlock->getChildByName(pattern));
  }
  int bodies(const std::string& pattern) const {
    int n = 0;
    for (const auto& child : registry().playerBlock->getChildren())
      if (child->getName() == pattern) ++n;
    return n;
  }

  // The one block of cell (r, c), or null.
  engine::Ptr<LBlockNode> only(int r, int c) const {
    const RoadGridCell* record = cell(r, c);
    // Null covers an absent record, a record without a block such as a lever's placeholder, and a
    // cell shared by two halves. A test that expects two halves in one cell has to look at
    // GridSprite itself.
    if (!record || record->GridSprite.size() != 1) return nullptr;
    return record->GridSprite.front();
  }

  // Cell (r, c) holds an invisible filler of the material whose act is done.
  void expectFiller(int r, int c, const std::string& material) const {
    SCOPED_TRACE("filler at (" + std::to_string(r) + ", " + std::to_string(c) + ")");
    engine::Ptr<LBlockNode> filler = only(r, c);
    // ASSERT_TRUE leaves only this helper, so the calling test goes on with its next check. A
    // block returned here also proves that the cell record exists, which is why cell(r, c) is used
    // without a null check below.
    ASSERT_TRUE(filler);
    EXPECT_EQ(filler->material, material);
    EXPECT_EQ(cell(r, c)->GridType, Full_Lattice);
    EXPECT_EQ(filler->BlockMassType, Block_Stone_Mass);
    EXPECT_EQ(filler->rc, (std::vector<GridRC>{{r, c}}));
    EXPECT_FALSE(filler->isVisible());
    // The missing blockImage is what tells a filler from the creature it belongs to: an acted
    // creature is hidden too and has the same material, but fillers() must not count it.
    EXPECT_FALSE(filler->blockImage);
    EXPECT_TRUE(registry().RoadBlockTable.indexOf(filler));
    EXPECT_EQ(filler->getPosition().x, DirectorUtils::getGameGridPoint(r, c).x);
    EXPECT_EQ(filler->getPosition().y, DirectorUtils::getGameGridPoint(r, c).y);
    // A filler never acts.
    EXPECT_FALSE(SeaCreatures::act(filler));
  }

  int fillers(const std::string& material) const {
    int n = 0;
    const auto& blocks = registry().RoadBlockTable;
    // Both ends of the list are included, and a slot may be null, so each entry is tested before
    // its fields are read.
    for (int i = blocks.first(); i <= blocks.last(); ++i) {
      auto b = blocks.get(i);
      if (b && b->material == material && !b->blockImage) ++n;
    }
    return n;
  }

  bool onField(const engine::Ptr<LBlockNode>& block) const {
    // indexOf gives an optional index, so has_value() is the membership test and index 0 counts as
    // found. The grid is not looked at here; checks of a cell go through only() or cell().
    return block->getParent() != nullptr && registry().RoadBlockTable.indexOf(block).has_value();
  }

  // Frames until the node runs no action any more (at most `limit`).
  int framesUntilIdle(engine::Node& node, int limit = 120) {
    // Callers divide the result by 60, as one step is 1/60 s. For example, 19 frames of 0.04 s
    // last 0.76 s, or 45.6 steps, so 46 are counted and 46/60 = 0.767 lies within the allowed
    // 1/60. A node that is already idle gives 0, and one still running after the limit gives the
    // limit.
    int frames = 0;
    while (node.getNumberOfRunningActions() > 0 && frames < limit) {
      app().step(1);
      ++frames;
    }
    return frames;
  }

  const engine::AudioLog& audio() const { return engine::Audio::get().log(); }
};

engine::Vec2 offset(int r, int c, float dx, float dy) {
  engine::Vec2 p = DirectorUtils::getGameGridPoint(r, c);
  return {p.x + dx, p.y + dy};
}

// ---- sea urchin ---------------------------------------------------------------------------

enum class Above { Nothing, StoneSquare, TwoPlayerHalves, FlatParallelogram, TerrainHalfAndPlayerHalf };

struct UrchinCase {
  const char* name;
  std::vector<std::string> terrain;  // rows 4 to 1; the urchin rests at (4, 2)
  Above above;                       // what is put into (4, 3) besides the terrain
  // This is the return value of searchEatBlock, which is separate from done. A stuck urchin has
  // acts false and done true, while a waiting one has both false and may act later.
  bool acts;
  bool done;  // isEatBlock afterwards
  int shape;  // 0: none
  // The urchin's own cell (4, 2) is left out, because the hidden urchin keeps it. A square of four
  // cells therefore lists three, and two upright lists one.
  std::vector<GridRC> body;  // the cells the fillers fill
};

// The cases fix the order in which end shapes are tried. After eating it is the right square, the
// left square, three upright, then two upright; under terrain it is three to the right, then three
// to the left. For example, ". . . . 1a" as the third of four strings fills (5, 2), which the
// right square needs, so the left square is taken. With both neighbours taken and ". . . 1a" as
// the first string, (4, 4) is blocked as well and only two upright fits.
const UrchinCase kUrchin[] = {
    {"a stone above, everything free: it eats and takes the whole right square",
     {". . . .", ". . . .", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::StoneSquare, true, true, Shape_Right_all,
     {{4, 3}, {5, 2}, {5, 3}}},
    {"two player halves above: both eaten",
     {". . . .", ". . . .", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::TwoPlayerHalves, true, true, Shape_Right_all,
     {{4, 3}, {5, 2}, {5, 3}}},
    {"a flat parallelogram above leaves both its cells; the right side is taken",
     {". . . .", ". . . .", ". . . . 1a", "1a 1a 1a 1a 1a 1a"}, Above::FlatParallelogram, true, true,
     Shape_Left_all, {{4, 3}, {3, 2}, {3, 3}}},
    {"right neighbour taken: the left square",
     {". . . .", ". . . .", ". . . . 1a", "1a 1a 1a 1a 1a 1a"}, Above::StoneSquare, true, true, Shape_Left_all,
     {{4, 3}, {3, 2}, {3, 3}}},
    {"the cell over the right neighbour taken: the left square",
     {". . . .", ". . . . 1a", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::StoneSquare, true, true,
     Shape_Left_all, {{4, 3}, {3, 2}, {3, 3}}},
    {"both neighbours taken: three upright",
     {". . . .", ". . . .", ". . 1a . 1a", "1a 1a 1a 1a 1a 1a"}, Above::StoneSquare, true, true,
     Shape_vertical_three, {{4, 3}, {4, 4}}},
    {"both neighbours and the second cell up taken: two upright",
     {". . . 1a", ". . . .", ". . 1a . 1a", "1a 1a 1a 1a 1a 1a"}, Above::StoneSquare, true, true,
     Shape_vertical_two, {{4, 3}}},
    {"terrain above, right side free: three to the right, nothing eaten",
     {". . . .", ". . . 1a", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::Nothing, true, true, Shape_Right_three,
     {{5, 2}, {5, 3}}},
    {"terrain above, the right side taken: three to the left",
     {". . . .", ". . . 1a 1a", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::Nothing, true, true, Shape_Left_three,
     {{3, 2}, {3, 3}}},
    {"terrain above, both sides taken: stuck for good",
     {". . . .", ". . . 1a", ". . 1a . 1a", "1a 1a 1a 1a 1a 1a"}, Above::Nothing, false, true, 0, {}},
    {"nothing above: it waits", {". . . .", ". . . .", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::Nothing, false,
     false, 0, {}},
    {"a terrain half and a player half above: it waits",
     {". . . .", ". . . 2a", ". . . .", "1a 1a 1a 1a 1a 1a"}, Above::TerrainHalfAndPlayerHalf, false, false, 0,
     {}},
};

TEST_F(SeaCreatureTest, TheSeaUrchinEatsTheCellAboveAndGrowsIntoTheFirstFreeEndShape) {
  for (const UrchinCase& k : kUrchin) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    // The log outlives a case, so without clearing it the sound count further down would include
    // the cases before.
    engine::Audio::get().log().clear();
    auto urchin = creature<LEchinusBlock>("echinus", 4, 2);
    std::vector<engine::Ptr<LBlockNode>> eaten;
    switch (k.above) {
      case Above::Nothing: break;
      case Above::StoneSquare: eaten.push_back(rest(Block_Square, 4, 3)); break;
      case Above::TwoPlayerHalves:
        eaten.push_back(rest(Block_Small_Triangle, 4, 3, 90));   // lower-left
        eaten.push_back(rest(Block_Small_Triangle, 4, 3, 270));  // upper-right
        ASSERT_EQ(cell(4, 3)->GridSprite.size(), 2u);
        break;
      case Above::FlatParallelogram: {
        auto para = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
        // The cells are written by hand and claimed through setTouchEndGridRC, so the block lies
        // flat over (4, 3) and (5, 3) without any landing search. It is then added to the list by
        // hand, since the later check that it was eaten includes its removal from the list.
        para->rc = {{4, 3}, {5, 3}};
        ASSERT_TRUE(master().setTouchEndGridRC(para));
        registry().RoadBlockTable.pushlast(para);
        eaten.push_back(para);
        // The right side is taken by the terrain under the parallelogram's far cell.
        break;
      }
      case Above::TerrainHalfAndPlayerHalf:
        // The upper-right half completes the lower-left terrain half "2a", so the cell is full but
        // shared with terrain. The half is not added to eaten, because the urchin is expected to
        // leave it alone.
        rest(Block_Small_Triangle, 4, 3, 270);
        ASSERT_EQ(cell(4, 3)->GridSprite.size(), 2u);
        break;
    }
    // The condition groups as (cell present and nothing put above) before the question mark. The
    // block is fetched before the urchin acts, so the later comparison shows that the very same
    // terrain block is still there, not merely that the cell is full.
    const auto terrainAbove = cell(4, 3) && k.above == Above::Nothing ? only(4, 3) : nullptr;

    EXPECT_EQ(urchin->searchEatBlock(), k.acts);
    EXPECT_EQ(urchin->isEatBlock, k.done);
    for (const auto& b : eaten) EXPECT_FALSE(onField(b)) << "eaten blocks leave the grid, the list and the field";
    if (k.above == Above::FlatParallelogram) {
      // The far cell (5, 3) lies outside the left square that the urchin grows into, so no filler
      // covers it and it must end up empty once the whole parallelogram is gone.
      EXPECT_EQ(cell(5, 3), nullptr);
    }
    if (terrainAbove) {
      EXPECT_EQ(only(4, 3), terrainAbove) << "terrain is never eaten";
    }
    // The sound goes with being done, not with acting: the stuck urchin returns false and still
    // plays it once, while a waiting one stays silent.
    EXPECT_EQ(audio().count(AudioCall::PlayEffect, "haidan_sound.mp3"), k.done ? 1u : 0u);

    // Only an urchin that got an end shape is hidden, as the animation then shows it. A stuck one
    // is done but has no new body, so it must stay visible.
    EXPECT_EQ(urchin->isVisible(), k.shape == 0);
    if (k.shape) {
      EXPECT_EQ(urchin->eatEndShapeType, k.shape);
      ASSERT_TRUE(urchin->changeSprite);
      EXPECT_EQ(urchin->changeSprite->r, 4);
      EXPECT_EQ(urchin->changeSprite->c, 2);
      EXPECT_EQ(urchin->changeSprite->eatEndShapeType, k.shape);
    } else {
      EXPECT_FALSE(urchin->eatEndShapeType);
      EXPECT_FALSE(urchin->changeSprite);
    }
    // The count is needed beside the checks of single cells, as it catches a filler put somewhere
    // the case does not list.
    EXPECT_EQ(fillers("echinus"), static_cast<int>(k.body.size()));
    for (const GridRC& at : k.body) expectFiller(at.r, at.c, "echinus");
    // Once done it never acts again; while waiting it keeps trying and failing.
    EXPECT_FALSE(urchin->searchEatBlock());
    EXPECT_EQ(fillers("echinus"), static_cast<int>(k.body.size()));
  }
}

TEST_F(SeaCreatureTest, EachEndShapeShowsItsOwnGrowthAnimationAtItsOffset) {
  struct Case {
    int shape;
    const char* pattern;
    int frames;
    float dx, dy;
    bool flipped;
  };
  // The offsets shift the picture from the urchin's cell towards its new body: 40 sideways for a
  // body on one side, 40 up for two rows and 80 up for three upright. Both squares use the same
  // unflipped frames, while three to the right is the "left" animation mirrored.
  const Case cases[] = {
      {Shape_Right_all, "echinus_all_%d.png", 19, 40, 40, false},
      {Shape_Left_all, "echinus_all_%d.png", 19, -40, 40, false},
      {Shape_Right_three, "echinus_left_%d.png", 15, 40, 40, true},
      {Shape_Left_three, "echinus_left_%d.png", 15, -40, 40, false},
      {Shape_vertical_three, "echinus_vertical_%d.png", 15, 0, 80, false},
      {Shape_vertical_two, "echinus_vertical_two_%d.png", 12, 0, 40, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pattern + std::to_string(k.shape));
    // An empty terrain also clears the field. This matters because Shape_Right_all and
    // Shape_Left_all share one pattern, and body() looks a picture up by that name.
    setTerrain({});
    std::optional<ChangeSpriteInfo> info = field().cloneEchinusSpecialSprite(6, 3, k.shape);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (ChangeSpriteInfo{6, 3, std::nullopt, k.shape}));
    auto picture = body(k.pattern);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getPosition().x, offset(6, 3, k.dx, k.dy).x);
    EXPECT_EQ(picture->getPosition().y, offset(6, 3, k.dx, k.dy).y);
    EXPECT_EQ(picture->isFlippedX(), k.flipped);
    EXPECT_EQ(picture->getSpriteFrame()->pictureName(), std::string(k.pattern).replace(std::string(k.pattern).find("%d"), 2, "1"));
    // 0.04 s a frame, played once, left on its last frame.
    EXPECT_NEAR(framesUntilIdle(*picture) / 60.0, k.frames * 0.04, 1.0 / 60);
    const std::string last = std::string(k.pattern).replace(std::string(k.pattern).find("%d"), 2,
                                                               std::to_string(k.frames));
    EXPECT_EQ(picture->getSpriteFrame()->pictureName(), last);
  }
  setTerrain({});
  // Shape 0 stands for no shape in the tables here, and 7 is not one of the end shapes. Both must
  // give no record and leave no child behind on the freshly cleared field.
  EXPECT_FALSE(field().cloneEchinusSpecialSprite(6, 3, 7));
  EXPECT_FALSE(field().cloneEchinusSpecialSprite(6, 3, 0));
  EXPECT_EQ(field().getChildrenCount(), 0u) << "an unknown shape draws nothing";
}

TEST_F(SeaCreatureTest, AWaitingSeaUrchinEatsABlockThatLaterLandsAboveIt) {
  // Column 4 is the only opening in row 1, so the urchin sits in a pit with ground on both sides.
  // The square released at row 7 comes down on it at row 2.
  setTerrain({"1a 1a 1a . 1a 1a 1a"});
  auto urchin = creature<LEchinusBlock>("echinus", 4, 1);
  EXPECT_FALSE(SeaCreatures::actFirst());
  auto square = drop("stone", 4, 7);
  EXPECT_EQ(only(4, 2), square) << "the landing cell is taken as the fall starts";
  app().step(30);
  // The fall must be over before the next actFirst, so this is an ASSERT: the checks after it mean
  // nothing if the square is still moving.
  ASSERT_EQ(square->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_FALSE(onField(square));
  // Columns 3 and 5 hold ground at row 1, so only the upright shapes fit.
  EXPECT_EQ(urchin->eatEndShapeType, Shape_vertical_three);
  expectFiller(4, 2, "echinus");
  expectFiller(4, 3, "echinus");
  EXPECT_FALSE(SeaCreatures::actFirst());
  // A block dropped later lands on the urchin's new body.
  auto next = drop("stone", 4, 8);
  EXPECT_EQ(next->rc, (std::vector<GridRC>{{4, 4}}));
}

TEST_F(SeaCreatureTest, WhatStoodOnTheFarHalfOfAnEatenFlatBlockFallsAgain) {
  setTerrain({". . . .", ". . . .", ". . . . 1a", "1a 1a 1a 1a 1a 1a"});
  auto urchin = creature<LEchinusBlock>("echinus", 4, 2);
  auto para = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
  para->rc = {{4, 3}, {5, 3}};
  ASSERT_TRUE(master().setTouchEndGridRC(para));
  registry().RoadBlockTable.pushlast(para);
  // The stones stand on the parallelogram's far cell (5, 3), not on the urchin. Eating the block
  // empties that cell, and with terrain at (5, 2) below it each stone can drop by exactly one row:
  // 4 to 3 and 5 to 4.
  auto stone = rest(Block_Square, 5, 4);
  auto top = rest(Block_Square, 5, 5);
  EXPECT_TRUE(urchin->searchEatBlock());
  EXPECT_EQ(urchin->eatEndShapeType, Shape_Left_all);
  // The new cells are held as soon as searchEatBlock returns, before the pictures have moved. The
  // running action is what shows that the fall is still going on.
  EXPECT_EQ(stone->rc, (std::vector<GridRC>{{5, 3}}));
  EXPECT_EQ(top->rc, (std::vector<GridRC>{{5, 4}}));
  EXPECT_EQ(stone->getNumberOfRunningActions(), 1u) << "the rules wait for the fall";
  app().step(30);
  EXPECT_EQ(only(5, 3), stone);
  EXPECT_EQ(only(5, 4), top);
  EXPECT_EQ(cell(5, 5), nullptr);
  EXPECT_EQ(stone->getPosition().y, DirectorUtils::getGameGridPoint(5, 3).y);
}

TEST_F(SeaCreatureTest, AnUrchinsBodyNeverReachesPastTheSideOfTheScreen) {
  setTerrain({". . . . . . . . . . . . . . 1a .", "1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"});
  auto urchin = creature<LEchinusBlock>("echinus", 16, 2);
  rest(Block_Square, 16, 3);
  EXPECT_TRUE(urchin->searchEatBlock());
  // Shape_Right_all would take column 17; the left square is taken by the ground at (15, 2).
  EXPECT_EQ(urchin->eatEndShapeType, Shape_vertical_three);
  EXPECT_EQ(cell(17, 2), nullptr);
}

TEST_F(SeaCreatureTest, AnUrchinsBodyNeverReachesAboveTheTopRow) {
  // The urchin rests just under the top row with both neighbours taken: three upright
  // would reach one row above the grid.
  std::vector<std::string> terrain(GRIDHEIGHTCOUNT, ".");
  // String i describes row GRIDHEIGHTCOUNT - i, so index 1 is the row just under the top, where
  // the urchin rests. Its neighbours in columns 3 and 5 are filled there, which rules out both
  // squares and leaves only the upright shapes.
  terrain[1] = ". . 1a . 1a";
  terrain.back() = "1a 1a 1a 1a 1a 1a";
  setTerrain(terrain);
  const int top = GRIDHEIGHTCOUNT;
  auto urchin = creature<LEchinusBlock>("echinus", 4, top - 1);
  rest(Block_Square, 4, top);
  EXPECT_TRUE(urchin->searchEatBlock());
  EXPECT_EQ(urchin->eatEndShapeType, Shape_vertical_two);
  expectFiller(4, top, "echinus");
  EXPECT_EQ(cell(4, top + 1), nullptr);
}

// ---- octopus: landing ---------------------------------------------------------------------

struct OctopusFallCase {
  const char* name;
  std::vector<std::string> terrain;  // top row first
  GridRC from;
  GridRC stop;
  bool left, right;
};

// In the first case column 8 has ground only at row 1, so a plain block would land at row 2.
// Columns 7 and 9 reach row 4, so the octopus stops at row 4, and on a tie the left side is held.
// If the left column ends at row 3 and the right one at row 4, the right side wins. The start row
// is the upper limit: a neighbour reaching row 7 is held at row 6 by an octopus released there.
const OctopusFallCase kOctopusFall[] = {
    {"full cells at row 4 on both sides: the left one is held",
     {". . . . . . 1a . 1a", ". . . . . . 1a . 1a", ". . . . . . 1a . 1a", ". . . . . . 1a 1a 1a"}, {8, 6}, {8, 4},
     true, false},
    {"a full cell at row 4 on the right only",
     {". . . . . . . . 1a", ". . . . . . . . 1a", ". . . . . . . . 1a", ". . . . . . . 1a 1a"}, {8, 6}, {8, 4},
     false, true},
    {"the higher side wins", {". . . . . . . . 1a", ". . . . . . 1a . 1a", ". . . . . . 1a . 1a", ". . . . . . 1a 1a 1a"},
     {8, 6}, {8, 4}, false, true},
    {"neighbours below the landing row: no hold", {". . . . . . . 1a", ". . . . . . 1a 1a 1a", ". . . . . . 1a 1a 1a"},
     {8, 6}, {8, 4}, false, false},
    {"a neighbour level with the landing row is held",
     {". . . . . . 1a", ". . . . . . 1a 1a", ". . . . . . 1a 1a", ". . . . . . 1a 1a"},
     {8, 6}, {8, 4}, true, false},
    {"a neighbour reaching above the start is held at the start row",
     {". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a",
      ". . . . . . 1a 1a"},
     {8, 6}, {8, 6}, true, false},
    {"a lower-right half faces the octopus and is held",
     {". . . . . . 4a", ". . . . . . 1a", ". . . . . . 1a 1a"}, {8, 6}, {8, 3}, true, false},
    {"a lower-left half turns its slope to the octopus: the cell under it is held",
     {". . . . . . 2a", ". . . . . . 1a", ". . . . . . 1a 1a"}, {8, 6}, {8, 2}, true, false},
    {"column 1 is never held while falling",
     {"1a", "1a", "1a", "1a"}, {2, 6}, {2, 1}, false, false},
    {"column 16 is never held while falling",
     {". . . . . . . . . . . . . . . 1a", ". . . . . . . . . . . . . . . 1a"}, {15, 6}, {15, 1}, false, false},
    {"over water it stays where it was confirmed", {". . . . . . . 1aW"}, {8, 6}, {8, 6}, false, false},
    {"over water a hold can only be in its own row", {". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a 1aW"},
     {8, 3}, {8, 3}, true, false},
    {"confirmed on row 1 of an empty column it stays", {}, {8, 1}, {8, 1}, false, false},
};

TEST_F(SeaCreatureTest, AFallingOctopusStopsBesideTheHighestCellItCanHold) {
  for (const OctopusFallCase& k : kOctopusFall) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    auto octopus = drop<LOctopusBlock>("octopus", k.from.r, k.from.c);
    ASSERT_TRUE(octopus);
    // rc, the grid and the grip flags are read before any step, because the stop is chosen when
    // the octopus is released and the move only shows it.
    EXPECT_EQ(octopus->rc, (std::vector<GridRC>{k.stop}));
    EXPECT_EQ(only(k.stop.r, k.stop.c), octopus);
    EXPECT_EQ(octopus->isLeftGetCaught, k.left);
    EXPECT_EQ(octopus->isRightGetCaught, k.right);
    EXPECT_EQ(octopus->getIsGetCaught(), k.left || k.right);
    // An octopus held or left at its start row gets no move action at all, so the expected count
    // is 0 there instead of a move of no length.
    const bool moves = k.stop != k.from;
    EXPECT_EQ(octopus->getNumberOfRunningActions(), moves ? 1u : 0u);
    // Thirty steps are half a second, enough for the longest fall in the table, five rows from row
    // 6 to row 1.
    app().step(30);
    EXPECT_EQ(octopus->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(octopus->getPosition().x, DirectorUtils::getGameGridPoint(k.stop.r, k.stop.c).x);
    EXPECT_EQ(octopus->getPosition().y, DirectorUtils::getGameGridPoint(k.stop.r, k.stop.c).y);
    EXPECT_TRUE(onField(octopus)) << "an octopus never sinks";
    EXPECT_EQ(octopus->moveType, BlockMoveTypeEnum::Block_fall);
  }
}

TEST_F(SeaCreatureTest, AnOctopusThatFallsAgainAfterACrushGripsAsItFalls) {
  setTerrain({". . . . . . 1a", ". . . . . . 1a", ". . . . . . 1a 1a"});
  auto stone = rest(Block_Square, 8, 2);
  auto crushed = rest(Block_Square, 8, 3);
  auto octopus = creature<LOctopusBlock>("octopus", 8, 4);
  // Column 7 is filled up to row 3 only, so at row 4 there is nothing beside the octopus to hold.
  // One row lower, (7, 3) becomes its left neighbour, which is the grip expected after the crush.
  EXPECT_FALSE(octopus->getIsGetCaught());
  // The square under it is crushed: the re-landing takes the octopus's own search.
  DirectorUtils::removeRoadGridSprite(crushed);
  octopus->removeChainEndPosition();
  EXPECT_EQ(octopus->rc, (std::vector<GridRC>{{8, 3}}));
  EXPECT_TRUE(octopus->isLeftGetCaught);
  app().step(30);
  EXPECT_EQ(octopus->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(only(8, 3), octopus);
  EXPECT_EQ(only(8, 2), stone);
}

TEST_F(SeaCreatureTest, AnOctopusInColumnTwoMayHoldColumnOneOnceAtRest) {
  setTerrain({"1a", "1a", "1a 1a"});
  auto octopus = drop<LOctopusBlock>("octopus", 2, 6);
  app().step(30);
  ASSERT_EQ(octopus->rc, (std::vector<GridRC>{{2, 2}}));
  EXPECT_FALSE(octopus->getIsGetCaught());
  // The check at rest sets the grip flags as it looks at the neighbours, and returns true only if
  // a stretch follows. It may hold column 1, which the search during the fall passes by, so the
  // flag changes here although the result is false.
  EXPECT_FALSE(octopus->checkBothPartiesGetCaught());
  EXPECT_TRUE(octopus->isLeftGetCaught) << "the hold stays although nothing stretched";
  EXPECT_FALSE(octopus->isRightGetCaught);
}

// ---- octopus: stretch ---------------------------------------------------------------------

struct StretchCase {
  const char* name;
  std::vector<std::string> terrain;  // rows 3 to 1; the octopus rests at (5, 2)
  bool acts;
  // These are the flags after the check. A stretch ends with both sides held, while a failed one
  // keeps just the side that was already within reach.
  bool left, right;
  std::optional<GridRC> filler;
  bool flipped;
};

// In the first case the octopus at (5, 2) has a full cell at (4, 2), a free cell at (6, 2) and a
// full cell at (7, 2), so the filler goes into (6, 2). The second case mirrors this with full
// cells at (6, 2) and (3, 2) and the filler at (4, 2). For a half beyond the gap, its upright side
// must face the octopus: "2a" at (7, 2) can be held, "4a" there cannot.
const StretchCase kStretch[] = {
    {"held on the left, a gap and a full cell on the right: stretches right",
     {". . . . . . .", ". . . 1a . . 1a", "1a 1a 1a 1a 1a . 1a"}, true, true, true, GridRC{6, 2}, false},
    {"held on the right, a gap and a full cell on the left: stretches left",
     {". . . . . . .", ". . 1a . . 1a", "1a 1a 1a . 1a 1a 1a"}, true, true, true, GridRC{4, 2}, true},
    {"the far side is a half facing it", {". . . . . . .", ". . . 1a . . 2a", "1a 1a 1a 1a 1a . 1a"}, true, true,
     true, GridRC{6, 2}, false},
    {"the far side is a half turning its slope", {". . . . . . .", ". . . 1a . . 4a", "1a 1a 1a 1a 1a . 1a"},
     false, true, false, std::nullopt, false},
    {"nothing beyond the gap", {". . . . . . .", ". . . 1a . . .", "1a 1a 1a 1a 1a . 1a"}, false, true, false,
     std::nullopt, false},
    {"held by both neighbours: no stretch, still visible", {". . . . . . .", ". . . 1a . 1a", "1a 1a 1a 1a 1a 1a"},
     false, true, true, std::nullopt, false},
    {"nothing beside it", {". . . . . . .", ". . . . . . .", "1a 1a 1a 1a 1a 1a"}, false, false, false,
     std::nullopt, false},
};

TEST_F(SeaCreatureTest, AnOctopusHoldingOneSideStretchesAcrossAOneCellGap) {
  for (const StretchCase& k : kStretch) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    auto octopus = creature<LOctopusBlock>("octopus", 5, 2);
    EXPECT_EQ(octopus->checkBothPartiesGetCaught(), k.acts);
    EXPECT_EQ(octopus->isLeftGetCaught, k.left);
    EXPECT_EQ(octopus->isRightGetCaught, k.right);
    EXPECT_EQ(octopus->isVisible(), !k.acts);
    EXPECT_EQ(fillers("octopus"), k.filler ? 1 : 0);
    if (k.filler) {
      expectFiller(k.filler->r, k.filler->c, "octopus");
      ASSERT_TRUE(octopus->changeSprite);
      // The third field of the record is the direction, true for a stretch to the left. The fourth
      // is the urchin's end shape and stays empty for an octopus.
      EXPECT_EQ(*octopus->changeSprite, (ChangeSpriteInfo{5, 2, k.flipped, std::nullopt}));
      EXPECT_EQ(octopus->changeSpriteInRight, k.flipped);
      auto picture = body("octopus_stretching_%d.png");
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->isFlippedX(), k.flipped);
      EXPECT_EQ(picture->getPosition().x, offset(5, 2, k.flipped ? -40 : 40, 0).x);
      EXPECT_EQ(picture->getPosition().y, offset(5, 2, 0, 0).y);
      // 23 frames of 0.01 s.
      EXPECT_NEAR(framesUntilIdle(*picture) / 60.0, 0.23, 1.0 / 60);
      EXPECT_EQ(picture->getSpriteFrame()->pictureName(), "octopus_stretching_23.png");
    } else {
      EXPECT_FALSE(octopus->changeSprite);
      EXPECT_EQ(bodies("octopus_stretching_%d.png"), 0);
    }
    // Holding both sides now (or still nothing to do): never again.
    EXPECT_FALSE(octopus->checkBothPartiesGetCaught());
    EXPECT_EQ(fillers("octopus"), k.filler ? 1 : 0);
  }
}

TEST_F(SeaCreatureTest, TheStretchedOctopusCarriesABlockDroppedOnItsGap) {
  setTerrain({". . . 1a . . 1a", "1a 1a 1a 1a 1a . 1a"});
  auto octopus = creature<LOctopusBlock>("octopus", 5, 2);
  ASSERT_TRUE(SeaCreatures::actFirst());
  auto square = drop("stone", 6, 7);
  // Column 6 has no ground in row 1, so without the filler at (6, 2) the square would fall past
  // row 3. The octopus still lists only its own cell, as the filler is a separate block in the
  // grid.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{6, 3}}));
  app().step(30);
  EXPECT_EQ(only(6, 3), square);
  EXPECT_EQ(octopus->rc, (std::vector<GridRC>{{5, 2}}));
}

// ---- crab -----------------------------------------------------------------------------------

TEST_F(SeaCreatureTest, ACrabLiftsThePileOnItOneRowAndFillsTheCellItLeft) {
  setTerrain({"1a 1a 1a 1a 1a 1a"});
  auto crab = creature<LCrabBlock>("crab", 4, 2);
  EXPECT_FALSE(crab->crabBlockLift()) << "nothing above: it waits";
  // Waiting must not set the flag, because a crab lifts only once and still has to act when a pile
  // arrives later.
  EXPECT_FALSE(crab->isCrabLift);
  EXPECT_TRUE(crab->isVisible());

  // Two squares dropped from the hand come to rest on it, one after the other.
  auto lower = drop("stone", 4, 8);
  app().step(30);
  // Stepping the app alone does not make a crab act. The lift comes from the actFirst call below,
  // so the second square can still be stacked at row 4 first.
  EXPECT_FALSE(crab->isCrabLift);
  auto upper = drop("stone", 4, 8);
  app().step(30);
  ASSERT_EQ(upper->rc, (std::vector<GridRC>{{4, 4}}));
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_TRUE(crab->isCrabLift);
  EXPECT_FALSE(crab->isVisible());
  ASSERT_TRUE(crab->changeSprite);
  EXPECT_EQ(*crab->changeSprite, (ChangeSpriteInfo{4, 2, std::nullopt, std::nullopt}));
  // The pile moves from rows 3 and 4 to rows 4 and 5, which frees (4, 3). The filler takes that
  // cell, so the crab's taller body holds the pile up in the grid as well.
  expectFiller(4, 3, "crab");
  auto picture = body("pangxie_lift_%d.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getPosition().x, offset(4, 2, 0, 40).x);
  EXPECT_EQ(picture->getPosition().y, offset(4, 2, 0, 40).y);

  // The pile holds its new cells from the start of its 0.5 s move.
  EXPECT_EQ(lower->rc, (std::vector<GridRC>{{4, 4}}));
  EXPECT_EQ(upper->rc, (std::vector<GridRC>{{4, 5}}));
  EXPECT_EQ(only(4, 4), lower);
  EXPECT_EQ(only(4, 5), upper);
  // After 29 steps, 0.483 s of the 0.5 s have passed and everything still moves; the thirtieth
  // step reaches 0.5 s. Splitting the wait this way fixes the length of the move from both sides.
  app().step(29);
  EXPECT_EQ(lower->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(upper->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(picture->getNumberOfRunningActions(), 1u);
  app().step(1);
  EXPECT_EQ(lower->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(upper->getNumberOfRunningActions(), 0u);
  // 11 frames of 0.5/11 s: the lift shows as long as the pile moves.
  EXPECT_LE(framesUntilIdle(*picture), 1);
  EXPECT_EQ(picture->getSpriteFrame()->pictureName(), "pangxie_lift_11.png");
  EXPECT_EQ(only(4, 4), lower);
  EXPECT_EQ(only(4, 5), upper);
  EXPECT_EQ(lower->getPosition().y, DirectorUtils::getGameGridPoint(4, 4).y);

  EXPECT_FALSE(crab->crabBlockLift()) << "a crab lifts once";
  EXPECT_EQ(fillers("crab"), 1);
}

TEST_F(SeaCreatureTest, ACrabDoesNotLiftWhatMayNotRise) {
  struct Case {
    const char* name;
    std::vector<std::string> terrain;  // top row first; the crab rests at (4, 2)
    const char* above;                  // the creature put above it, or null
  };
  // In the last case the urchin at (4, 3) has terrain above it at (4, 4) and beside it at (3, 3)
  // and (5, 3). It can neither eat nor grow, so it is done for good and blocks the lift.
  const Case cases[] = {
      {"terrain", {". . . 1a", ". . . .", "1a 1a 1a 1a 1a 1a"}, nullptr},
      {"an octopus holding a side", {". . . .", ". . . .", "1a 1a 1a 1a 1a 1a"}, "octopus"},
      {"a stuck sea urchin", {". . . 1a", ". . 1a . 1a", ". . . .", "1a 1a 1a 1a 1a 1a"}, "echinus"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    auto crab = creature<LCrabBlock>("crab", 4, 2);
    if (k.above) {
      auto above = creature<LBlockNode>(k.above, 4, 3);
      if (auto octopus = std::dynamic_pointer_cast<LOctopusBlock>(above)) {
        // Nothing stands beside (4, 3) in this terrain, so the octopus could not take hold by
        // itself. The flag is set by hand to test the crab's rule alone.
        octopus->isLeftGetCaught = true;
      } else if (auto urchin = std::dynamic_pointer_cast<LEchinusBlock>(above)) {
        EXPECT_FALSE(urchin->searchEatBlock());
        ASSERT_TRUE(urchin->isEatBlock);
      }
    }
    EXPECT_FALSE(crab->crabBlockLift());
    EXPECT_FALSE(crab->isCrabLift);
    EXPECT_TRUE(crab->isVisible());
    EXPECT_FALSE(crab->changeSprite);
    EXPECT_EQ(fillers("crab"), 0);
    EXPECT_EQ(bodies("pangxie_lift_%d.png"), 0);
  }
}

// ---- the rules' walk, fillers, undo -----------------------------------------------------

TEST_F(SeaCreatureTest, OnlyTheFirstCreatureThatCanActActsInOneStep) {
  // The octopus at (9, 2) holds (8, 2) and has a gap at (10, 2) with a full cell at (11, 2)
  // beyond, so it could stretch from the start. That it does not do so in the first step is due to
  // the urchin having acted.
  setTerrain({". . . . . . . 1a . . 1a", "1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a"});
  auto urchin = creature<LEchinusBlock>("echinus", 3, 2);
  auto octopus = creature<LOctopusBlock>("octopus", 9, 2);
  rest(Block_Square, 3, 3);
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_TRUE(urchin->isEatBlock);
  EXPECT_FALSE(octopus->changeSprite) << "the octopus waits for the next step";
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_TRUE(octopus->changeSprite);
  // With both creatures done, the walk finds nothing more to do and returns false, which tells the
  // caller that no further step is needed.
  EXPECT_FALSE(SeaCreatures::actFirst());
}

TEST_F(SeaCreatureTest, ACrabBeforeAnOctopusActsFirstAndTheOctopusInTheNextStep) {
  setTerrain({". . . . . . . 1a . . 1a", "1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a"});
  auto crab = creature<LCrabBlock>("crab", 3, 2);
  auto octopus = creature<LOctopusBlock>("octopus", 9, 2);
  auto square = rest(Block_Square, 3, 3);
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_TRUE(crab->isCrabLift);
  EXPECT_FALSE(octopus->changeSprite);
  // Thirty steps let the 0.5 s rise of the square end, so the octopus acts on a field at rest.
  app().step(30);
  EXPECT_EQ(only(3, 4), square);
  EXPECT_TRUE(SeaCreatures::actFirst());
  EXPECT_TRUE(octopus->changeSprite);
  EXPECT_FALSE(SeaCreatures::actFirst());
}

TEST_F(SeaCreatureTest, AFillerNeverTakesACellThatHoldsABlock) {
  setTerrain({". . 1a", "1a 1a 1a 1a"});
  auto stone = rest(Block_Square, 2, 2);
  // Cell (2, 2) holds a player block and (3, 2) holds terrain. Either must make the call return
  // null and leave the block, the cell and the list as they were.
  EXPECT_EQ(field().cloneSpecialBlock(2, 2, "crab"), nullptr);
  EXPECT_EQ(field().cloneSpecialBlock(3, 2, "echinus"), nullptr);
  EXPECT_EQ(only(2, 2), stone);
  EXPECT_EQ(fillers("crab") + fillers("echinus"), 0);
  // A lever's placeholder holds no block: the filler takes the cell.
  createLeverGrid(4, 2);
  auto filler = field().cloneSpecialBlock(4, 2, "octopus");
  ASSERT_TRUE(filler);
  expectFiller(4, 2, "octopus");
  // The filler turns the placeholder into an ordinary full cell, so the lever's additional type
  // must be gone. The filler also starts with its own done flags set, both grips for an octopus
  // and isCrabLift for a crab, which keeps it from acting later.
  EXPECT_FALSE(cell(4, 2)->AdditionalGridType);
  EXPECT_TRUE(filler->isLeftGetCaught && filler->isRightGetCaught);
  EXPECT_EQ(filler->supportType, Block_Common_Mass) << "it stands on the ground";
  // A filler in mid-air is not held up.
  auto floating = field().cloneSpecialBlock(6, 5, "crab");
  ASSERT_TRUE(floating);
  EXPECT_TRUE(floating->isCrabLift);
  EXPECT_EQ(floating->supportType, Block_Stone_Mass);
}

TEST_F(SeaCreatureTest, AfterAnUndoAnActedCreatureIsHiddenAndItsAnimationPlaysAgain) {
  struct Case {
    const char* material;
    std::optional<ChangeSpriteInfo> saved;
    const char* pattern;
    engine::Vec2 at;
    bool flipped;
  };
  // The first three cases carry a saved record and the last three do not. In the octopus record
  // the third field, true, asks for the mirrored picture, which therefore stands 40 to the left.
  // The entries without a record leave the position at its default, as it is not read for them.
  const Case cases[] = {
      {"crab", ChangeSpriteInfo{4, 2, std::nullopt, std::nullopt}, "pangxie_lift_%d.png", offset(4, 2, 0, 40), false},
      {"octopus", ChangeSpriteInfo{4, 2, true, std::nullopt}, "octopus_stretching_%d.png", offset(4, 2, -40, 0),
       true},
      {"echinus", ChangeSpriteInfo{4, 2, std::nullopt, Shape_Left_three}, "echinus_left_%d.png",
       offset(4, 2, -40, 40), false},
      {"crab", std::nullopt, "pangxie_lift_%d.png", {}, false},
      {"octopus", std::nullopt, "octopus_stretching_%d.png", {}, false},
      {"echinus", std::nullopt, "echinus_all_%d.png", {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.material) + (k.saved ? " that had acted" : " that had not acted"));
    setTerrain({"1a 1a 1a 1a 1a"});
    // The undo makes the block from its saved description, done flags and record included.
    GameDataTable saved;
    saved.BlockType = Block_Square;
    saved.BlockMassType = Block_Stone_Mass;
    saved.material = k.material;
    saved.blockPicName = std::string("square_") + k.material + ".png";
    saved.changeSprite = k.saved;
    saved.isCrabLift = k.saved.has_value();
    saved.isEatBlock = k.saved.has_value();
    // Only the urchin's record holds an end shape; for the crab and the octopus the field keeps
    // its default.
    if (k.saved && k.saved->eatEndShapeType) saved.eatEndShapeType = k.saved->eatEndShapeType;
    auto block = DirectorUtils::makeGameBlock(saved);
    // makeGameBlock only builds the block from the description. It must be added to the field and
    // landed in its cell before redraw, which places the picture relative to that cell.
    addToField(block);
    ASSERT_TRUE(landAt(block, 4, 2));
    SeaCreatures::redraw(block);
    EXPECT_EQ(block->isVisible(), !k.saved);
    // redraw uses the record without changing it, so a later undo can draw the same picture again.
    EXPECT_EQ(block->changeSprite, k.saved);
    EXPECT_EQ(bodies(k.pattern), k.saved ? 1 : 0);
    if (!k.saved) continue;
    auto picture = body(k.pattern);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getPosition().x, k.at.x);
    EXPECT_EQ(picture->getPosition().y, k.at.y);
    EXPECT_EQ(picture->isFlippedX(), k.flipped);
    const std::string first = std::string(k.pattern).replace(std::string(k.pattern).find("%d"), 2, "1");
    EXPECT_EQ(picture->getSpriteFrame()->pictureName(), first);
    EXPECT_EQ(picture->getNumberOfRunningActions(), 1u) << "it plays from its first frame";
    // Fillers come back as plain blocks of the snapshot and are not redrawn.
    auto filler = field().cloneSpecialBlock(4, 3, k.material);
    // The filler has the creature's material but no record of its own, so redrawing it must not
    // add a second picture: the count stays at the one drawn for the creature.
    SeaCreatures::redraw(filler);
    EXPECT_EQ(bodies(k.pattern), 1);
  }
}

}  // namespace
