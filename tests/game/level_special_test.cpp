// The special-scene parts of the level records: cemetery platforms and switches,
// Christmas gift switches.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameData/LevelCatalogue.h"
#include "GameData/LevelCellCode.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace SpecialJiGuanType;

// Checks the special-scene data of the level records, which are looked up by keys such as
// "1000_2", against tables written out by hand. Each test gets its record through level(), which
// throws for an unknown key so that the test fails there instead of going on with a null record.
// Grids are sparse maps from column to row to cell, and cellAt() answers null for a free position.
// Cells are compared either field by field or through their short text code from encodeCellCode().
// The tests share no changing state and can run in any order.
const LevelRecord& level(const std::string& key) {
  const LevelRecord* record = returnLevelTable(key);
  if (!record) throw std::runtime_error("no level " + key);
  return *record;
}

// GridRC's r picks the column and c the row within it, so {6, 5} is the fifth cell up in column 6.
// A column without cells may be absent from the map altogether, so both lookups use find and
// either miss gives null.
const gridInfo* cellAt(const GridInfoMap& grid, GridRC rc) {
  auto column = grid.find(rc.r);
  if (column == grid.end()) return nullptr;
  auto cell = column->second.find(rc.c);
  return cell == column->second.end() ? nullptr : &cell->second;
}

TEST(LevelSwitches, SwitchEntriesOfTheCemetery) {
  struct Case {
    const char* key;
    // The key of the switch in SpecialotherGrid, counted from 1.
    int entry;
    int type;
    std::vector<GridRC> control;
    std::vector<GridRC> effect;
    // Optional because the record tells "not given" from false: the switch of 1000_3 leaves the
    // field unset, and a plain false there would fail the comparison.
    std::optional<bool> istrigger;
  };
  const Case cases[] = {
      {"1000_1", 1, ControlOther_Move_Up, {{3, 2}}, {{6, 2}, {7, 2}}, false},
      {"1000_1", 2, ControlOther_Move_Down, {{10, 2}}, {{13, 2}, {14, 2}}, false},
      {"1000_2", 1, ControlSelf_Move_Down_Rect, {{5, 4}, {6, 4}}, {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, false},
      {"1000_2", 2, ControlSelf_Move_Up_Rect, {{12, 1}, {13, 1}, {12, 2}, {13, 2}}, {{11, 1}, {12, 1}, {13, 1}, {14, 1}}, false},
      {"1000_3", 1, ControlSelfDown_AndOther_Move_Up, {{6, 1}}, {{9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " switch " + std::to_string(c.entry));
    const JiguanInfo& entry = level(c.key).SpecialotherGrid.at(c.entry);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.controlGird, c.control);
    EXPECT_EQ(entry.effectGird, c.effect);
    EXPECT_TRUE(entry.lasteffectGird.empty());
    EXPECT_EQ(entry.istrigger, c.istrigger);
  }
  // The table visits only the entries it names, so the sizes are needed to catch an extra switch
  // in a record.
  EXPECT_EQ(level("1000_1").SpecialotherGrid.size(), 2u);
  EXPECT_EQ(level("1000_2").SpecialotherGrid.size(), 2u);
  EXPECT_EQ(level("1000_3").SpecialotherGrid.size(), 1u);
  // curHight and curHeight are two separate fields with different values, 3 and 0; mixing them up
  // in the record fails here.
  const JiguanInfo& seeSaw = level("1000_3").SpecialotherGrid.at(1);
  EXPECT_EQ(seeSaw.curHight, std::optional<int>(3));
  EXPECT_EQ(seeSaw.curHeight, std::optional<int>(0));
}

// 1000_3 is left out because its control cell {6, 1} is filled: it is the lowest cell of the
// platform in column 6. The cells checked here must be free in both grids, since a cell in either
// one would occupy the position.
TEST(LevelSwitches, ControlCellsOfFilledSwitchesStartEmpty) {
  for (const std::string key : {"1000_1", "1000_2"}) {
    for (const auto& [k, entry] : level(key).SpecialotherGrid) {
      for (GridRC rc : entry.controlGird) {
        SCOPED_TRACE(key + " (" + std::to_string(rc.r) + ", " + std::to_string(rc.c) + ")");
        EXPECT_EQ(cellAt(level(key).GameGridPoint, rc), nullptr);
        EXPECT_EQ(cellAt(level(key).SpecialGird, rc), nullptr);
      }
    }
  }
}

TEST(LevelSpecialCells, EveryPlatformCellIsMarkedSpecialAndOnlyTheSeeSawHasAControlBlock) {
  // Control blocks are collected over the whole catalogue and compared after the loops, so a
  // second one anywhere breaks the count even if the expected one is in place.
  std::vector<std::pair<std::string, GridRC>> controls;
  for (const std::string& key : levelCatalogueKeys()) {
    for (const auto& [column, rows] : level(key).SpecialGird) {
      for (const auto& [row, cell] : rows) {
        // Compared as an optional: a cell that leaves the flag unset fails just like one that sets
        // it to false.
        EXPECT_EQ(cell.isSpeical, std::optional<bool>(true)) << key;
        EXPECT_TRUE(cell.BlockMassType == BlockMassTypeEnum::Block_Stone_Mass ||
                    cell.BlockMassType == BlockMassTypeEnum::Block_Common_Mass);
        // An unset isControl counts as no control block.
        if (cell.isControl.value_or(false)) controls.push_back({key, {column, row}});
      }
    }
  }
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].first, "1000_3");
  EXPECT_EQ(controls[0].second, (GridRC{6, 5}));
}

