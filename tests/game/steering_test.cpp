// Steering the block in hand through synthetic touches: the steps towards a tap and
// after a drag, the column bounds and the grid's edges, the turn on the block's centre,
// the overlay's buttons, the confirm (accepted or refused) and the cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;

// Ground on rows 1 and 2 of every column.
const std::vector<std::string> kGround = {"1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a",
                                          "1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"};

// Puts blocks into the hand and steers them by synthetic taps over a flat ground two rows high.
// The constructor stores scene 1, level 2; a test that needs another scene overwrites curScene
// before it takes a block.
class SteeringTest : public GameFixture {
 protected:
  SteeringTest() {
    setTerrain(kGround);
    installSteering();
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", 2);
  }

  GameMainTouch& steer() { return *registry().gameMMMMTouch; }
  BlockBagLayer& bag() { return *registry().blockbaglayer; }

  // The expectation only records a failure, so a block that could not be taken comes back as a
  // null pointer.
  engine::Ptr<LBlockNode> inHand(int shape) {
    auto block = takeIntoHand(shape);
    EXPECT_TRUE(block);
    return block;
  }

  engine::Vec2 at(const engine::Ptr<LBlockNode>& b) const { return b->getPosition(); }
  // A tap this far from the block in the given direction (far enough to be no drag).
  void tapToward(const engine::Ptr<LBlockNode>& b, float dx, float dy) {
    // The offset counts from where the block stands at this call, so a loop of equal calls keeps
    // aiming beyond the block as it moves.
    app().tap(at(b) + engine::Vec2{dx, dy});
  }
  // The log keeps growing through a test, so callers take this count beforehand and compare the
  // difference.
  size_t stepSounds() { return app().audio().count(engine::AudioCall::PlayEffect, "block_move_sound.mp3"); }
  engine::Vec2 centre(const engine::Ptr<engine::Sprite>& s) const { return s->getPosition(); }
};

TEST_F(SteeringTest, TheBlockComesIntoHandAtTheHandSpotWithTheOverlayShown) {
  auto square = inHand(Block_Square);
  // In a GridRC r is the column and c the row: the hand spot is column 7, row 6.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_TRUE(steer()._tishiLayer->isVisible());
  EXPECT_TRUE(steer()._isTouchConfirm);
  ASSERT_TRUE(bag().mohuLayer());
  EXPECT_TRUE(bag().mohuLayer()->isVisible());
  // The names a script finds the overlay by.
  EXPECT_EQ(steer()._tishiLayer->getChildByName("confirmButton"), steer().confirmButton);
  EXPECT_EQ(steer()._tishiLayer->getChildByName("closeButton"), steer().closeButton);
  EXPECT_EQ(steer()._tishiLayer->getChildByName("rotateSign"), steer().xuanzhuansprite);
}

TEST_F(SteeringTest, TapsStepASquareOneCellEachToTheCellAimedAt) {
  auto square = inHand(Block_Square);
  const size_t sounds = stepSounds();
  for (int i = 0; i < 5; ++i) tapToward(square, 300, 0);
  for (int i = 0; i < 3; ++i) tapToward(square, 0, -300);
  // From (7, 6), five steps right give column 12 and three steps down give row 3, the lowest one
  // free above the ground. That makes the eight step sounds expected below.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{12, 3}}));
  EXPECT_EQ(at(square), DirectorUtils::getGameGridPoint(12, 3));
  EXPECT_EQ(stepSounds(), sounds + 8);
  // The overlay follows the block.
  EXPECT_EQ(centre(steer().xuanzhuansprite), at(square));
  EXPECT_LT(centre(steer().tishispriteleft).x, at(square).x - 120);
  EXPECT_GT(centre(steer().tishispriteright).x, at(square).x + 120);
}

