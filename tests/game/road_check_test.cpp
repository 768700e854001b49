// The road check on small terrains: surfaces chosen per column, the meeting of their
// walking edges, the route it collects, its turning points and the clearance.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/TestRoadLineLayer.h"
#include "support/GameFixture.h"

using namespace BlockMassTypeEnum;
using engine::Vec2;

namespace {

// Rows top first, 16 columns; each row's columns given by override, "." elsewhere, and
// row 1 (the last) the floor under every column unless overridden.
using Rows = std::map<int, std::map<int, std::string>>;  // row -> column -> code

std::vector<std::string> terrain(const Rows& cells, int topRow) {
  std::vector<std::string> out;
  for (int c = topRow; c >= 1; --c) {
    std::string line;
    for (int r = 1; r <= 16; ++r) {
      std::string code = ".";
      auto row = cells.find(c);
      if (row != cells.end()) {
        auto it = row->second.find(r);
        if (it != row->second.end()) code = it->second;
      }
      line += (r > 1 ? " " : "") + code;
    }
    out.push_back(line);
  }
  return out;
}

// Flat ground on row 2 from column 1 to 16, over a floor on row 1.
Rows flatGround() {
  Rows rows;
  for (int r = 1; r <= 16; ++r) {
    rows[1][r] = "1a";
    rows[2][r] = "1a";
  }
  return rows;
}

// The top-left corner of a cell: where the walker enters a flat cell.
Vec2 topLeft(int r, int c) { return {float(r * 80 - 80 + 27), float(c * 80 + 15)}; }

}  // namespace

class RoadCheckTest : public GameFixture {
 protected:
  void setMass(int r, int c, int mass) { registry().RoadGridTable[r][c].BlockMassType = mass; }
};

TEST_F(RoadCheckTest, NoLevelLeavesTheRouteAlone) {
  registry().RoadGridTable.clear();
  master().AllGameRoadTabel = {Vec2{1, 2}};
  EXPECT_FALSE(master().CheckThroughRoad());
  ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
  EXPECT_EQ(master().AllGameRoadTabel[0].x, 1);
}

struct RoadCase {
  const char* name;
  Rows cells;
  int topRow;
  bool complete;
};

TEST_F(RoadCheckTest, SurfacesMeetOrBreakTheRoad) {
  auto with = [](std::map<int, std::map<int, std::string>> changes) {
    Rows rows = flatGround();
    for (auto& [c, cols] : changes)
      for (auto& [r, code] : cols) rows[c][r] = code;
    return rows;
  };
  const std::vector<RoadCase> cases = {
      {"flat full cells", flatGround(), 4, true},
      {"a gap in column 8", with({{1, {{8, "."}}}, {2, {{8, "."}}}}), 4, false},
      {"a full cell one row up", with({{3, {{8, "1a"}}}}), 4, false},
      // Up a lower-right ramp onto row 3, along it, and down a lower-left ramp.
      {"ramps up and down",
       with({{3, {{6, "4a"}, {7, "1a"}, {8, "1a"}, {9, "2a"}}}}), 4, true},
      // Two rows up at once, even over a ramp, is too steep.
      {"a step of two rows",
       with({{3, {{6, "1a"}, {7, "1a"}}}, {4, {{6, "4a"}, {7, "1a"}}}}), 5, false},
      {"a lower-left half going up", with({{3, {{6, "2a"}}}}), 4, false},
      {"upper halves are flat", with({{2, {{5, "3a"}, {9, "5a"}}}}), 4, true},
      // Three rows up with two free rows under it: walked beneath.
      {"a high overhang", with({{5, {{8, "1a"}}}}), 6, true},
      // Two rows up with one free row under it: taken as the surface.
      {"a low overhang", with({{4, {{8, "1a"}}}}), 6, false},
      // An empty start column: the walk begins in column 3.
      {"an empty start column", with({{1, {{2, "."}}}, {2, {{2, "."}}}}), 4, true},
      // Columns right of the end column do not matter.
      {"a gap after the end", with({{1, {{16, "."}}}, {2, {{16, "."}}}}), 4, true},
  };
  for (const RoadCase& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(terrain(k.cells, k.topRow));
    EXPECT_EQ(master().CheckThroughRoad(), k.complete);
  }
}

TEST_F(RoadCheckTest, WaterAndVineSurfacesBreakTheRoadExceptInTheFirstColumn) {
  for (int mass : {Block_Water_Mass, Block_rattan_Mass}) {
    SCOPED_TRACE(mass);
    setTerrain(terrain(flatGround(), 3));
    setMass(9, 2, mass);
    EXPECT_FALSE(master().CheckThroughRoad());
    // Broken on entering column 9: start point and columns 3 to 8.
    EXPECT_EQ(master().AllGameRoadTabel.size(), 7u);
    setMass(9, 2, Block_Common_Mass);
    setMass(2, 2, mass);
    EXPECT_TRUE(master().CheckThroughRoad());
  }
}

