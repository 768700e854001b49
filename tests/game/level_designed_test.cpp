// The terrain designed for the levels whose columns were left open: each one is broken
// at the start and becomes a road once its intended blocks lie in place, within the
// level's allowance of bag blocks.
//
// The walk below states the walker's rule for the top surfaces of the columns (each pair
// of neighbours at most one row apart, the leaving edge meeting the entering edge, no
// water or vine under the feet); the play rules own the real road test, and the level
// build tests prove these levels again through it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameData/LevelCatalogue.h"
#include "GameData/LevelCellCode.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace GridTypeEnum;

struct Surface {
  int row;
  int type;
};

// Row of the column's surface: its top cell, or, three or more rows away from the last
// surface, the cell below the first gap of two or more free rows.
int surfaceRow(const GridInfoColumn& column, std::optional<Surface> previous) {
  const int top = column.rbegin()->first;
  if (!previous || std::abs(top - previous->row) <= 2) return top;
  int above = top;
  for (auto it = std::next(column.rbegin()); it != column.rend(); ++it) {
    if (above - it->first > 2) return it->first;
    above = it->first;
  }
  return top;
}

bool roadComplete(const GridInfoMap& grid) {
  std::optional<Surface> previous;
  for (int r = 2; r <= 15; ++r) {
    auto column = grid.find(r);
    if (column == grid.end() || column->second.empty()) return false;
    const int row = surfaceRow(column->second, previous);
    const gridInfo& cell = column->second.at(row);
    if (previous) {
      if (std::abs(row - previous->row) > 1) return false;
      if (cell.BlockMassType == BlockMassTypeEnum::Block_Water_Mass ||
          cell.BlockMassType == BlockMassTypeEnum::Block_rattan_Mass)
        return false;
      // Heights of the edges, in rows: a lower-left half is left at its bottom, a
      // lower-right half entered at its bottom; every other cell at its top.
      const int leaving = previous->type == Semi_Lattice_Left_Up ? previous->row - 1 : previous->row;
      const int entering = cell.GridType == Semi_Lattice_Right_Up ? row - 1 : row;
      if (leaving != entering) return false;
    }
    previous = Surface{row, cell.GridType};
  }
  return true;
}

struct Placed {
  GridRC rc;
  const char* code;
};

void place(GridInfoMap& grid, const std::vector<Placed>& cells) {
  for (const Placed& p : cells) {
    gridInfo cell;
    ASSERT_TRUE(decodeCellCode(p.code, cell)) << p.code;
    grid[p.rc.r][p.rc.c] = cell;
  }
}

struct DesignCase {
  const char* key;
  // The field as play starts it: start blocks come to rest, springs, tide and pulley
  // stand where the level start leaves them.
  std::vector<Placed> atStart;
  // What the play of the level changes before the road closes, besides the blocks.
  std::vector<Placed> inPlay;
  // The player's blocks, each resting on what lies below it (or floating on water).
  std::vector<Placed> blocks;
  int allowance;
};

std::vector<Placed> waterRow(int row, int first, int last) {
  std::vector<Placed> out;
  for (int c = first; c <= last; ++c) out.push_back({{c, row}, "1-W"});
  return out;
}

int allowanceOf(int scene, int lvl) { return *getPerfectNum(getLevelNum(scene, lvl)); }

