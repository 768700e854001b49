// Falling and landing of blocks on small terrains: where a dropped block comes to rest,
// how long it takes, what it leaves in the road grid, and the device moves by rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/scene/Scene.h>

#include "GameBlock/LBlockGrid.h"
#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "support/GameFixture.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using namespace GridTypeEnum;
using engine::AudioCall;

// Rotation of a small triangle giving each half type.
int triangleRotationFor(int gridType) {
  // The case names below call the halves whose type ends in Down upper halves and those ending in
  // Up lower ones. Semi_Lattice_Right_Up is the unturned triangle, so it takes the default branch;
  // a caller passing Full_Lattice would also get 0.
  switch (gridType) {
    case Semi_Lattice_Left_Up: return 90;
    case Semi_Lattice_Left_Down: return 180;
    case Semi_Lattice_Right_Down: return 270;
    default: return 0;
  }
}

// The word is only the material handed to makeBlock; the mass is passed beside it as its own
// argument. A mass without a word here, such as Block_Firefly_Mass, therefore gives a block of
// material "stone" that still has the firefly mass.
const char* massWord(int mass) {
  switch (mass) {
    case Block_Cloud_Mass: return "cloud";
    case Block_Mogu_Mass: return "mogu";
    case Block_Brushwood_Mass: return "brushwood";
    case Block_Board_Mass: return "wod";
    default: return "stone";
  }
}

// Blocks enter these tests in two ways: drop() confirms a block in the air and so starts its fall,
// while rest() puts it straight into its landing cells. The other helpers add a platform under a
// column and read back what the road grid and the audio log hold afterwards.
class BlockFallTest : public GameFixture {
 protected:
  // A block of the shape and mass, turned to `rotation`, standing with its anchor cell
  // at (r, c), in RoadBlockTable, and confirmed there.
  engine::Ptr<LBlockNode> drop(int shape, int mass, int r, int c, int rotation = 0, bool flipped = false) {
    // The turn comes before the placing because the rotation decides which cells the footprint
    // covers. checkTouchEndPosition() comes last and does the search for a landing place at once,
    // so on return the block's rc may already name the landing cells while its sprite is still at
    // the top.
    auto block = makeBlock(shape, massWord(mass), mass, flipped);
    if (rotation) block->setBlockRotation(rotation);
    placeAt(*block, r, c);
    // The block is listed before it is confirmed, so that the sinking cases can check that it has
    // left RoadBlockTable again.
    registry().RoadBlockTable.pushlast(block);
    block->checkTouchEndPosition();
    return block;
  }

  // Lands a block directly (no fall) and marks it supported, as a resting block is.
  engine::Ptr<LBlockNode> rest(int shape, int mass, int r, int c, int rotation = 0) {
    // A failed landing is reported with EXPECT_TRUE because gtest's ASSERT macros return without a
    // value and cannot be used in a function that returns a block. The test goes on with the
    // unlanded block in that case.
    auto block = makeBlock(shape, massWord(mass), mass);
    if (rotation) block->setBlockRotation(rotation);
    EXPECT_TRUE(landAt(block, r, c));
    master().setBlockSupportType(block);
    return block;
  }

  // The platform lives in RoadOtherBlockTable, not in the road grid, so cell(r, c) does not show
  // it. A block caught by it rests one row higher: a platform at row 6 holds a block at row 7. The
  // key is fixed at 1, so a second call replaces the first platform.
  void addPulleyPlatform(int r, int c) {
    auto pulley = std::make_shared<roadOtherBlockInfo>();
    pulley->type = Block_Pulley_Mass;
    gridInfo platform;
    platform.GridType = Pulley_Full_Lattice;
    platform.BlockMassType = Block_Pulley_Mass;
    platform.rcTable = GridRC{r, c};
    pulley->leftPulley.push_back(platform);
    registry().RoadOtherBlockTable[1] = pulley;
  }

  // Blocks are compared by identity, not by their values. A missing cell record counts as not
  // holding the block, so a false result covers both a cell that was erased and one that is there
  // for something else.
  bool cellHolds(int r, int c, const engine::Ptr<LBlockNode>& block) const {
    const RoadGridCell* record = cell(r, c);
    if (!record) return false;
    for (const auto& b : record->GridSprite)
      if (b == block) return true;
    return false;
  }

  // The log gathers calls across the cases of a table, so a loop that counts sounds must clear it
  // at the start of every case.
  const engine::AudioLog& audio() const { return engine::Audio::get().log(); }
};

// ---- one-cell blocks ---------------------------------------------------------------------

