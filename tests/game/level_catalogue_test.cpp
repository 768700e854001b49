// The level catalogue: lookup, keys, routes and the terrain of every level, checked
// against facts stated apart from the grids (cell counts, code tallies, the columns
// without ground, the template columns and the cells the level descriptions name).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameData/LevelCatalogue.h"
#include "GameData/LevelCellCode.h"
#include "GameData/SceneLevelData.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"

namespace {

// Throws on an unknown key instead of handing back null, so a test that names a missing level
// stops with that key in the message rather than reading through a null pointer. The reference is
// to the catalogue's own record, not to a copy.
const LevelRecord& level(const std::string& key) {
  const LevelRecord* record = returnLevelTable(key);
  if (!record) throw std::runtime_error("no level " + key);
  return *record;
}

// The outer map is keyed by column and the inner one by row, so the sum of the inner sizes is the
// number of cells: two columns of two rows and one of three give 7.
int cellCount(const GridInfoMap& grid) {
  int n = 0;
  for (const auto& [column, rows] : grid) n += static_cast<int>(rows.size());
  return n;
}

// "r,c" of a position.
std::string at(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

// Code of the cell at (r, c), "." when there is none.
std::string codeAt(const GridInfoMap& grid, int r, int c) {
  // Here r is the outer key, the column 1 to 16 along the road, and c is the inner key, the row
  // counted up from the ground. Position 6,2 is therefore column 6, row 2. Swapping the two still
  // compiles and quietly looks up another cell. find is used because the grid is const and a
  // missing position is a normal answer.
  auto column = grid.find(r);
  if (column == grid.end()) return ".";
  auto cell = column->second.find(c);
  return cell == column->second.end() ? "." : encodeCellCode(cell->second);
}

// Tally "code:count ..." of the cells of the given columns, in code order.
std::string tally(const GridInfoMap& grid, const std::set<int>& columns) {
  // The sorted map fixes the order of the text, by character value: "1-W" comes before "1b", and
  // "1b" before "1n". The tallies written in kTerrain have to follow the same order, since they
  // are compared as whole strings.
  std::map<std::string, int> counts;
  for (const auto& [column, rows] : grid) {
    if (!columns.count(column)) continue;
    for (const auto& [row, cell] : rows) counts[encodeCellCode(cell)]++;
  }
  std::string out;
  // The space goes in front of each entry but the first, so the text has no blank at either end
  // and can equal the table's string exactly.
  for (const auto& [code, n] : counts) out += (out.empty() ? "" : " ") + code + ":" + std::to_string(n);
  return out;
}

// Both ends are included, and a first above last gives an empty set.
std::set<int> columnRange(int first, int last) {
  std::set<int> s;
  for (int c = first; c <= last; ++c) s.insert(c);
  return s;
}

// Splits at blanks, then reads each part as a single column or as a range with both ends included:
// "7-9 12 13" gives 7, 8, 9, 12 and 13. An empty text gives an empty set, and a part that does not
// start with a number makes stoi throw.
std::set<int> parseColumns(const std::string& text) {
  // "1-5 7 9-11"
  std::set<int> out;
  std::istringstream in(text);
  std::string part;
  while (in >> part) {
    const size_t dash = part.find('-');
    if (dash == std::string::npos) {
      out.insert(std::stoi(part));
    } else {
      for (int c = std::stoi(part.substr(0, dash)); c <= std::stoi(part.substr(dash + 1)); ++c) out.insert(c);
    }
  }
  return out;
}

// The order matters, because the first test compares the whole list: the 29 ordinary levels by
// scene, then the three of scene 1000 ahead of the three of scene 500. The other tests loop over
// this list, so a new level is covered by them only once its key stands here.
const std::vector<std::string> kAllKeys = {
    "1_1", "1_2", "1_3", "1_4", "1_5", "2_1", "2_2", "2_3", "2_4", "2_5", "3_1", "3_2",
    "4_1", "4_2", "4_3", "4_4", "4_5", "5_1", "5_2", "6_1", "6_2", "6_3", "6_4", "6_5",
    "7_1", "7_2", "7_3", "7_4", "7_5", "1000_1", "1000_2", "1000_3", "500_1", "500_2", "500_3"};

TEST(LevelCatalogue, HoldsTheThirtyFiveLevelsInCatalogueOrder) {
  // Comparing whole vectors catches a missing key, a doubled key and a changed order at once.
  EXPECT_EQ(levelCatalogueKeys(), kAllKeys);
  for (const std::string& key : kAllKeys) EXPECT_NE(returnLevelTable(key), nullptr) << key;
}

TEST(LevelCatalogue, OrdinaryScenesAgreeWithTheLevelCounts) {
  int ordinary = 0;
  for (int scene = 1; scene <= static_cast<int>(leveltable.size()); ++scene) {
    // Scenes count from 1 and the table from 0, so scene 4 reads entry 3.
    const int count = leveltable[scene - 1];
    for (int lvl = 1; lvl <= count; ++lvl) {
      EXPECT_NE(returnLevelTable(std::to_string(scene) + "_" + std::to_string(lvl)), nullptr);
      ++ordinary;
    }
    // The level just past the count must be absent. This catches a level that was added to the
    // catalogue while its scene's count stayed as it was.
    EXPECT_EQ(returnLevelTable(std::to_string(scene) + "_" + std::to_string(count + 1)), nullptr) << scene;
  }
  // The sum over the scenes is 5 + 5 + 2 + 5 + 2 + 5 + 5; the six levels of scenes 1000 and 500
  // are not part of it.
  EXPECT_EQ(ordinary, 29);
}

TEST(LevelCatalogue, UnknownKeysGiveNothing) {
  // Keys match by exact text, not by the numbers in them: "01_1" and "1_1 " with a trailing blank
  // are refused although both could be read as level 1_1. The rest are scenes or levels out of
  // range, a wrong separator, no separator and the empty key.
  for (const char* key : {"8_1", "1000_4", "3_3", "0_1", "1_0", "500_4", "", "1_1 ", "01_1", "1-1", "11"}) {
    EXPECT_EQ(returnLevelTable(key), nullptr) << key;
  }
}

TEST(LevelCatalogue, LookupsGiveTheCatalogueOwnRecord) {
  // These compare addresses, not contents: two lookups, and Level1_1() beside a lookup, must lead
  // to one and the same object.
  EXPECT_EQ(returnLevelTable("4_2"), returnLevelTable("4_2"));
  EXPECT_EQ(&Level1_1(), returnLevelTable("1_1"));
  EXPECT_FALSE(returnLevelTable("500_3")->ChirsTable.empty());
}

TEST(LevelCatalogue, ACopiedTerrainChangesNeitherTheRecordNorItsOtherColumns) {
  const LevelRecord& record = level("1_1");
  // The nested maps are copied by value here. One cell is changed and another erased in the copy;
  // afterwards the record must still have both cells of column 3 with their common mass, and
  // column 4 of the copy must still equal the record's.
  GridInfoMap road = record.GameGridPoint;
  road.at(3).at(2).BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  road.at(3).erase(1);
  EXPECT_EQ(record.GameGridPoint.at(3).size(), 2u);
  EXPECT_EQ(record.GameGridPoint.at(3).at(2).BlockMassType, BlockMassTypeEnum::Block_Common_Mass);
  EXPECT_EQ(road.at(4), record.GameGridPoint.at(4));
}

TEST(LevelCatalogue, EveryRecordCarriesTheSameWalkerRoute) {
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    // The route is held twice, as points and as grid positions, and the two are checked apart, so
    // a change to one alone shows up. A level given a route of its own would have to leave this
    // loop.
    const GameShowGirlInfo& route = level(key).GameShowGirlData;
    EXPECT_EQ(route.GameShowGirlPoint.startPoint, engine::Vec2(107, 175));
    EXPECT_EQ(route.GameShowGirlPoint.endPoint, engine::Vec2(1227, 175));
    EXPECT_EQ(route.GameShowGirlRC.startRC, (GridRC{2, 2}));
    EXPECT_EQ(route.GameShowGirlRC.endRC, (GridRC{15, 2}));
  }
}

// Cell counts and code tallies of every level. Where the given grid leaves columns to
// be designed, the figures cover the given columns only.
struct TerrainCase {
  const char* key;
  // Must equal the sum of the counts in tally, as both describe the same cells: for 1_4, 2 + 14 +
  // 1 = 17.
  int cells;
  const char* tally;
  // Columns start at 1, so 0 is free to mean that there is no designed block. With any other
  // value, designedFirst to designedLast, both included, are left out of cells and tally.
  int designedFirst = 0;  // 0: every column given
  int designedLast = 0;
};

// Worked example, 1_4: columns 7 to 15 are left out, so 1 to 6 and 16 count. Columns 1, 2, 3 and
// 16 hold two ground cells each, which makes 8; columns 4, 5 and 6 hold two ground cells and one
// visible cell each, which makes 9. Together that is 17 cells, 14 of them "1n".
const TerrainCase kTerrain[] = {
    {"1_1", 32, "1a:1 1n:31"},
    {"1_2", 44, "1a:9 1n:32 4a:3"},
    {"1_3", 48, "1a:14 1n:32 4a:2"},
    {"1_4", 17, "1a:2 1n:14 4a:1", 7, 15},
    {"1_5", 41, "1a:3 1n:32 2a:3 4a:3"},
    {"2_1", 35, "1-W:12 1b:2 1n:20 4b:1"},
    {"2_2", 17, "1b:1 1n:14 2b:1 4b:1", 6, 14},
    {"2_3", 15, "1b:1 1n:12 4b:2", 5, 14},
    {"2_4", 25, "1-W:7 1n:18"},
    {"2_5", 29, "1-W:10 1b:2 1n:12 2b:2 4b:3"},
    {"3_1", 28, "1-:10 1n:11 2a:3 5a:3 5n:1"},
    {"3_2", 27, "1-:10 1a:3 1n:5 2a:2 3a:1 4a:2 5a:2 5n:2"},
    {"4_1", 17, "1-:10 1b:1 1n:4 4b:2", 5, 13},
    {"4_2", 20, "1-:20"},
    {"4_3", 21, "1-:12 1b:2 1n:6 4b:1", 6, 12},
    {"4_4", 33, "1-:14 1b:4 1n:14 4b:1"},
    {"4_5", 20, "1n:20"},
    {"5_1", 22, "1b:1 1n:20 4b:1"},
    {"5_2", 38, "1a:6 1n:31 5n:1"},
    {"6_1", 35, "1b:4 1n:27 2b:2 4b:2"},
    {"6_2", 28, "1b:5 1n:19 2-:2 2b:2"},
    {"6_3", 38, "1b:4 1n:27 2b:3 2n:2 4b:2"},
    {"6_4", 17, "1b:1 1n:14 4b:2", 6, 14},
    {"6_5", 24, "1b:4 1n:16 2b:1 4b:3"},
    {"7_1", 41, "1b:4 1n:32 2b:3 4b:2"},
    {"7_2", 39, "1b:4 1n:27 2b:4 3b:1 4b:3"},
    {"7_3", 30, "1b:2 1n:22 2b:3 4b:3"},
    {"7_4", 14, "1n:10 2n:2 4n:2"},
    {"7_5", 12, "1n:12"},
    {"1000_1", 26, "1n:26"},
    {"1000_2", 13, "1n:12 4d:1"},
    {"1000_3", 20, "1n:20"},
    {"500_1", 32, "1c:8 1n:24"},
    {"500_2", 22, "1c:1 1n:19 4c:1 4n:1", 8, 14},
    {"500_3", 28, "1n:28"},
};

TEST(LevelTerrain, CellCountsAndCodeTalliesOfTheGivenColumns) {
  for (const TerrainCase& t : kTerrain) {
    SCOPED_TRACE(t.key);
    const GridInfoMap& grid = level(t.key).GameGridPoint;
    std::set<int> given = columnRange(1, 16);
    // The test of designedFirst in the loop condition ends the loop at once when it is 0, so the
    // full set of 16 columns stays.
    for (int c = t.designedFirst; t.designedFirst && c <= t.designedLast; ++c) given.erase(c);
    // cellCount takes no column filter, so the given columns are copied into a grid of their own
    // first; tally filters by itself.
    GridInfoMap givenGrid;
    for (const auto& [column, rows] : grid) {
      if (given.count(column)) givenGrid[column] = rows;
    }
    EXPECT_EQ(cellCount(givenGrid), t.cells);
    EXPECT_EQ(tally(grid, given), t.tally);
    if (t.designedFirst) {
      // A designed block really fills the gap: no designed column is left without ground.
      for (int c = t.designedFirst; c <= t.designedLast; ++c) {
        // t.key is a plain character pointer, so one side is made a std::string to compare the
        // text and not the addresses. Columns 7 to 9 of 4_1 lie inside its designed block 5 to 13
        // but have no terrain entry, as the table of columns without ground also says.
        if (t.key == std::string("4_1") && c >= 7 && c <= 9) continue;  // the spring columns
        EXPECT_TRUE(grid.count(c)) << "column " << c;
      }
    }
  }
}

TEST(LevelTerrain, EveryCodeDecodesBackAndNoCellLiesOutsideTheField) {
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    for (const GridInfoMap* grid : {&level(key).GameGridPoint, &level(key).SpecialGird}) {
      for (const auto& [column, rows] : *grid) {
        EXPECT_GE(column, 1);
        EXPECT_LE(column, 16);
        // An entry with no cells would still answer count(column) with 1, and the tests that look
        // for ground by column would take it for ground.
        EXPECT_FALSE(rows.empty()) << "column " << column << " has an entry but no cell";
        for (const auto& [row, cell] : rows) {
          EXPECT_GE(row, 1);
          EXPECT_LE(row, 7);
          EXPECT_NE(encodeCellCode(cell), "") << at(column, row);
          // A full cell or a half: lever placeholders and pulley platforms are never terrain.
          EXPECT_LE(cell.GridType, GridTypeEnum::Semi_Lattice_Right_Down) << at(column, row);
          // These optional fields belong to device cells: rattan and spring codes carry a
          // material, and lever and pulley cells carry their position in rcTable. Finding one set
          // here means that a device cell has slipped into the terrain.
          EXPECT_FALSE(cell.material.has_value());
          EXPECT_FALSE(cell.rcTable.has_value());
          EXPECT_FALSE(cell.moveType.has_value());
        }
      }
    }
    for (const auto& [column, rows] : level(key).GameGridPoint) {
      // Scenes 6 and 7 hold ground in row 1 of every column they give; elsewhere a
      // column may begin higher up (3-2).
      if (key[0] == '6' || key[0] == '7') {
        EXPECT_TRUE(rows.count(1)) << "column " << column << " has no cell in row 1";
      }
      for (const auto& [row, cell] : rows) {
        EXPECT_FALSE(cell.isSpeical.has_value()) << at(column, row);
        const int mass = cell.BlockMassType;
        EXPECT_TRUE(mass == BlockMassTypeEnum::Block_Common_Mass || mass == BlockMassTypeEnum::Block_Water_Mass)
            << at(column, row);
      }
    }
  }
}