TEST(LevelDesigned, EachDesignIsBrokenAtTheStartAndPassableWithinItsAllowance) {
  const DesignCase cases[] = {
      // Level 1-1 with the blocks its tutorial lays: a check of the walk itself.
      {"1_1", {}, {}, {{{6, 2}, "1n"}, {{9, 3}, "4n"}, {{11, 3}, "2n"}}, allowanceOf(1, 1)},
      {"1_4", {}, {}, {{{7, 3}, "2n"}, {{8, 2}, "1n"}, {{9, 2}, "1n"}}, allowanceOf(1, 4)},
      {"2_2", {}, {}, {{{7, 2}, "1n"}, {{8, 2}, "1n"}, {{9, 2}, "1n"}}, allowanceOf(2, 2)},
      // The tide stands at row 4 when the road closes, the floating blocks with it.
      {"2_3", {}, waterRow(4, 5, 12), {{{7, 5}, "1n"}, {{10, 5}, "1n"}}, allowanceOf(2, 3)},
      {"4_1",
       {{{7, 1}, "1-P"}, {{7, 2}, "1-P"}, {{8, 1}, "1-P"}, {{8, 2}, "1-P"}, {{9, 1}, "1-P"}, {{9, 2}, "1-P"},
        {{7, 3}, "1n"}, {{7, 4}, "1n"}, {{8, 3}, "1n"}, {{8, 4}, "1n"}, {{9, 3}, "1n"}, {{9, 4}, "1n"}},
       {},
       {{{6, 3}, "1n"}, {{6, 4}, "1n"}, {{10, 4}, "2n"}},
       allowanceOf(4, 1)},
      // The start blocks pull the right platform down one row before the first touch.
      {"4_3", {{{10, 3}, "1n"}, {{11, 3}, "1n"}}, {}, {{{8, 3}, "1n"}, {{9, 3}, "1n"}}, allowanceOf(4, 3)},
      {"6_4",
       {},
       {},
       {{{8, 2}, "1n"}, {{8, 3}, "1n"}, {{9, 2}, "1n"}, {{9, 3}, "1n"}, {{12, 2}, "1n"}, {{13, 2}, "1n"}},
       allowanceOf(6, 4)},
      // Seven blocks are found in this level; two fill the gaps of the given columns.
      {"500_2", {}, {}, {{{4, 3}, "1n"}, {{6, 3}, "1n"}, {{9, 3}, "1n"}, {{9, 4}, "1n"}, {{12, 3}, "1n"}}, 7},
  };
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(c.key);
    GridInfoMap grid = returnLevelTable(c.key)->GameGridPoint;
    place(grid, c.atStart);
    EXPECT_FALSE(roadComplete(grid)) << "the road is complete before the player acts";
    place(grid, c.inPlay);
    // Blocks are laid in order, each on the ground, the water or an earlier block.
    for (const Placed& block : c.blocks) {
      auto column = grid.find(block.rc.r);
      EXPECT_FALSE(column != grid.end() && column->second.count(block.rc.c)) << "cell taken";
      const bool onGround = block.rc.c == 1 || (column != grid.end() && column->second.count(block.rc.c - 1));
      EXPECT_TRUE(onGround) << "block at (" << block.rc.r << ", " << block.rc.c << ") rests on nothing";
      place(grid, {block});
    }
    EXPECT_TRUE(roadComplete(grid));
    EXPECT_LE(static_cast<int>(c.blocks.size()), c.allowance);
  }
}

// Level 1000-2's designed platforms: once both switches have moved them, with the bought
// blocks that fired them, they carry the road.
TEST(LevelDesigned, TheCemeteryPlatformsCarryTheRoadOnceBothSwitchesHaveMoved) {
  const LevelRecord& record = *returnLevelTable("1000_2");
  GridInfoMap special = record.SpecialGird;
  gridInfo bought;
  ASSERT_TRUE(decodeCellCode("1n", bought));
  bought.BlockMassType = BlockMassTypeEnum::Block_Special_Mass;
  auto withSpecial = [&](const GridInfoMap& cells) {
    GridInfoMap grid = record.GameGridPoint;
    for (const auto& [column, rows] : cells) {
      for (const auto& [row, cell] : rows) grid[column][row] = cell;
    }
    return grid;
  };
  EXPECT_FALSE(roadComplete(withSpecial(special)));
  // The first switch: its control cells filled, the platform loses its bottom row and
  // sinks with what stands on it.
  const JiguanInfo& down = record.SpecialotherGrid.at(1);
  for (GridRC rc : down.controlGird) special[rc.r][rc.c] = bought;
  for (GridRC rc : down.effectGird) {
    GridInfoColumn lowered;
    for (const auto& [row, cell] : special[rc.r]) {
      if (row != rc.c) lowered[row - 1] = cell;
    }
    special[rc.r] = lowered;
  }
  EXPECT_FALSE(roadComplete(withSpecial(special)));
  // The second switch: its control square filled, what stands in the growing row rises
  // and stone floor fills the row.
  const JiguanInfo& up = record.SpecialotherGrid.at(2);
  for (GridRC rc : up.controlGird) special[rc.r][rc.c] = bought;
  gridInfo floor;
  ASSERT_TRUE(decodeCellCode("1dS", floor));
  for (GridRC rc : up.effectGird) {
    GridInfoColumn raised;
    for (const auto& [row, cell] : special[rc.r]) raised[row + 1] = cell;
    raised[rc.c] = floor;
    special[rc.r] = raised;
  }
  EXPECT_TRUE(roadComplete(withSpecial(special)));
}

// The walk agrees with the levels given whole: a level that needs nothing is none.
TEST(LevelDesigned, NoGivenLevelIsARoadBeforeThePlayerActs) {
  for (const std::string& key : levelCatalogueKeys()) {
    EXPECT_FALSE(roadComplete(returnLevelTable(key)->GameGridPoint)) << key;
  }
}

}  // namespace