struct OneCellCase {
  const char* name;
  std::vector<std::string> terrain;  // top row first; the block drops in column 3
  int shape;
  int gridType;  // of a small triangle; Full_Lattice for a square
  int mass;
  int fromRow;
  bool tray;     // a pulley platform at (3, 6)
  int landRow;   // 0: it sinks
  bool paired;   // it ends as the upper half of a paired cell
};

// The last terrain string is row 1, so the landing row of a square is the column's height plus
// one: two full rows give row 3, and the pit, with one cell in column 3, gives row 2. A fitting
// half is the exception. The upper-right half over "2a" in row 3 completes that cell and lands in
// row 3, while over "4a" it has to stay above, in row 4.
const OneCellCase kOneCell[] = {
    {"flat ground", {"1a 1a 1a 1a", "1a 1a 1a 1a"}, Block_Square, Full_Lattice, Block_Stone_Mass, 8, false, 3, false},
    {"pit", {"1a 1a . 1a", "1a 1a . 1a", "1a 1a . 1a", "1a 1a 1a 1a"}, Block_Square, Full_Lattice,
     Block_Stone_Mass, 8, false, 2, false},
    {"column without any cell", {"1a 1a . 1a"}, Block_Square, Full_Lattice, Block_Stone_Mass, 8, false, 1, false},
    {"slope of half cells: a square rests on top", {". . 2a 1a", "1a 1a 1a 1a", "1a 1a 1a 1a"}, Block_Square,
     Full_Lattice, Block_Stone_Mass, 8, false, 4, false},
    {"upper-right half into a lower-left half", {". . 2a", "1a 1a 1a", "1a 1a 1a"}, Block_Small_Triangle,
     Semi_Lattice_Right_Down, Block_Stone_Mass, 8, false, 3, true},
    {"upper-left half into a lower-right half", {". . 4a", "1a 1a 1a", "1a 1a 1a"}, Block_Small_Triangle,
     Semi_Lattice_Left_Down, Block_Board_Mass, 8, false, 3, true},
    {"upper-right half over a lower-right half rests above", {". . 4a", "1a 1a 1a", "1a 1a 1a"},
     Block_Small_Triangle, Semi_Lattice_Right_Down, Block_Stone_Mass, 8, false, 4, false},
    {"a lower half never drops into an upper half", {". . 3a", "1a 1a 1a", "1a 1a 1a"}, Block_Small_Triangle,
     Semi_Lattice_Right_Up, Block_Stone_Mass, 8, false, 4, false},
    {"brushwood lands on water", {"1-W 1-W 1-W", "1-W 1-W 1-W"}, Block_Square, Full_Lattice,
     Block_Brushwood_Mass, 8, false, 3, false},
    {"firefly lands on water", {"1-W 1-W 1-W", "1-W 1-W 1-W"}, Block_Square, Full_Lattice, Block_Firefly_Mass, 8,
     false, 3, false},
    {"mushroom triangle lands on water", {"1-W 1-W 1-W", "1-W 1-W 1-W"}, Block_Small_Triangle,
     Semi_Lattice_Right_Down, Block_Mogu_Mass, 8, false, 3, false},
    {"board sinks in water", {"1-W 1-W 1-W", "1-W 1-W 1-W"}, Block_Square, Full_Lattice, Block_Board_Mass, 8,
     false, 0, false},
    {"stone sinks in water", {"1-W 1-W 1-W", "1-W 1-W 1-W"}, Block_Small_Triangle, Semi_Lattice_Left_Up,
     Block_Stone_Mass, 8, false, 0, false},
    {"platform above the ground catches a block from above", {"1a 1a 1a", "1a 1a 1a", "1a 1a 1a"},
     Block_Square, Full_Lattice, Block_Stone_Mass, 8, true, 7, false},
    {"a block below the platform falls to the ground", {"1a 1a 1a", "1a 1a 1a", "1a 1a 1a"}, Block_Square,
     Full_Lattice, Block_Stone_Mass, 5, true, 4, false},
    {"platform over a column without cells", {"1a 1a . 1a"}, Block_Square, Full_Lattice, Block_Stone_Mass, 8,
     true, 7, false},
};