// Columns without any entry, as the level descriptions list them; every other column
// 1 to 16 has one.
TEST(LevelTerrain, ColumnsWithoutGround) {
  // Levels that are not listed must have an entry in all 16 columns, so a new level with a hole in
  // its road needs a line here.
  const std::map<std::string, std::string> missing = {
      {"3_2", "6-9"},       {"4_1", "7-9"},        {"4_2", "4 5 8 9 12 13"}, {"4_5", "3 4 7-9 12-14"},
      {"5_1", "5 6 9-13"},  {"6_2", "7-9 12 13"},  {"6_3", "6"},             {"6_5", "6-10 12-14"},
      {"7_4", "5-12"},      {"7_5", "5-14"},       {"1000_2", "3-8 11-14"},  {"1000_3", "6 9-13"},
  };
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    auto it = missing.find(key);
    const std::set<int> none = it == missing.end() ? std::set<int>() : parseColumns(it->second);
    // Comparing the two conditions checks both directions: an unlisted hole fails, and so does a
    // listed column that has ground.
    for (int c = 1; c <= 16; ++c) EXPECT_EQ(level(key).GameGridPoint.count(c) == 0, none.count(c) == 1) << c;
  }
}

// The plain two-row ground columns of every level: rows 1 and 2 of the scene's template
// cell and nothing else.
TEST(LevelTerrain, TemplateColumns) {
  // Only the listed columns are checked; an unlisted one may hold anything. In 1_1 the 14 listed
  // columns give 28 cells, column 6 has one and column 10 has three, which adds up to the 32 cells
  // of kTerrain.
  const std::map<std::string, std::string> templates = {
      {"1_1", "1-5 7-9 11-16"}, {"1_2", "1-6 12-16"},   {"1_3", "1 2 5 11-16"},  {"1_4", "1-3 16"},
      {"1_5", "1-6 10-16"},     {"2_1", "1 2 12-16"},   {"2_2", "1 2 15 16"},    {"2_3", "1 2 15 16"},
      {"2_4", "1-5 13-16"},     {"2_5", "1 2 14-16"},   {"3_1", "1-3 15 16"},    {"3_2", "1 2 14-16"},
      {"4_1", "1 2 14-16"},     {"4_2", "1-3 6 7 10 11 14-16"},                  {"4_3", "1 2 13-16"},
      {"4_4", "1-3 13-16"},     {"4_5", "1 2 15 16"},   {"5_1", "1 2 14-16"},
      {"5_2", "1-4 6 8 10 12 14-16"},                   {"6_1", "1 2 7 8 15 16"},
      {"6_2", "1 2 14-16"},     {"6_3", "1 2 4 5 7 8 15 16"},                    {"6_4", "1-3 15 16"},
      {"6_5", "1 2 15 16"},     {"7_1", "1 2 5-11 15 16"},                       {"7_2", "1 2 9 15 16"},
      {"7_3", "1 2 15 16"},     {"7_4", "1 2 15 16"},   {"7_5", "1-4 15 16"},
      {"1000_1", "1 2 4 5 8 9 11 12 15 16"},            {"1000_2", "1 2 9 15 16"},
      {"1000_3", "1-5 7 8 14-16"},                      {"500_1", "1 2 15 16"},
      {"500_2", "1 2 4 15 16"}, {"500_3", "1 2 4 6 8 10-16"},
  };
  // Without this, a level left out of the table would be passed over without a word.
  ASSERT_EQ(templates.size(), kAllKeys.size());
  for (const auto& [key, columns] : templates) {
    SCOPED_TRACE(key);
    // Scene 3 and the first four levels of scene 4 leave the picture name empty.
    const bool emptyPicture = key[0] == '3' || key == "4_1" || key == "4_2" || key == "4_3" || key == "4_4";
    // "1-" and "1n" differ only in the picture, empty against "square_none.png". Level 4_5 already
    // uses "1n", which is why the four levels before it are named one by one.
    const std::string code = emptyPicture ? "1-" : "1n";
    for (int c : parseColumns(columns)) {
      const GridInfoMap& grid = level(key).GameGridPoint;
      // Has to come before grid.at(c), which throws when the column has no entry.
      ASSERT_TRUE(grid.count(c)) << c;
      // Exactly two cells, together with a code in rows 1 and 2, leaves no room for anything above
      // the ground.
      EXPECT_EQ(grid.at(c).size(), 2u) << c;
      EXPECT_EQ(codeAt(grid, c, 1), code) << c;
      EXPECT_EQ(codeAt(grid, c, 2), code) << c;
    }
  }
}