TEST_F(RoadCheckTest, APairedCellIsAFullSurface) {
  Rows rows = flatGround();
  rows[2].erase(8);
  setTerrain(terrain(rows, 3));
  // A lower-left half alone is a ramp down: it leaves at its bottom-right corner, under
  // the top of the next column.
  auto lower = makeBlock(BlockTypeEnum::Block_Small_Triangle);
  lower->setBlockRotation(90);
  ASSERT_TRUE(landAt(lower, 8, 2));
  ASSERT_EQ(cell(8, 2)->GridType, GridTypeEnum::Semi_Lattice_Left_Up);
  EXPECT_FALSE(master().CheckThroughRoad());
  // Its complementary upper half makes the cell a pair, walked like a full cell.
  auto upper = makeBlock(BlockTypeEnum::Block_Small_Triangle);
  upper->setBlockRotation(270);
  ASSERT_TRUE(landAt(upper, 8, 2));
  ASSERT_EQ(cell(8, 2)->GridSprite.size(), 2u);
  EXPECT_EQ(cell(8, 2)->GridType, GridTypeEnum::Full_Lattice);
  EXPECT_TRUE(master().CheckThroughRoad());
  EXPECT_EQ(master().AllGameRoadTabel[6].x, topLeft(8, 2).x);
  EXPECT_EQ(master().AllGameRoadTabel[6].y, topLeft(8, 2).y);
}

TEST_F(RoadCheckTest, FlatRouteAndItsTurningPoints) {
  auto overlay = TestRoadLineLayer::create();
  registry().testRoadLineLayer = overlay;
  setTerrain(terrain(flatGround(), 3));
  ASSERT_TRUE(master().CheckThroughRoad());
  const auto& route = master().AllGameRoadTabel;
  ASSERT_EQ(route.size(), 15u);
  EXPECT_EQ(route.front().x, 107);
  EXPECT_EQ(route.front().y, 175);
  for (int r = 3; r <= 15; ++r) {
    EXPECT_EQ(route[r - 2].x, topLeft(r, 2).x);
    EXPECT_EQ(route[r - 2].y, topLeft(r, 2).y);
  }
  EXPECT_EQ(route.back().x, 1227);
  EXPECT_EQ(route.back().y, 175);
  // The overlay got the route before its end point.
  ASSERT_TRUE(overlay->roadTabel.has_value());
  EXPECT_EQ(overlay->roadTabel->size(), 14u);

  master().sortOutRoadTabel();
  ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
  EXPECT_EQ(master().AllGameRoadTabel[0].x, 1227);
}

TEST_F(RoadCheckTest, RampRouteTurnsAtTheFootAndTopOfEachRamp) {
  Rows rows = flatGround();
  rows[3][6] = "4a";
  rows[3][7] = "1a";
  rows[3][8] = "2a";
  setTerrain(terrain(rows, 4));
  ASSERT_TRUE(master().CheckThroughRoad());
  const auto& route = master().AllGameRoadTabel;
  ASSERT_EQ(route.size(), 15u);
  // Entering the lower-right ramp at its bottom-left corner, then the top of column 7.
  EXPECT_EQ(route[4].x, topLeft(6, 2).x);  // column 6, y of row 2's top
  EXPECT_EQ(route[4].y, 175);
  EXPECT_EQ(route[5].x, topLeft(7, 3).x);
  EXPECT_EQ(route[5].y, 255);
  EXPECT_EQ(route[6].y, 255);  // column 8's lower-left half entered at its top-left
  EXPECT_EQ(route[7].y, 175);  // column 9 back on row 2

  master().sortOutRoadTabel();
  const std::vector<Vec2> turns = {topLeft(6, 2), topLeft(7, 3), topLeft(8, 3), topLeft(9, 2),
                                   Vec2{1227, 175}};
  const auto& reduced = master().AllGameRoadTabel;
  ASSERT_EQ(reduced.size(), turns.size());
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reduced[i].x, turns[i].x);
    EXPECT_EQ(reduced[i].y, turns[i].y);
  }
}

TEST_F(RoadCheckTest, AFailedCheckKeepsThePartialRouteAndLeavesTheOverlayAlone) {
  auto overlay = TestRoadLineLayer::create();
  registry().testRoadLineLayer = overlay;
  Rows rows = flatGround();
  rows[1][6] = ".";
  rows[2][6] = ".";
  setTerrain(terrain(rows, 3));
  master().AllGameRoadTabel = {Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0},
                               Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}};
  EXPECT_FALSE(master().CheckThroughRoad());
  // Start point, columns 3 to 5.
  ASSERT_EQ(master().AllGameRoadTabel.size(), 4u);
  EXPECT_EQ(master().AllGameRoadTabel[3].x, topLeft(5, 2).x);
  EXPECT_FALSE(overlay->roadTabel.has_value());
}

TEST_F(RoadCheckTest, ClearanceStopsTouchAndTheTickAndReducesTheRoute) {
  setTerrain(terrain(flatGround(), 3));
  auto& sched = engine::Director::get().scheduler();
  master().updateState();
  const engine::TimerId tick = registry().gameMasterScheduleID;
  ASSERT_NE(tick, 0u);
  // A drop was made: the tick's next step finds nothing to do and tests the road.
  master().m_isTouchEnable = false;
  master().m_isAnimationing = true;
  app().step(7);
  EXPECT_TRUE(master().AllGameRoadPass);
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_FALSE(sched.isScheduled(tick));
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
  ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
  EXPECT_EQ(master().AllGameRoadTabel[0].x, 1227);

  // No tick runs any more: a stone laid on a cloud stays uncrushed however long it waits.
  auto cloud = makeBlock(BlockTypeEnum::Block_Square, "cloud", Block_Cloud_Mass);
  auto stone = makeBlock(BlockTypeEnum::Block_Square);
  ASSERT_TRUE(landAt(cloud, 5, 3));
  ASSERT_TRUE(landAt(stone, 5, 4));
  master().m_isAnimationing = false;
  app().step(60);
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 2);
  EXPECT_EQ(cell(5, 3)->GridSprite.front(), cloud);

  // A second clearance changes nothing.
  master().Gameclearance();
  ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
  EXPECT_EQ(master().AllGameRoadTabel[0].x, 1227);
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
}