// One table drives three outcomes: the block sinks and leaves the game, it completes a half cell,
// or it stands alone in its cell. The confirmed cell must be free again in each of them.
TEST_F(BlockFallTest, OneCellBlocksComeToRestWhereTheirColumnHoldsThem) {
  for (const OneCellCase& k : kOneCell) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    // A platform from an earlier case would catch a block that is meant to reach the ground or
    // sink.
    registry().RoadOtherBlockTable.clear();
    if (k.tray) addPulleyPlatform(3, 6);
    engine::Audio::get().log().clear();

    // The column is 3 for every case and the row varies. Case "a block below the platform" starts
    // at row 5, under the platform at row 6, and so must pass it by and land at row 4 on three
    // rows of ground.
    auto block = drop(k.shape, k.mass, 3, k.fromRow, k.shape == Block_Small_Triangle ? triangleRotationFor(k.gridType) : 0);
    // This guards the table itself: if the rotation helper gave another half than the case names,
    // the landing row below would be judged for the wrong shape.
    EXPECT_EQ(block->GridType.front(), k.gridType);
    // Thirty steps are the full length of a fall, whatever the height, and a sinking block is
    // finished after them too.
    app().step(30);
    EXPECT_EQ(block->getNumberOfRunningActions(), 0u);

    if (k.landRow == 0) {
      // The local pointer keeps the sunk block alive after the field and the list have let go of
      // it, which is why its state can still be read here.
      EXPECT_FALSE(block->isRunning());
      EXPECT_EQ(block->getParent(), nullptr);
      EXPECT_FALSE(registry().RoadBlockTable.indexOf(block).has_value());
      // A sunk one-cell block ends at y -80, below the field, without having moved sideways from
      // its column.
      EXPECT_EQ(block->getPosition().y, -80);
      EXPECT_EQ(block->getPosition().x, DirectorUtils::getGameGridPoint(3, 1).x);
      EXPECT_FALSE(cellHolds(3, k.fromRow, block));
      EXPECT_EQ(audio().count(AudioCall::PlayEffect, "drop_water.mp3"), 1u);
      continue;
    }
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, k.landRow}}));
    EXPECT_EQ(block->getPosition().x, DirectorUtils::getGameGridPoint(3, k.landRow).x);
    EXPECT_EQ(block->getPosition().y, DirectorUtils::getGameGridPoint(3, k.landRow).y);
    EXPECT_FALSE(cellHolds(3, k.fromRow, block));
    // The record is read through a plain pointer below, so a missing cell must stop this case
    // first. ADD_FAILURE with continue does that and still runs the remaining cases, where an
    // ASSERT would end the whole test.
    if (!cellHolds(3, k.landRow, block)) {
      ADD_FAILURE() << "the landing cell does not hold the block";
      continue;
    }
    const RoadGridCell* landed = cell(3, k.landRow);
    // A completed cell changes its type from the half to Full_Lattice and keeps both halves as
    // separate blocks, with the newly landed upper half put in front of the one that was there.
    // The order in GridSprite is thus by position, not by arrival.
    if (k.paired) {
      EXPECT_EQ(landed->GridType, Full_Lattice);
      EXPECT_EQ(landed->GridSprite.size(), 2u);
      EXPECT_EQ(landed->GridSprite.front(), block);  // the upper half in slot 1
    } else {
      EXPECT_EQ(landed->GridSprite.size(), 1u);
      EXPECT_EQ(landed->GridType, k.gridType);
    }
    // On the ground it is supported; water and pulley platforms hold up nothing.
    const bool onTray = k.tray && k.landRow == 7;
    // Looking for W in the top row is enough, as the water cases here are water throughout. A
    // column without cells still counts as ground: the block at row 1 is supported. In the case
    // that starts under the platform, landRow is 4, so onTray is false and support is expected.
    const bool onGround = !onTray && k.terrain.front().find('W') == std::string::npos;
    EXPECT_EQ(block->supportType == Block_Common_Mass, onGround);
    // The first landing clears the flag on water and on a platform as well, even though neither
    // gives support.
    EXPECT_FALSE(block->isFirstDown);
  }
}

TEST_F(BlockFallTest, ALandingTakesThirtyFramesAndHoldsItsCellsFromTheStart) {
  setTerrain({"1a 1a 1a", "1a 1a 1a", "1a 1a 1a", "1a 1a 1a"});
  auto block = drop(Block_Square, Block_Stone_Mass, 3, 8);
  // The landing cell is taken at once, the confirmed cell is free again.
  EXPECT_TRUE(cellHolds(3, 5, block));
  // The terrain has no cell at row 8, so the record made for the confirmed block goes away
  // completely instead of staying behind empty.
  EXPECT_EQ(cell(3, 8), nullptr);
  EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, 5}}));
  EXPECT_EQ(block->moveType, BlockMoveTypeEnum::Block_fall);
  EXPECT_EQ(block->BlockMoveEffect, BlockMoveEffectTypeEnum::Block_Move_Effect3_Effect1);
  // The 29 and 1 steps fix the length exactly: one action is still running and the block is still
  // above its cell after frame 29, and both are settled at frame 30. Sound, isFirstDown and
  // BlockMoveEffect belong to the end of the fall, while rc and the grid belong to its start.
  app().step(29);
  EXPECT_EQ(block->getNumberOfRunningActions(), 1u);
  EXPECT_GT(block->getPosition().y, DirectorUtils::getGameGridPoint(3, 5).y);
  EXPECT_EQ(audio().count(AudioCall::PlayEffect), 0u);
  EXPECT_TRUE(block->isFirstDown);
  app().step(1);
  EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(block->getPosition().y, DirectorUtils::getGameGridPoint(3, 5).y);
  EXPECT_EQ(audio().count(AudioCall::PlayEffect, "drop_heavy.mp3"), 1u);
  EXPECT_EQ(block->BlockMoveEffect, BlockMoveEffectTypeEnum::Block_Move_Not_Effect);
  EXPECT_FALSE(block->isFirstDown);
}