TEST(LevelTerrain, ColumnsOneTwoAndSixteenAreTwoRowGroundEverywhere) {
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    const GridInfoMap& grid = level(key).GameGridPoint;
    std::vector<int> columns = {1, 2, 16};
    // Columns 1, 2 and 16 must exist, while 15 is checked only where the grid has it. Either kind
    // of ground code will do here; which one belongs to a level is settled by the template test.
    if (grid.count(15)) columns.push_back(15);
    for (int c : columns) {
      ASSERT_TRUE(grid.count(c)) << c;
      EXPECT_EQ(grid.at(c).size(), 2u) << c;
      for (int row : {1, 2}) {
        const std::string code = codeAt(grid, c, row);
        EXPECT_TRUE(code == "1n" || code == "1-") << c << " " << code;
      }
    }
  }
}

// Cells that the level descriptions and their edge cases name, each "r,c=code"
// ("." for a free position).
TEST(LevelTerrain, CellsTheDescriptionsName) {
  // The column comes first: "6,2=. 6,1=1n" says that column 6 has ground in row 1 and nothing in
  // row 2. A list that runs over two string literals needs the blank at the end of the first, or
  // two items would fuse into one. A level need not be listed; 1000_3 has no line.
  const std::map<std::string, std::string> named = {
      {"1_1", "6,2=. 6,1=1n 10,3=1a 9,3=. 11,3=."},
      {"1_2", "7,3=4a 8,4=4a 9,5=4a 10,5=1a 11,5=1a 12,3=. 7,4=."},
      {"1_3", "3,3=4a 4,4=4a 4,3=1a 5,3=. 7,6=1a 8,5=1a 8,6=. 6,4=1a 10,4=1a 11,3=."},
      {"1_4", "4,3=4a 5,3=1a 6,3=1a 6,2=1n 16,3=."},
      {"1_5", "7,3=4a 7,4=4a 7,5=4a 8,3=1a 8,4=1a 8,5=1a 9,3=2a 9,4=2a 9,5=2a 13,3=. 12,3=."},
      {"2_1", "3,3=4b 4,3=1b 5,3=1b 6,1=1-W 11,2=1-W 12,2=1n 6,3=."},
      {"2_2", "3,3=4b 4,3=1b 5,3=2b"},
      {"2_3", "3,3=4b 4,3=1b 4,4=4b"},
      {"2_4", "6,1=1-W 12,1=1-W 6,2=. 12,2=. 5,2=1n 13,2=1n"},
      {"2_5", "3,3=4b 7,6=4b 8,6=1b 9,6=1b 10,6=2b 8,7=4b 9,7=2b 7,5=. 7,3=. 10,2=. 4,1=1-W 13,1=1-W"},
      {"3_1", "11,5=5a 12,5=2a 13,4=2a 14,3=2a 12,4=5a 13,3=5a 14,2=5n 11,2=. 11,3=. 11,4=. 12,2=. "
              "12,3=. 13,2=. 4,2=. 4,1=1n"},
      {"3_2", "3,3=4a 4,4=4a 5,4=3a 5,1=. 5,2=. 5,3=. 10,4=5a 11,3=5a 11,4=1a 10,3=. 11,2=. 12,4=2a "
              "13,3=2a 12,2=5n 13,1=5n 13,2=1n"},
      {"4_1", "3,3=4b 4,4=4b 7,3=. 8,4=. 9,1=."},
      {"4_3", "3,3=4b 4,3=1b 5,3=1b 10,4=. 11,4=."},
      {"4_4", "4,3=4b 5,3=1b 6,3=1b 7,3=1b 8,3=1b 9,2=. 12,2=. 9,1=1n 12,1=1n"},
      {"4_5", "10,4=1n 11,4=1n 5,2=1n 6,1=1n 5,3=."},
      {"5_1", "3,3=4b 4,3=1b 7,3=1n 8,3=1n"},
      {"5_2", "5,3=1a 13,3=1a 9,3=1a 9,5=1a 7,4=1a 11,4=1a 9,4=. 7,3=. 11,3=. 11,1=5n 11,2=1n"},
      {"6_1", "4,3=4b 5,3=1b 5,4=4b 9,3=1b 9,4=1b 10,3=1b 10,4=2b 11,3=2b 3,2=. 6,2=. 12,2=. 13,2=. 14,2=."},
      {"6_2", "3,2=2- 4,1=2- 4,2=. 10,3=1b 10,4=2b 11,3=2b 5,4=1b 6,4=1b"},
      {"6_3", "3,3=4b 9,3=1b 9,4=4b 10,2=2n 11,1=2n 11,2=. 12,3=1b 12,4=1b 13,3=1b 12,5=2b 13,4=2b 14,3=2b"},
      {"6_4", "4,3=4b 5,3=1b 5,4=4b"},
      {"6_5", "3,3=4b 4,4=4b 5,5=4b 4,3=1b 5,3=1b 5,4=1b 11,3=1b 11,4=2b"},
      {"7_1", "3,3=4b 4,4=4b 4,3=1b 12,3=1b 12,4=1b 13,3=1b 12,5=2b 13,4=2b 14,3=2b 5,4=. 8,4=. 11,4=. "
              "5,3=. 11,3=."},
      {"7_2", "3,3=4b 4,4=4b 4,3=1b 12,3=1b 12,4=1b 13,3=1b 12,5=2b 13,4=2b 14,3=2b 11,4=2b 7,6=4b 8,6=3b "
              "5,2=. 6,2=. 7,2=. 10,2=. 11,2=. 5,4=. 6,6=. 10,6=."},
      {"7_3", "3,3=4b 8,3=2b 11,3=4b 14,3=2b 9,4=1b 9,5=1b 9,6=4b 7,5=2b 9,3=. 10,3=. 4,2=. 13,2=. 4,3=."},
      {"7_4", "3,2=2n 4,1=2n 13,1=4n 14,2=4n 3,1=1n 14,1=1n 4,3=."},
      {"7_5", "4,2=1n 15,2=1n 4,1=1n"},
      {"1000_1", "3,2=. 6,2=. 7,2=. 10,2=. 13,2=. 14,2=. 3,1=1n 7,1=1n 10,1=1n 14,1=1n"},
      {"1000_2", "10,3=4d 9,2=1n 10,1=1n"},
      {"500_1", "5,3=1c 5,4=1c 6,3=1c 6,4=1c 11,3=1c 11,4=1c 12,3=1c 12,4=1c 3,2=. 4,2=. 7,2=. 10,2=."},
      {"500_2", "3,3=4c 5,3=1c 4,3=. 6,3=. 7,1=1n 7,2=1n 7,3=1n 7,4=4n"},
      {"500_3", "3,2=. 5,2=. 7,2=. 9,2=. 3,1=1n 9,1=1n"},
  };
  for (const auto& [key, cells] : named) {
    SCOPED_TRACE(key);
    std::istringstream in(cells);
    std::string item;
    while (in >> item) {
      // For "10,3=4d" the comma is at 2 and the equals sign at 4, which gives column 10, row 3 and
      // code "4d".
      const size_t comma = item.find(','), eq = item.find('=');
      const int r = std::stoi(item.substr(0, comma));
      const int c = std::stoi(item.substr(comma + 1, eq - comma - 1));
      EXPECT_EQ(codeAt(level(key).GameGridPoint, r, c), item.substr(eq + 1)) << item;
    }
  }
}