TEST(LevelSpecialCells, SinkingPlatformsAreStoneAndTheRisingMoundCommon) {
  const GridInfoMap& wall = level("1000_3").SpecialGird;
  for (int row = 1; row <= 5; ++row) {
    ASSERT_NE(cellAt(wall, {6, row}), nullptr) << row;
    EXPECT_EQ(cellAt(wall, {6, row})->BlockMassType, BlockMassTypeEnum::Block_Stone_Mass);
    // Column 6 changes its picture between rows 2 and 3; the same split shows in the codes below,
    // "1nSx" for rows 1 and 2 and "1dSx" from row 3.
    EXPECT_EQ(cellAt(wall, {6, row})->blockPicName, row <= 2 ? "square_none.png" : "square_floor1000.png");
  }
  int mound = 0;
  for (int column = 9; column <= 13; ++column) {
    // at() throws when a column is missing, so a gap in the mound fails the test rather than
    // merely lowering the count.
    for (const auto& [row, cell] : wall.at(column)) {
      EXPECT_EQ(cell.BlockMassType, BlockMassTypeEnum::Block_Common_Mass);
      ++mound;
    }
  }
  // The columns hold 1, 2, 3, 2 and 1 cells. With the five cells of column 6 this makes the 14
  // that the tally of 1000_3 expects.
  EXPECT_EQ(mound, 9);
  EXPECT_EQ(encodeCellCode(*cellAt(wall, {9, 1})), "4dx");
  EXPECT_EQ(encodeCellCode(*cellAt(wall, {13, 1})), "2dx");
  EXPECT_EQ(encodeCellCode(*cellAt(wall, {11, 3})), "1dx");

  // 1000-2: the sinking platform spans columns 3 to 8, stone throughout, and every one of
  // its switch's effect cells holds one of its bottom cells.
  const LevelRecord& record = level("1000_2");
  const GridInfoMap& platform = record.SpecialGird;
  EXPECT_EQ(encodeCellCode(*cellAt(platform, {3, 4})), "4dSx");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(encodeCellCode(*cellAt(platform, {3, row})), "1dSx");
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(encodeCellCode(*cellAt(platform, {4, row})), "1dSx");
  for (int column = 3; column <= 8; ++column) {
    for (const auto& [row, cell] : platform.at(column)) {
      EXPECT_LT(cell.BlockMassType, 100) << column << "," << row;
    }
  }
  for (GridRC rc : record.SpecialotherGrid.at(1).effectGird) EXPECT_NE(cellAt(platform, rc), nullptr) << rc.r;
  // The control cells of the sinking platform lie on it.
  for (GridRC rc : record.SpecialotherGrid.at(1).controlGird) {
    // The cell one row below each control cell must be filled: control cell {5, 4} needs {5, 3}.
    // The control cells themselves are free in this grid, as the switch test checks, so together
    // they place the control area directly on the platform's surface.
    EXPECT_NE(cellAt(platform, {rc.r, rc.c - 1}), nullptr) << rc.r;
  }
}