// When the search finds the cells the block already stands in, no action is started and the
// effects of a first rest happen within the confirm call itself. The cases differ in what holds
// the block: ground, the bottom row, or the half that its own half completes.
TEST_F(BlockFallTest, ABlockConfirmedWhereItRestsTakesTheNoMoveStep) {
  struct Case {
    const char* name;
    std::vector<std::string> terrain;
    int shape, rotation, r, c;
  };
  const Case cases[] = {
      {"on the ground", {"1a 1a 1a", "1a 1a 1a"}, Block_Square, 0, 3, 3},
      {"row 1 of a column without cells", {"1a 1a . ."}, Block_Square, 0, 3, 1},
      {"horizontal over two columns without cells", {"1a 1a . ."}, Block_Parallelogram, 0, 3, 1},
      {"upper half held in its paired cell", {". . 2a", "1a 1a 1a"}, Block_Small_Triangle, 270, 3, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    engine::Audio::get().log().clear();
    auto block = drop(k.shape, Block_Stone_Mass, k.r, k.c, k.rotation);
    const engine::Vec2 before = block->getPosition();
    EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(block->isFirstDown) << "the first rest makes its tide step";
    EXPECT_EQ(block->supportType, Block_Common_Mass);
    // Forty frames are longer than a whole fall, so a move begun by mistake would show in the
    // position or in the landing sound.
    app().step(40);
    EXPECT_EQ(block->getPosition().x, before.x);
    EXPECT_EQ(block->getPosition().y, before.y);
    EXPECT_EQ(audio().count(AudioCall::PlayEffect), 0u);
    EXPECT_TRUE(cellHolds(k.r, k.c, block));
  }
}

// Row 7 is well above the two rows of ground, where a stone would come down to row 3. Both
// materials must instead keep the confirmed cell.
TEST_F(BlockFallTest, CloudsAndVinesStayWhereTheyAreConfirmed) {
  setTerrain({"1a 1a 1a", "1a 1a 1a"});
  for (const char* material : {"cloud", "rattan"}) {
    SCOPED_TRACE(material);
    // The block is built by hand because massWord() has no word for the vine's mass and would make
    // it a stone. Wrapping the literal in std::string makes the comparison one of text and not of
    // pointers.
    auto block = makeBlock(Block_Square, material, material == std::string("cloud") ? Block_Cloud_Mass : Block_rattan_Mass);
    placeAt(*block, 3, 7);
    registry().RoadBlockTable.pushlast(block);
    block->checkTouchEndPosition();
    app().step(40);
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, 7}}));
    EXPECT_TRUE(cellHolds(3, 7, block));
    EXPECT_NE(block->supportType, Block_Common_Mass) << "no support mark in mid-air";
    // The cloud's confirm counts as its first rest; the vine makes nothing of it.
    EXPECT_EQ(block->isFirstDown, material != std::string("cloud"));
    // A cloud is never re-landed either.
    if (material == std::string("cloud")) {
      block->removeChainEndPosition();
      EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
    }
    // The terrain is set once, before the loop, so the cell at (3, 7) must be emptied for the next
    // material.
    DirectorUtils::removeRoadGridSprite(block);
  }
}

// ---- two-cell blocks ------------------------------------------------------------------------

struct TwoCellCase {
  const char* name;
  std::vector<std::string> terrain;  // the block's cells are in columns 3 and 4
  int shape;
  int mass;
  int landRow;  // 0: sinks
  int fromRow;
};