TEST(LevelTerrain, FeaturesOfSingleLevels) {
  // 1-1: 31 hidden ground cells and one visible square.
  int hidden = 0;
  for (const auto& [column, rows] : level("1_1").GameGridPoint) {
    // The comparison adds 1 or 0. With 32 cells in the level, a count of 31 leaves just the one
    // visible square.
    for (const auto& [row, cell] : rows) hidden += cell.blockPicName == "square_none.png";
  }
  EXPECT_EQ(hidden, 31);
  // 4-4: column 6 holds three cells.
  const GridInfoColumn& column6 = level("4_4").GameGridPoint.at(6);
  ASSERT_EQ(column6.size(), 3u);
  EXPECT_EQ(column6.at(1).blockPicName, "square_none.png");
  EXPECT_EQ(column6.at(2).blockPicName, "square_none.png");
  EXPECT_EQ(column6.at(3).blockPicName, "square_floor2.png");
  // 5-2: the hidden half under (11, 2).
  const gridInfo& half = level("5_2").GameGridPoint.at(11).at(1);
  EXPECT_EQ(half.GridType, GridTypeEnum::Semi_Lattice_Right_Down);
  EXPECT_EQ(half.BlockType, BlockTypeEnum::Block_Small_Triangle);
  EXPECT_EQ(half.blockPicName, "square_none.png");
  // 7-1: a copy of the terrain alone has nothing on row 4 of the vine's columns.
  for (int c = 5; c <= 11; ++c) EXPECT_FALSE(level("7_1").GameGridPoint.at(c).count(4)) << c;
}