// The steps aim one cell away less a pixel, so that every shape, whose position may lie
// on the line between two columns or two rows, moves exactly one cell.
TEST_F(SteeringTest, EveryShapeAndTurnStepsExactlyOneCellEachWay) {
  struct Case {
    int shape;
    int turns;
  };
  const Case cases[] = {{Block_Square, 0},        {Block_Small_Triangle, 1}, {Block_Parallelogram, 0},
                        {Block_Parallelogram, 1}, {Block_Big_Triangle, 0},   {Block_Big_Triangle, 1}};
  const struct {
    // dx and dy are the tap's offset in pixels, dr and dc the expected change in columns and rows.
    // The ways come in opposite pairs, so the block is back at its start after each pair and never
    // reaches a bound.
    float dx, dy;
    int dr, dc;
  } ways[] = {{300, 0, 1, 0}, {-300, 0, -1, 0}, {0, 300, 0, 1}, {0, -300, 0, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE("shape " + std::to_string(k.shape) + " turned " + std::to_string(k.turns));
    auto block = inHand(k.shape);
    // The rotate sign sits on the block's position, so each tap there is a quarter turn.
    for (int i = 0; i < k.turns; ++i) app().tap(at(block));
    for (const auto& way : ways) {
      // A copy is needed, since the tap changes the block's own cells.
      const std::vector<GridRC> before = block->rc;
      const engine::Vec2 from = at(block);
      tapToward(block, way.dx, way.dy);
      ASSERT_EQ(block->rc.size(), before.size());
      for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(block->rc[i].r, before[i].r + way.dr);
        EXPECT_EQ(block->rc[i].c, before[i].c + way.dc);
      }
      // A cell is 80 px wide and high, so the position must move by exactly that along one axis
      // and not at all along the other.
      EXPECT_EQ(at(block), from + engine::Vec2(80.0f * way.dr, 80.0f * way.dc));
    }
    steer().cancel();
  }
}

TEST_F(SteeringTest, ATapWithEqualOffsetsStepsVertically) {
  auto square = inHand(Block_Square);
  // Down and to the left: the upper corners hold the buttons.
  tapToward(square, -250, -250);
  // Both offsets are 250 px, and the tie goes to the vertical: the row falls from 6 to 5 while the
  // column stays 7.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{7, 5}}));
}

TEST_F(SteeringTest, EachShapeStopsAtItsColumnBoundsAndAtTheGridsTopAndBottom) {
  struct Case {
    int shape;
    int leftmostRef, rightmostRef;
  };
  const Case cases[] = {{Block_Square, 3, 14}, {Block_Small_Triangle, 3, 14},
                        {Block_Parallelogram, 4, 14}, {Block_Big_Triangle, 4, 14}};
  for (const Case& k : cases) {
    SCOPED_TRACE("shape " + std::to_string(k.shape));
    auto block = inHand(k.shape);
    // The column bounds are held by the second cell of a block that covers several, and by the
    // only cell of a square or any other block of one cell.
    auto ref = [&] { return block->rc.size() >= 2 ? block->rc[1].r : block->rc[0].r; };
    // The bounds lie at most 11 columns apart, so 16 taps reach either one from anywhere between
    // them; the surplus taps push against it.
    for (int i = 0; i < 16; ++i) tapToward(block, -300, 0);
    EXPECT_EQ(ref(), k.leftmostRef);
    const size_t sounds = stepSounds();
    const engine::Vec2 stopped = at(block);
    tapToward(block, -300, 0);
    EXPECT_EQ(at(block), stopped) << "pushing against the bound leaves the block";
    EXPECT_EQ(stepSounds(), sounds + 1) << "and still plays the step sound";
    for (int i = 0; i < 16; ++i) tapToward(block, 300, 0);
    EXPECT_EQ(ref(), k.rightmostRef);
    for (int i = 0; i < 12; ++i) tapToward(block, 0, 300);
    // The top row reached may differ by shape, so it is read from the block, and one more tap
    // upward must leave it unchanged.
    const int top = block->rc.front().c;
    EXPECT_LE(top, gridRowCount());
    tapToward(block, 0, 300);
    EXPECT_EQ(block->rc.front().c, top);
    // The ground on rows 1 and 2 does not stop the steering, only the grid's lower edge does.
    // Whether the block may be dropped there is decided by the placement test behind the confirm
    // button.
    for (int i = 0; i < 12; ++i) tapToward(block, 0, -300);
    for (const GridRC& cell : block->rc) EXPECT_GE(cell.c, 1);
    steer().cancel();
  }
}