// Each column is searched by itself and the higher result holds the whole block. With columns of 3
// and 5 cells the answers are rows 4 and 6, so it lands at 6. Water gives a heavy block no hold,
// so ground of 3 cells beside it decides and gives row 4; with no ground on either side the block
// sinks. Brushwood is held by water too and lands at row 3 over two rows.
const TwoCellCase kHorizontal[] = {
    {"higher column wins", {". . . 1a", ". . . 1a", ". . 1a 1a", "1a 1a 1a 1a", "1a 1a 1a 1a"}, Block_Parallelogram,
     Block_Stone_Mass, 6, 8},
    {"higher column wins from cell 1", {". . 1a .", ". . 1a .", ". . 1a 1a", "1a 1a 1a 1a", "1a 1a 1a 1a"},
     Block_Big_Triangle, Block_Stone_Mass, 6, 8},
    {"equal columns", {"1a 1a 1a 1a", "1a 1a 1a 1a"}, Block_Big_Triangle, Block_Stone_Mass, 3, 8},
    {"two columns without cells", {"1a 1a . . 1a"}, Block_Parallelogram, Block_Stone_Mass, 1, 8},
    {"one column without cells: the other holds it", {". . 1a .", "1a 1a 1a ."}, Block_Parallelogram,
     Block_Stone_Mass, 3, 8},
    {"one column without cells, on the left", {". . . 1a", "1a 1a . 1a"}, Block_Parallelogram, Block_Stone_Mass,
     3, 8},
    {"one half over water lands by the ground", {". . 1-W 1a", ". . 1-W 1a", "1a 1a 1-W 1a"},
     Block_Parallelogram, Block_Stone_Mass, 4, 8},
    {"both halves over water sink", {"1a 1a 1-W 1-W", "1a 1a 1-W 1-W"}, Block_Big_Triangle, Block_Stone_Mass, 0,
     8},
    {"water beside a column without cells sinks", {"1a 1a 1-W .", "1a 1a 1-W ."}, Block_Parallelogram,
     Block_Board_Mass, 0, 8},
    {"light block on water beside ground", {"1a 1a 1-W 1a", "1a 1a 1-W 1a"}, Block_Parallelogram,
     Block_Brushwood_Mass, 3, 8},
};

TEST_F(BlockFallTest, HorizontalTwoCellBlocksFollowTheCaseTable) {
  for (const TwoCellCase& k : kHorizontal) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    engine::Audio::get().log().clear();
    auto block = drop(k.shape, k.mass, 3, k.fromRow);
    // The landing cells are the block's from the start of the fall; a sinking block
    // keeps the cells it had.
    const int startRow = k.landRow ? k.landRow : k.fromRow;
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, startRow}, {4, startRow}}));
    app().step(30);
    EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
    // The sprite of a lying pair is centred between its two cells, 40 px to the right of the first
    // column's centre. The same x holds for landing and sinking, since neither moves the block
    // sideways.
    const float x = DirectorUtils::getGameGridPoint(3, 1).x + 40;
    if (k.landRow == 0) {
      EXPECT_EQ(block->getParent(), nullptr);
      EXPECT_EQ(block->getPosition().x, x);
      EXPECT_EQ(block->getPosition().y, -80);
      EXPECT_FALSE(cellHolds(3, k.fromRow, block));
      EXPECT_FALSE(cellHolds(4, k.fromRow, block));
      // The block covers two columns but makes a single splash.
      EXPECT_EQ(audio().count(AudioCall::PlayEffect, "drop_water.mp3"), 1u);
      continue;
    }
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, k.landRow}, {4, k.landRow}}));
    EXPECT_EQ(block->getPosition().x, x);
    EXPECT_EQ(block->getPosition().y, DirectorUtils::getGameGridPoint(3, k.landRow).y);
    EXPECT_TRUE(cellHolds(3, k.landRow, block));
    EXPECT_TRUE(cellHolds(4, k.landRow, block));
    EXPECT_EQ(block->moveType, BlockMoveTypeEnum::Block_fall);
  }
}

// Column 4 has no cells, so the platform there competes with what column 3 offers. A platform at
// row 5 over ground of 2 rows gives max(6, 3), row 6; one at row 2 beside ground of 4 rows gives
// max(3, 5), row 5. Beside water it must stand above the surface to count: at row 4 over 2 rows of
// water it catches the block, at row 2 under 4 rows the block sinks.
TEST_F(BlockFallTest, APlatformOverTheEmptyColumnOfAPairCatchesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> terrain;  // column 3; column 4 has no cells
    int platformRow;
    int landRow;  // 0: sinks
  };
  const Case cases[] = {
      {"platform above the ground beside it", {"1a 1a 1a", "1a 1a 1a"}, 5, 6},
      {"platform below the ground beside it", {"1a 1a 1a", "1a 1a 1a", "1a 1a 1a", "1a 1a 1a"}, 2, 5},
      {"platform above the water beside it", {"1a 1a 1-W", "1a 1a 1-W"}, 4, 5},
      {"platform under the water's surface", {"1a 1a 1-W", "1a 1a 1-W", "1a 1a 1-W", "1a 1a 1-W"}, 2, 0},
      {"both columns without cells", {"1a 1a ."}, 5, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    registry().RoadOtherBlockTable.clear();
    addPulleyPlatform(4, k.platformRow);
    auto block = drop(Block_Parallelogram, Block_Stone_Mass, 3, 8);
    app().step(30);
    if (k.landRow == 0) {
      EXPECT_EQ(block->getParent(), nullptr);
      continue;
    }
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, k.landRow}, {4, k.landRow}}));
    EXPECT_TRUE(cellHolds(3, k.landRow, block));
    EXPECT_TRUE(cellHolds(4, k.landRow, block));
  }
}