// The picture sets of the scenes: every visible terrain picture of a level belongs to
// its scene's floor set; hidden cells use "square_none.png" or "".
TEST(LevelTerrain, VisiblePicturesBelongToTheSceneFloorSet) {
  // Scene 5 is missing on purpose, because its two levels use different sets; they are filled in
  // by key below. A scene found in neither place would get an empty set name, and its visible
  // pictures would fail the comparison.
  const std::map<std::string, std::string> floorSet = {
      {"1", "floor1"}, {"2", "floor2"}, {"3", "floor1"}, {"4", "floor2"}, {"6", "floor2"},
      {"7", "floor2"}, {"500", "floor500"}, {"1000", "floor1000"}};
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    std::string set = floorSet.count(key.substr(0, key.find('_'))) ? floorSet.at(key.substr(0, key.find('_'))) : "";
    if (key == "5_1") set = "floor2";
    if (key == "5_2") set = "floor1";
    for (const GridInfoMap* grid : {&level(key).GameGridPoint, &level(key).SpecialGird}) {
      for (const auto& [column, rows] : *grid) {
        for (const auto& [row, cell] : rows) {
          const std::string& pic = cell.blockPicName;
          if (pic.empty() || pic == "square_none.png") continue;
          // A block that is not a square is expected to use the triangle picture, so "4d" must
          // carry "smallTriangle_floor1000.png".
          const std::string shape = cell.BlockType == BlockTypeEnum::Block_Square ? "square_" : "smallTriangle_";
          EXPECT_EQ(pic, shape + set + ".png") << at(column, row);
          // Floor pictures stand above the hidden ground of rows 1 and 2, except on the
          // cemetery's platforms.
          if (key.rfind("1000", 0) != 0) {
            EXPECT_GE(row, 3) << at(column, row);
          }
        }
      }
    }
  }
}