// Counts, code tallies and the cells the level descriptions name, independent of the
// grids; for 1000-2 they cover the given columns 3 and 4 only ("." for a free position).
TEST(LevelSpecialCells, TalliesAndNamedCellsOfTheGivenColumns) {
  struct Case {
    const char* key;
    // Both ends are included. For 1000_3 the range takes in every special cell, for 1000_2 it
    // stops before columns 5 to 8 of the platform.
    int firstColumn, lastColumn;
    int cells;
    // Codes with their counts in the string order of std::map, where capitals sort before small
    // letters: "1dSx", "1dSxk", "1dx". The counts add up to cells, as in 7 + 1 = 8 for 1000_2.
    const char* tally;
    // Besides filled cells the list names the free position above each column's top, which pins
    // the column's height: {6, 5} is filled and {6, 6} is ".".
    std::vector<std::pair<GridRC, const char*>> named;
  };
  const Case cases[] = {
      {"1000_2", 3, 4, 8, "1dSx:7 4dSx:1",
       {{{3, 1}, "1dSx"}, {{3, 2}, "1dSx"}, {{3, 3}, "1dSx"}, {{3, 4}, "4dSx"}, {{3, 5}, "."},
        {{4, 1}, "1dSx"}, {{4, 2}, "1dSx"}, {{4, 3}, "1dSx"}, {{4, 4}, "1dSx"}, {{4, 5}, "."}}},
      {"1000_3", 1, 16, 14, "1dSx:2 1dSxk:1 1dx:7 1nSx:2 2dx:1 4dx:1",
       {{{6, 1}, "1nSx"}, {{6, 2}, "1nSx"}, {{6, 3}, "1dSx"}, {{6, 4}, "1dSx"}, {{6, 5}, "1dSxk"}, {{6, 6}, "."},
        {{9, 1}, "4dx"}, {{9, 2}, "."}, {{10, 1}, "1dx"}, {{10, 2}, "1dx"}, {{10, 3}, "."},
        {{11, 1}, "1dx"}, {{11, 2}, "1dx"}, {{11, 3}, "1dx"}, {{11, 4}, "."},
        {{12, 1}, "1dx"}, {{12, 2}, "1dx"}, {{12, 3}, "."}, {{13, 1}, "2dx"}, {{13, 2}, "."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const GridInfoMap& special = level(c.key).SpecialGird;
    int cells = 0;
    std::map<std::string, int> counts;
    for (const auto& [column, rows] : special) {
      if (column < c.firstColumn || column > c.lastColumn) continue;
      for (const auto& [row, cell] : rows) {
        ++cells;
        counts[encodeCellCode(cell)]++;
      }
    }
    std::string tally;
    // The separator is put before each code but the first, so the text has no blank at either end
    // and can be compared whole.
    for (const auto& [code, n] : counts) tally += (tally.empty() ? "" : " ") + code + ":" + std::to_string(n);
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(tally, c.tally);
    for (const auto& [rc, code] : c.named) {
      const gridInfo* cell = cellAt(special, rc);
      // A null cell must become "." before encoding, as encodeCellCode() takes a reference.
      // Building a std::string makes the comparison with code go by content, not by pointer.
      EXPECT_EQ(cell ? encodeCellCode(*cell) : std::string("."), code) << rc.r << "," << rc.c;
    }
  }
}

TEST(LevelSpecialCells, NoSpecialCellsInOtherLevels) {
  for (const std::string& key : levelCatalogueKeys()) {
    // These two are the only levels with platforms of their own. 1000_1 is not skipped: it has
    // switches, yet its special grid must be empty.
    if (key == "1000_2" || key == "1000_3") continue;
    EXPECT_TRUE(level(key).SpecialGird.empty()) << key;
  }
}

TEST(LevelGifts, GiftSwitchesOfLevel500_3) {
  constexpr int small = BlockTypeEnum::Block_Small_Triangle;
  constexpr int para = BlockTypeEnum::Block_Parallelogram;
  constexpr int big = BlockTypeEnum::Block_Big_Triangle;
  // The expected fields of one dropped block. In the table below flip is true only for
  // parallelograms, and the rotations are multiples of 90.
  struct Drop {
    int r, c, shape;
    bool flip;
    int rotation;
  };
  struct Case {
    int entry;
    GridRC control;
    std::vector<Drop> drops;
  };
  const Case cases[] = {
      {1, {3, 2}, {{9, 8, small, false, 180}, {10, 8, big, false, 270}, {11, 8, para, true, 90}, {12, 8, para, true, 0}}},
      {2, {5, 2}, {{10, 8, small, false, 180}, {11, 8, para, true, 90}, {12, 8, small, false, 90}, {13, 8, para, false, 90}}},
      {3, {7, 2}, {{8, 8, para, true, 90}, {9, 8, para, true, 0}, {12, 8, small, false, 90}, {14, 8, small, false, 90}}},
      {4, {9, 2}, {{8, 8, big, false, 0}, {9, 8, big, false, 180}, {11, 8, para, false, 0}, {13, 8, small, false, 270}}},
  };
  const LevelRecord& record = level("500_3");
  // Fixes the number of gifts first; the loop then looks up keys 1 to 4 and could not notice a
  // fifth.
  ASSERT_EQ(record.ChirsTable.size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const ChirsJiguanInfo& gift = record.ChirsTable.at(c.entry);
    EXPECT_EQ(gift.controlGird, std::vector<GridRC>{c.control});
    // The flag must be present and false, so a gift starts untriggered; an unset flag fails.
    EXPECT_EQ(gift.isTrigger, std::optional<bool>(false));
    // The control cell is one of the gaps of row 2.
    EXPECT_EQ(cellAt(record.GameGridPoint, c.control), nullptr);
    // Stops the test on a size mismatch, because the loop indexes dropTable by the expected list's
    // positions. The order of the drops counts too: entry i is compared only with entry i.
    ASSERT_EQ(gift.dropTable.size(), c.drops.size());
    for (size_t i = 0; i < c.drops.size(); ++i) {
      const ChirsDropInfo& got = gift.dropTable[i];
      EXPECT_EQ(got.r, c.drops[i].r);
      EXPECT_EQ(got.c, c.drops[i].c);
      EXPECT_EQ(got.TouchBlockType, c.drops[i].shape);
      EXPECT_EQ(got.isFlip, c.drops[i].flip);
      EXPECT_EQ(got.Rotation, c.drops[i].rotation);
    }
  }
}

}  // namespace