// At rotation 90 both cells share column 3, and rc lists the upper one first. The lower cell finds
// the place and the upper follows one row above it, so a platform at row 4 puts the cells at rows
// 6 and 5.
TEST_F(BlockFallTest, UprightTwoCellBlocksSearchWithTheirLowerCell) {
  struct Case {
    const char* name;
    std::vector<std::string> terrain;
    int mass;
    int lowRow;  // 0: sinks
    int platformRow = 0;  // a pulley platform in column 3; 0: none
  };
  const Case cases[] = {
      {"on the ground", {"1a 1a 1a", "1a 1a 1a"}, Block_Stone_Mass, 3},
      {"column without cells", {"1a 1a ."}, Block_Stone_Mass, 1},
      {"into water", {"1a 1a 1-W", "1a 1a 1-W"}, Block_Stone_Mass, 0},
      {"platform over a column without cells", {"1a 1a ."}, Block_Stone_Mass, 5, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(k.terrain);
    registry().RoadOtherBlockTable.clear();
    if (k.platformRow) addPulleyPlatform(3, k.platformRow);
    auto block = drop(Block_Parallelogram, k.mass, 3, 8, 90);
    app().step(30);
    if (k.lowRow == 0) {
      EXPECT_EQ(block->getParent(), nullptr);
      // The centre of an upright pair lies 40 px above its lower cell, so -40 here is the same
      // depth as the -80 of a one-cell block.
      EXPECT_EQ(block->getPosition().y, -40);
      continue;
    }
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, k.lowRow + 1}, {3, k.lowRow}}));
    EXPECT_EQ(block->getPosition().y, DirectorUtils::getGameGridPoint(3, k.lowRow).y + 40);
    EXPECT_EQ(block->getPosition().x, DirectorUtils::getGameGridPoint(3, k.lowRow).x);
    EXPECT_TRUE(cellHolds(3, k.lowRow, block));
    EXPECT_TRUE(cellHolds(3, k.lowRow + 1, block));
  }
}

TEST_F(BlockFallTest, BothCellsPairedInMidAirSearchWithTheChosenCell) {
  // Two cloud halves hang in columns 3 and 4 at row 5, with nothing else in those
  // columns; the block completes both. The searched cell decides: an upper half stays
  // held, a lower half falls out of its pair to row 1.
  struct Case {
    const char* name;
    int shape;
    bool flipped;
    int rotation;
    bool stays;
  };
  const Case cases[] = {
      {"parallelogram searches with cell 2, its upper half", Block_Parallelogram, false, 0, true},
      {"flipped parallelogram searches with cell 1, its upper half", Block_Parallelogram, true, 0, true},
      {"big triangle at 0 searches with cell 1, a lower half", Block_Big_Triangle, false, 0, false},
      {"big triangle at 180 searches with cell 1, an upper half", Block_Big_Triangle, false, 180, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Columns 3 and 4 are left empty so that a block which is not held in row 5 has nothing to
    // stop it before row 1.
    setTerrain({"1a 1a . . 1a"});
    const std::vector<int> halves = LBlockNode::footprintGridType(k.shape, k.rotation, k.flipped);
    int column = 3;
    for (int half : halves) {
      // The halves pair up crosswise: Left_Up with Right_Down, and Right_Up with Left_Down. The
      // plain parallelogram's halves are Right_Up and Left_Down, so the hanging clouds must be
      // Left_Down and Right_Up, turned by 180 and 0.
      const int complement = half == Semi_Lattice_Left_Up     ? Semi_Lattice_Right_Down
                             : half == Semi_Lattice_Right_Down ? Semi_Lattice_Left_Up
                             : half == Semi_Lattice_Right_Up   ? Semi_Lattice_Left_Down
                                                               : Semi_Lattice_Right_Up;
      // Clouds are used because they stay where they are confirmed. Any falling material would
      // have dropped to the bottom row before the block arrives.
      drop(Block_Small_Triangle, Block_Cloud_Mass, column++, 5, triangleRotationFor(complement));
    }
    auto block = drop(k.shape, Block_Stone_Mass, 3, 5, k.rotation, k.flipped);
    EXPECT_EQ(block->GridType, halves);
    app().step(30);
    const int row = k.stays ? 5 : 1;
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, row}, {4, row}}));
    EXPECT_TRUE(cellHolds(3, row, block));
    EXPECT_TRUE(cellHolds(4, row, block));
  }
}