// Water lies only in scene 2, as full hidden cells, in exactly the columns that the
// level's water surface covers.
TEST(LevelTerrain, WaterCellsLieUnderTheWaterSurface) {
  // These counts cover the whole grid, designed columns included. That is why 2_2 and 2_3 have
  // water here but none in their kTerrain tallies, which leave those columns out.
  const std::map<std::string, int> waterCells = {{"2_1", 12}, {"2_2", 3}, {"2_3", 24}, {"2_4", 7}, {"2_5", 10}};
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    std::set<int> columns;
    int count = 0;
    for (const auto& [column, rows] : level(key).GameGridPoint) {
      for (const auto& [row, cell] : rows) {
        if (cell.BlockMassType != BlockMassTypeEnum::Block_Water_Mass) continue;
        EXPECT_EQ(encodeCellCode(cell), "1-W") << at(column, row);
        columns.insert(column);
        ++count;
      }
    }
    if (key[0] != '2') {
      EXPECT_EQ(count, 0);
      continue;
    }
    EXPECT_EQ(count, waterCells.at(key));
    // Takes the level number from the third character, so "2_3" gives 3. This works as long as the
    // scene and the level have one digit each.
    const WaterInfo* water = returnWaterData(key[2] - '0');
    ASSERT_NE(water, nullptr);
    // Comparing sets demands an unbroken run of columns with both ends included. In 2_4 the seven
    // water cells lie one to a column in columns 6 to 12.
    EXPECT_EQ(columns, columnRange(water->Blockbegin, water->Blockend));
  }
}