TEST_F(SteeringTest, ADragStepsOnlyBeyondEightyPixelsAndATouchWithinOneFiftyIsADrag) {
  auto square = inHand(Block_Square);
  const engine::Vec2 start = at(square);
  // 149 px away: a drag; its moves of exactly 80 px make no step, 81 px make one.
  app().touchDown(start + engine::Vec2{0, 149});
  // The step needs an offset strictly above 80 px from the block, so 80 on both axes at once is
  // still not enough.
  app().touchMove(start + engine::Vec2{80, 80});
  EXPECT_EQ(at(square), start);
  app().touchMove(start + engine::Vec2{81, 0});
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{8, 6}}));
  app().touchUp(start + engine::Vec2{81, 0});
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{8, 6}})) << "the end of a drag makes no step";

  // 150 px away: a tap, which steps once at its end and never on its moves.
  const engine::Vec2 from = at(square);
  app().touchDown(from + engine::Vec2{150, 0});
  app().touchMove(from + engine::Vec2{400, 0});
  EXPECT_EQ(at(square), from);
  app().touchUp(from + engine::Vec2{400, 0});
  // Although the finger ends 400 px away, five cells, the tap makes a single step, from column 8
  // to 9.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{9, 6}}));
}

TEST_F(SteeringTest, AFingerFarFromTheBlockPullsItOneCellPerMove) {
  auto square = inHand(Block_Square);
  const engine::Vec2 start = at(square);
  app().touchDown(start);
  // The finger stays put while the block comes nearer: the offsets before the three moves are 400,
  // 320 and 240 px, each above 80, so each move makes one step. Columns run 7, 8, 9, 10, and
  // lifting the finger adds none.
  app().touchMove(start + engine::Vec2{400, 0});
  app().touchMove(start + engine::Vec2{400, 0});
  app().touchMove(start + engine::Vec2{400, 0});
  app().touchUp(start + engine::Vec2{400, 0});
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{10, 6}}));
}

TEST_F(SteeringTest, ATapOnTheCentreTurnsTheBlockButADragThatSteppedDoesNot) {
  auto para = inHand(Block_Parallelogram);
  const size_t sounds = stepSounds();
  app().tap(at(para));
  EXPECT_EQ(para->blockRotation, 90);
  EXPECT_EQ(stepSounds(), sounds) << "a turn plays no sound";
  // A drag that made a step and ends back on the rotate sign does not turn it.
  const engine::Vec2 start = at(para);
  app().touchDown(start);
  // 100 px upward exceeds the threshold, so the block goes up a row. The release point on the next
  // line is read after that step and therefore lies on the sign at its new place.
  app().touchMove(start + engine::Vec2{0, 100});
  app().touchUp(at(para));
  EXPECT_EQ(para->blockRotation, 90);
  // A touch begun far away that ends on the sign without a step turns it.
  app().touchDown(at(para) + engine::Vec2{300, 0});
  // Where the touch ends decides between a turn and a step: lifted on the sign, a touch that began
  // as a tap turns the block from 90 to 180.
  app().touchUp(at(para));
  EXPECT_EQ(para->blockRotation, 180);
}

TEST_F(SteeringTest, AParallelogramTurnedAtEitherEdgeStaysOnTheGrid) {
  for (float dx : {-300.0f, 300.0f}) {
    SCOPED_TRACE(dx < 0 ? "left edge" : "right edge");
    auto para = inHand(Block_Parallelogram);
    // Pushes the block against its column bound, where a turn that changes the columns it covers
    // could carry a cell off the grid.
    for (int i = 0; i < 16; ++i) tapToward(para, dx, 0);
    for (int turn = 1; turn <= 4; ++turn) {
      app().tap(at(para));
      // Four quarter turns make the full circle 90, 180, 270, 0, so every orientation is tried at
      // this edge.
      EXPECT_EQ(para->blockRotation, (turn * 90) % 360);
      for (const GridRC& cell : para->rc) {
        EXPECT_GE(cell.r, 1);
        EXPECT_LE(cell.r, gridColumnCount());
      }
      EXPECT_EQ(centre(steer().xuanzhuansprite), at(para)) << "the overlay is refreshed after the turn";
    }
    steer().cancel();
  }
}