// ---- re-landing ---------------------------------------------------------------------------

TEST_F(BlockFallTest, ABlockWhoseSupportWasCrushedWaitsAFifthOfASecondThenFalls) {
  setTerrain({"1a 1a 1a", "1a 1a 1a"});
  auto lower = rest(Block_Square, Block_Mogu_Mass, 3, 3);
  auto upper = rest(Block_Square, Block_Stone_Mass, 3, 4);
  // The lower block must be out of the grid before the upper one is asked to land again, or the
  // search would find row 3 still taken.
  DirectorUtils::removeRoadGridSprite(lower);
  // The flag is what brings in the wait before the fall. The landing cell is reserved during the
  // wait too, as the next check shows.
  upper->isBurstMove = true;
  const float startY = upper->getPosition().y;
  upper->removeChainEndPosition();
  EXPECT_TRUE(cellHolds(3, 3, upper));
  // At 60 frames a second the wait is 12 frames, so the whole re-landing takes 12 + 30 = 42: the
  // steps below are 12, 1, 28 and 1. The block stands still up to frame 12, moves on frame 13 and
  // is done on frame 42.
  app().step(12);
  EXPECT_EQ(upper->getPosition().y, startY) << "still waiting";
  app().step(1);
  EXPECT_LT(upper->getPosition().y, startY);
  // Asked again while it moves, the re-landing leaves it alone.
  upper->removeChainEndPosition();
  // A second action would restart or double the fall, so the count must stay at one and the end
  // must still come on frame 42.
  EXPECT_EQ(upper->getNumberOfRunningActions(), 1u);
  app().step(28);
  EXPECT_EQ(upper->getNumberOfRunningActions(), 1u);
  app().step(1);
  EXPECT_EQ(upper->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(upper->getPosition().y, DirectorUtils::getGameGridPoint(3, 3).y);
  EXPECT_EQ(upper->rc, (std::vector<GridRC>{{3, 3}}));
  // Re-landed where it rests, it stays and keeps its support.
  upper->isBurstMove = false;
  upper->removeChainEndPosition();
  EXPECT_EQ(upper->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(upper->supportType, Block_Common_Mass);
  EXPECT_TRUE(cellHolds(3, 3, upper));
}

TEST_F(BlockFallTest, ABlockOverOneOnAPlatformRestsOnIt) {
  setTerrain({"1a 1a 1a", "1a 1a 1a", "1a 1a 1a"});
  addPulleyPlatform(3, 6);
  auto first = drop(Block_Square, Block_Stone_Mass, 3, 8);
  app().step(30);
  EXPECT_EQ(first->rc, (std::vector<GridRC>{{3, 7}}));
  // A block on a platform gets no support mark, yet it still stops the one above: the platform at
  // row 6 puts the first at row 7 and the second at row 8.
  auto second = drop(Block_Square, Block_Stone_Mass, 3, 9);
  app().step(30);
  EXPECT_EQ(second->rc, (std::vector<GridRC>{{3, 8}}));
  EXPECT_TRUE(cellHolds(3, 8, second));
}

TEST_F(BlockFallTest, ReLandingSkipsStaticBlocksAndWaterLeverAndPulleyCells) {
  setTerrain({"1a 1a 1a 1a 1a 1a", "1a 1a 1a 1a 1a 1a"});
  int column = 2;
  for (int mass : {Block_Water_Mass, Block_Lever_Mass, Block_Pulley_Mass, Block_Common_Mass}) {
    SCOPED_TRACE(mass);
    gridInfo info;
    info.BlockMassType = mass;
    // Fall-kind cells hanging at row 5, as a risen tide leaves its water.
    info.moveType = mass == Block_Common_Mass ? BlockMoveTypeEnum::Block_Static : BlockMoveTypeEnum::Block_fall;
    // The record has to be in the grid before the block is created, because a cell block registers
    // itself in an existing record and makes none of its own. Row 5 hangs above two rows of
    // ground, so a cell that was not skipped would fall and change its rc.
    registry().RoadGridTable[column][5] = RoadGridCell(info);
    auto cellBlock = LBlockGrid::create({column, 5, info});
    addToField(cellBlock);
    cellBlock->removeChainEndPosition();
    EXPECT_EQ(cellBlock->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(cellBlock->rc, (std::vector<GridRC>{{column, 5}}));
    ++column;
  }
}

// ---- device moves -------------------------------------------------------------------------

TEST_F(BlockFallTest, MoveGridShiftsARowAndReservesTheCellsWhenTheMoveStarts) {
  setTerrain({"1a 1a 1a 1a", "1a 1a 1a 1a", "1a 1a 1a 1a"});
  auto block = rest(Block_Parallelogram, Block_Stone_Mass, 3, 4);
  ASSERT_EQ(block->rc, (std::vector<GridRC>{{3, 4}, {4, 4}}));
  // The return value reports that the move was made. rc and the grid change within the call, and
  // the sprite then needs 30 frames to catch up.
  EXPECT_TRUE(block->moveGrid(1, true));
  EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, 5}, {4, 5}}));
  for (int r : {3, 4}) {
    EXPECT_EQ(cell(r, 4), nullptr) << r << " left at once";
    EXPECT_TRUE(cellHolds(r, 5, block)) << r << " taken from the start of the move";
  }
  app().step(29);
  EXPECT_GT(block->getNumberOfRunningActions(), 0u);
  app().step(1);
  EXPECT_TRUE(cellHolds(3, 5, block));
  EXPECT_TRUE(cellHolds(4, 5, block));
  EXPECT_EQ(block->getPosition().x, DirectorUtils::getGameGridPoint(3, 5).x + 40);
  EXPECT_EQ(block->getPosition().y, DirectorUtils::getGameGridPoint(3, 5).y);
  // No landing feedback and no support mark come with a device move.
  EXPECT_EQ(audio().count(AudioCall::PlayEffect), 0u);

  // Down again, an upright block goes to its lower cell plus 40 px.
  auto upright = rest(Block_Big_Triangle, Block_Stone_Mass, 6, 5, 90);
  // Column 6 lies outside the four columns of terrain, so nothing stands in the way at row 3.
  // Moving down by one makes the new lower cell overlap none of the old ones, while the new upper
  // cell is the old lower one; the block must still hold it after the old cells are given up.
  ASSERT_EQ(upright->rc, (std::vector<GridRC>{{6, 5}, {6, 4}}));
  upright->moveGrid(1, false);
  app().step(30);
  EXPECT_EQ(upright->rc, (std::vector<GridRC>{{6, 4}, {6, 3}}));
  EXPECT_EQ(upright->getPosition().y, DirectorUtils::getGameGridPoint(6, 3).y + 40);
  EXPECT_TRUE(cellHolds(6, 3, upright));
}