TEST(LevelTerrain, TheTideColumnsHoldWaterUpToItsStartingRowAndNothingUpToItsTop) {
  const LevelRecord& record = level("2_3");
  const otherBlockInfo& tide = record.otherGrid.at(1);
  // Rows minHight to curHight must be water cells, and the rows above them up to maxHight must be
  // free of terrain. Changing any of the three heights therefore means changing the grid's water
  // cells to match, and the reverse.
  for (int column : tide.waterHightR) {
    SCOPED_TRACE(column);
    const GridInfoColumn& cells = record.GameGridPoint.at(column);
    for (int row = tide.minHight; row <= tide.curHight; ++row) EXPECT_EQ(codeAt(record.GameGridPoint, column, row), "1-W");
    for (int row = tide.curHight + 1; row <= tide.maxHight; ++row) EXPECT_FALSE(cells.count(row)) << row;
  }
}

TEST(LevelRecordParts, OptionalPartsArePresentExactlyWhereTheLevelsHaveThem) {
  // Each set is compared in both directions, so a level that gains or loses a part must be entered
  // or struck out here. The sets are independent: 1000_1 has switches but no special cells.
  const std::set<std::string> devices = {"1_5", "2_3", "4_1", "4_2", "4_3", "4_4", "4_5",
                                         "5_1", "6_1", "7_1", "7_2", "7_3", "7_4", "7_5"};
  const std::set<std::string> startBlocks = {"1_5", "4_1", "4_2", "4_3", "5_1", "6_1", "7_1", "7_5"};
  const std::set<std::string> special = {"1000_2", "1000_3"};
  const std::set<std::string> switches = {"1000_1", "1000_2", "1000_3"};
  const std::set<std::string> gifts = {"500_3"};
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    const LevelRecord& r = level(key);
    EXPECT_EQ(!r.otherGrid.empty(), devices.count(key) == 1);
    EXPECT_EQ(!r.otherBlock.empty(), startBlocks.count(key) == 1);
    EXPECT_EQ(!r.SpecialGird.empty(), special.count(key) == 1);
    EXPECT_EQ(!r.SpecialotherGrid.empty(), switches.count(key) == 1);
    EXPECT_EQ(!r.ChirsTable.empty(), gifts.count(key) == 1);
  }
}