TEST_F(SteeringTest, NearTheTopTheButtonsStayOnScreenLevelWithEachOther) {
  auto square = inHand(Block_Square);
  for (int i = 0; i < 12; ++i) tapToward(square, 0, 300);
  const float height = engine::Director::get().getVisibleSize().height;
  const auto& confirm = steer().confirmButton;
  // The position is the button's centre; half its height is added to reach the upper edge, which
  // must not pass the top of the screen.
  EXPECT_LE(confirm->getPosition().y + confirm->getContentSize().height / 2, height);
  EXPECT_EQ(confirm->getPosition().y, steer().closeButton->getPosition().y);
}

TEST_F(SteeringTest, TheConfirmPictureFollowsThePlacementTestAndAnErrorConfirmDoesNothing) {
  auto square = inHand(Block_Square);
  // Four steps down take the square from row 6 to row 2, which is ground, so the placement test
  // fails there.
  for (int i = 0; i < 4; ++i) tapToward(square, 0, -300);
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{7, 2}}));
  EXPECT_FALSE(steer()._isTouchConfirm);
  app().tap(centre(steer().confirmButton));
  // The refused tap leaves the block in hand and writes neither the block list nor a snapshot. One
  // step up to the free row 3 makes the confirm possible again.
  EXPECT_EQ(field().touchNode, square);
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  tapToward(square, 0, 300);
  EXPECT_TRUE(steer()._isTouchConfirm);
}

TEST_F(SteeringTest, AConfirmDropsTheBlockRecordsTheDropAndReopensTheBag) {
  auto square = inHand(Block_Square);
  app().tap(centre(steer().confirmButton));
  EXPECT_EQ(field().touchNode, nullptr);
  EXPECT_FALSE(steer()._tishiLayer->isVisible());
  EXPECT_TRUE(registry().RoadBlockTable.indexOf(square).has_value());
  // A confirm adds one entry to each of the three undo tables, so that they stay in step with each
  // other.
  EXPECT_EQ(registry().RoadAllGridTable.size(), 1u);
  EXPECT_TRUE(registry().RoadAllGridTable.back().empty()) << "the snapshot is of the field without the block";
  EXPECT_EQ(registry().RoadOtherAllBlockTable.size(), 1u);
  EXPECT_EQ(registry().RoadSpecialAllBlockTable.size(), 1u);
  // Touch is off and the animation flag is on while the block falls; the test looks at the state
  // right after the tap, before any time passes.
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_TRUE(master().m_isAnimationing);
  EXPECT_TRUE(bag()._isOpen);
  EXPECT_FALSE(bag().mohuLayer()->isVisible());
  ASSERT_EQ(bag()._lastControlTable.getSize(), 1);
  EXPECT_EQ(bag()._lastControlTable.getLast(), 0);
  // Its landing cell is reserved as the fall starts.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{7, 3}}));
  // The square falls from row 6 to row 3, on top of the ground. The grid already names it there
  // although its fall has only begun, so no other block can count the cell as free.
  ASSERT_NE(cell(7, 3), nullptr);
  EXPECT_EQ(cell(7, 3)->GridSprite.front(), square);
}

TEST_F(SteeringTest, AConfirmRefusedOnACellTakenSinceTheLastStepKeepsTheBlockInHand) {
  auto square = inHand(Block_Square);
  ASSERT_TRUE(steer()._isTouchConfirm);
  // Another block lands in the cell of the block in hand after its last step.
  auto other = makeBlock(Block_Square);
  // Placed straight into the grid without a touch, so the confirm flag still holds the answer of
  // the last step. The confirm must test the cell again and not rely on that flag.
  ASSERT_TRUE(landAt(other, 7, 6));
  // Taken after the other block landed, so that only an entry made by the refused confirm would
  // change it.
  const int listed = registry().RoadBlockTable.getSize();
  app().tap(centre(steer().confirmButton));
  EXPECT_EQ(field().touchNode, square);
  EXPECT_TRUE(steer()._tishiLayer->isVisible());
  EXPECT_FALSE(steer()._isTouchConfirm);
  EXPECT_EQ(registry().RoadBlockTable.getSize(), listed);
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(square).has_value());
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  EXPECT_TRUE(registry().RoadOtherAllBlockTable.empty());
  EXPECT_TRUE(bag()._lastControlTable.empty());
  EXPECT_TRUE(master().m_isTouchEnable);
  // The refused block must not have joined the cell: the other one stands there alone.
  EXPECT_EQ(cell(7, 6)->GridSprite, (GridSpriteList{other}));
}