TEST_F(BlockFallTest, ALeverArmCellMovingUpLeavesAPlaceholder) {
  for (bool up : {true, false}) {
    SCOPED_TRACE(up);
    setTerrain({"1a 1a 1a 1a 1a"});
    gridInfo info;
    info.BlockMassType = Block_Lever_Mass;
    // The arm hangs at row 3, over one row of ground, so that it has free cells both above and
    // below to move to.
    registry().RoadGridTable[5][3] = RoadGridCell(info);
    auto arm = LBlockGrid::create({5, 3, info});
    addToField(arm);
    arm->LeverMoveGrid(1, up);
    const int row = up ? 4 : 2;
    EXPECT_EQ(arm->rc, (std::vector<GridRC>{{5, row}}));
    const RoadGridCell* left = cell(5, 3);
    // Moving up leaves a record with a full shape and common mass but no block in it, marked by
    // AdditionalGridType. Moving down erases the record instead, so code that reads the cell must
    // expect an occupied shape with an empty GridSprite in one case and null in the other.
    if (up) {
      ASSERT_NE(left, nullptr);
      EXPECT_EQ(left->AdditionalGridType, std::optional<int>(Lever_Full_Lattice));
      EXPECT_EQ(left->GridType, Full_Lattice);
      EXPECT_EQ(left->BlockMassType, Block_Common_Mass);
      EXPECT_TRUE(left->GridSprite.empty());
    } else {
      EXPECT_EQ(left, nullptr);
    }
    app().step(30);
    EXPECT_TRUE(cellHolds(5, row, arm));
    EXPECT_EQ(arm->getPosition().y, DirectorUtils::getGameGridPoint(5, row).y);
  }
  // The placeholder replaces what the cell held and makes a missing column.
  for (GridRC at : {GridRC{2, 1}, GridRC{30, 4}}) {
    // The two places cover both branches: (2, 1) is a terrain cell whose block must disappear from
    // the record, and column 30 is not in the table at all.
    createLeverGrid(at.r, at.c);
    const RoadGridCell* placeholder = cell(at.r, at.c);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->AdditionalGridType, std::optional<int>(Lever_Full_Lattice));
    EXPECT_EQ(placeholder->BlockType, Block_Square);
    EXPECT_EQ(placeholder->blockPicName, "");
    EXPECT_TRUE(placeholder->GridSprite.empty());
  }
}

}  // namespace