// Start blocks, device cells and special cells each take a position of their own: no
// terrain cell lies under them and no two of them share a cell.
TEST(LevelRecordParts, NothingSharesAPositionWithTheTerrain) {
  for (const std::string& key : kAllKeys) {
    SCOPED_TRACE(key);
    const LevelRecord& r = level(key);
    // Terrain goes in first and unchecked, since a map cannot hold one position twice. Everything
    // after it passes through take, so a clash is reported for the later comer.
    std::set<GridRC> taken;
    for (const auto& [column, rows] : r.GameGridPoint) {
      for (const auto& [row, cell] : rows) taken.insert({column, row});
    }
    auto take = [&](GridRC rc, const char* what) {
      // The row limit is 8 here, one above the 7 allowed for terrain.
      EXPECT_GE(rc.r, 1);
      EXPECT_LE(rc.r, 16);
      EXPECT_GE(rc.c, 1);
      EXPECT_LE(rc.c, 8);
      // insert reports false when the position is already in the set, and that is how a shared
      // cell is found. The name in what tells which kind of part clashed.
      EXPECT_TRUE(taken.insert(rc).second) << what << " at " << at(rc.r, rc.c);
    };
    for (const auto& [column, rows] : r.otherBlock) {
      for (const auto& [row, block] : rows) take({column, row}, "start block");
    }
    for (const auto& [column, rows] : r.SpecialGird) {
      for (const auto& [row, cell] : rows) take({column, row}, "special cell");
    }
    // Cells reached by looping over gridInfo have their position in the map keys. Lever and pulley
    // cells sit in plain lists instead and bring their position along in rcTable.
    for (const auto& [k, entry] : r.otherGrid) {
      for (const auto& [column, rows] : entry.gridInfo) {
        for (const auto& [row, cell] : rows) take({column, row}, "device cell");
      }
      for (const auto* cells : {&entry.gridInfo.leftLever, &entry.gridInfo.rightLever}) {
        for (const gridInfo& cell : *cells) {
          // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
          // is empty.
          ASSERT_TRUE(cell.rcTable.has_value());
          take(*cell.rcTable, "lever cell");
        }
      }
      // Pulley platforms are no road-grid cells, but nothing else lies in them.
      for (const auto* cells : {&entry.gridInfo.leftPulley, &entry.gridInfo.rightPulley}) {
        for (const gridInfo& cell : *cells) {
          ASSERT_TRUE(cell.rcTable.has_value());
          take(*cell.rcTable, "pulley cell");
        }
      }
    }
  }
}

}  // namespace