TEST_F(SteeringTest, CloseGivesTheBlockBackWithoutASnapshot) {
  auto square = inHand(Block_Square);
  const size_t sounds = stepSounds();
  app().tap(centre(steer().closeButton));
  EXPECT_EQ(field().touchNode, nullptr);
  EXPECT_EQ(square->getParent(), nullptr);
  // The block returns to its place in the bag and no longer counts as used, as if it had never
  // been taken.
  EXPECT_TRUE(bag().isInBag(0));
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  EXPECT_TRUE(master().m_isTouchEnable);
  EXPECT_TRUE(bag()._isOpen);
  EXPECT_FALSE(bag().mohuLayer()->isVisible());
  EXPECT_EQ(stepSounds(), sounds);
  // Idle again: touches are no longer claimed.
  app().touchDown({100, 100});
  // With no block in hand the steering leaves the touch alone, so the dispatcher tracks none and
  // other layers can have it.
  EXPECT_EQ(engine::Director::get().touches().activeTouchCount(), 0u);
  app().touchUp({100, 100});
}

TEST_F(SteeringTest, InTheCemeterySceneNeitherConfirmNorCloseReopensTheBag) {
  // Stored before the block is taken, so that both the close and the confirm below run under this
  // scene.
  app().store().setInt("curScene", 1000);
  auto square = inHand(Block_Square);
  app().tap(centre(steer().closeButton));
  EXPECT_FALSE(bag()._isOpen);
  auto other = inHand(Block_Square);
  app().tap(centre(steer().confirmButton));
  EXPECT_EQ(field().touchNode, nullptr);
  EXPECT_FALSE(bag()._isOpen);
}

TEST_F(SteeringTest, OnAMirrorLevelTheBlockKeepsToTheLeftHalfAndItsTwinFollows) {
  auto mirror = std::make_shared<roadOtherBlockInfo>();
  mirror->type = Block_Mirror_Mass;
  mirror->generateType = Block_Stone_Mass;
  // The record must be registered before a block is taken, because the twin is already expected
  // once the block is in hand.
  registry().RoadOtherBlockTable[1] = mirror;
  auto square = inHand(Block_Square);
  auto twin = field().moveMirrorBlock;
  ASSERT_TRUE(twin);
  for (int i = 0; i < 6; ++i) tapToward(square, 300, 0);
  // Six taps to the right move the square only from column 7 to 8, the last column of the left
  // half of 16.
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{8, 6}}));
  // The mirrored column is 16 + 1 - 8 = 9, so the two stand side by side at the middle; the row is
  // the same.
  EXPECT_EQ(twin->rc, (std::vector<GridRC>{{gridColumnCount() + 1 - 8, 6}}));
  app().tap(centre(steer().closeButton));
  EXPECT_EQ(field().moveMirrorBlock, nullptr);
  EXPECT_EQ(twin->getParent(), nullptr);

  // A turn of the block in hand turns its twin and keeps it at the mirrored place.
  auto para = inHand(Block_Parallelogram);
  auto twinPara = field().moveMirrorBlock;
  ASSERT_TRUE(twinPara);
  app().tap(at(para));
  ASSERT_EQ(para->blockRotation, 90);
  EXPECT_EQ(twinPara->blockRotation, 90);
  EXPECT_EQ(twinPara->rc.front().r, gridColumnCount() + 1 - para->rc.front().r);
  EXPECT_EQ(twinPara->rc.front().c, para->rc.front().c);
}

}  // namespace
