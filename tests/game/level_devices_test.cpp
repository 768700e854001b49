// The device entries and start blocks of the level records.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameData/LevelCatalogue.h"
#include "GameData/LevelCellCode.h"
#include "GameUtils/GameEnum.h"
#include "level_after_build_fixtures.h"

namespace {

using namespace BlockMassTypeEnum;

// Looks the record up in the catalogue and throws when the key is unknown, so a mistyped or
// removed level fails the calling test with its key in the message, where a null pointer would
// crash the run. The reference is to the catalogue's own record, so callers read it without
// copying.
const LevelRecord& level(const std::string& key) {
  const LevelRecord* record = returnLevelTable(key);
  if (!record) throw std::runtime_error("no level " + key);
  return *record;
}

// Flattens the nested grid into one list by walking it as it is stored: the outer key is the
// column, the inner key the row. In a GridRC the column comes first, in r, and the row second, in
// c. The lists the tests compare with go up by column and then by row, as {6, 4}, {6, 5}, {6, 6},
// {10, 6} in level 7_2.
std::vector<GridRC> cellsInBuildOrder(const GridInfoMap& grid) {
  std::vector<GridRC> out;
  for (const auto& [column, rows] : grid) {
    for (const auto& [row, cell] : rows) out.push_back({column, row});
  }
  return out;
}

// Keeps the order and any duplicates of the list. A cell without a position becomes a default
// GridRC, so it shows up as a mismatch in the comparison and does not throw.
std::vector<GridRC> positions(const std::vector<gridInfo>& cells) {
  std::vector<GridRC> out;
  for (const gridInfo& cell : cells) out.push_back(cell.rcTable.value_or(GridRC{}));
  return out;
}

TEST(LevelDevices, KindsOfEveryLevelInKeyOrder) {
  // Level key to entry key to device type. Entry keys need not be consecutive: 5_1 uses 1 and 3.
  const std::map<std::string, std::map<int, int>> kinds = {
      {"1_5", {{1, Block_Boom_Mass}}},
      {"2_3", {{1, Block_Water_Mass}}},
      {"4_1", {{1, Block_Spring_Mass}}},
      {"4_2", {{1, Block_Spring_Mass}}},
      {"4_3", {{1, Block_Pulley_Mass}}},
      {"4_4", {{1, Block_Mirror_Mass}}},
      {"4_5", {{1, Block_Lever_Mass}, {2, Block_Lever_Mass}}},
      {"5_1", {{1, Block_Lever_Mass}, {3, Block_Spring_Mass}}},
      {"6_1", {{1, Block_Balloon_Mass}}},
      {"7_1", {{1, Block_rattan_Mass}}},
      {"7_2", {{1, Block_rattan_Mass}}},
      {"7_3", {{1, Block_rattan_Mass}}},
      {"7_4", {{1, Block_rattan_Mass}}},
      {"7_5", {{1, Block_rattan_Mass}, {2, Block_Rescue_Mass}}},
  };
  for (const std::string& key : levelCatalogueKeys()) {
    SCOPED_TRACE(key);
    // Keys and types are compared together as a map, so an added, missing or renumbered entry
    // fails just as a wrong type does.
    std::map<int, int> got;
    for (const auto& [k, entry] : level(key).otherGrid) got[k] = entry.type;
    auto it = kinds.find(key);
    // A level that the table leaves out must have no device at all. A device added to such a level
    // therefore needs a row here.
    const std::map<int, int> want = it == kinds.end() ? std::map<int, int>() : it->second;
    EXPECT_EQ(got, want);
  }
}

// A spring entry holds whole columns in its grid. The test walks them and checks that each has
// exactly rows 1 and 2, both equal to one model cell, and that the terrain leaves the column out.
TEST(LevelDevices, SpringColumnsAreTwoHiddenCellsOverNoTerrain) {
  struct Case {
    const char* key;
    int entry;
    int maxMass;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"4_1", 1, 4, {7, 8, 9}},
      {"4_2", 1, 4, {4, 5, 8, 9, 12, 13}},
      {"5_1", 3, 3, {11, 12, 13}},
  };
  // Serves as the model for both rows of every spring column. The fields not set here keep their
  // defaults, so whole cells can be compared in one step.
  gridInfo springCell;
  springCell.BlockMassType = Block_Spring_Mass;
  springCell.blockPicName = "";
  springCell.material = "spring";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const otherBlockInfo& entry = level(c.key).otherGrid.at(c.entry);
    EXPECT_EQ(entry.maxMass, c.maxMass);
    std::vector<int> columns;
    for (const auto& [column, rows] : entry.gridInfo) {
      columns.push_back(column);
      // With the size fixed at two, the lookups of rows 1 and 2 below prove that the column holds
      // these rows and no others.
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows.at(1), springCell);
      EXPECT_EQ(rows.at(2), springCell);
      // The whole column has to be absent from the terrain, not just the two spring rows;
      // otherwise ground and spring would share a column.
      EXPECT_FALSE(level(c.key).GameGridPoint.count(column)) << column;
    }
    EXPECT_EQ(columns, c.columns);
  }
}

// Expected values of one lever. The first number of each GridRC is the column. A point is the tray
// cell nearest the frame, and the length counts the tray's cells from there outwards. In 5_1 the
// left point {6, 2} with length 2 covers columns 6 and 5, and the right point {9, 2} covers
// columns 9 and 10.
struct LeverCase {
  const char* key;
  int entry;
  int left, right, max;
  GridRC leftPoint;
  int leftLength;
  GridRC rightPoint;
  int rightLength;
  std::vector<GridRC> vertices;
  std::vector<GridRC> leftCells, rightCells;
};

// The row indexes of the two trays add up to max + 1 in each case: 2 + 1 = 2 + 1, 4 + 1 = 4 + 1
// and 2 + 2 = 3 + 1. LeverInvariants checks this and the other relations on the records
// themselves, so a new lever has to satisfy both tests.
const LeverCase kLevers[] = {
    {"4_5", 1, 2, 1, 2, {4, 2}, 1, {7, 1}, 1, {{5, 2}, {6, 2}, {6, 1}, {5, 1}}, {{4, 2}}, {{7, 1}}},
    {"4_5", 2, 4, 1, 4, {9, 4}, 1, {12, 1}, 1, {{10, 4}, {11, 4}, {11, 1}, {10, 1}}, {{9, 4}}, {{12, 1}}},
    {"5_1", 1, 2, 2, 3, {6, 2}, 2, {9, 2}, 2, {{7, 3}, {8, 3}, {8, 1}, {7, 1}}, {{5, 2}, {6, 2}}, {{9, 2}, {10, 2}}},
};

// Compares each lever with literal numbers, while LeverInvariants derives the same geometry from
// the frame. A change that moves a lever consistently passes there and is caught here.
TEST(LevelDevices, LeverValues) {
  for (const LeverCase& c : kLevers) {
    SCOPED_TRACE(std::string(c.key) + " lever " + std::to_string(c.entry));
    const otherBlockInfo& lever = level(c.key).otherGrid.at(c.entry);
    EXPECT_EQ(lever.leftLeverIndex, c.left);
    EXPECT_EQ(lever.rightLeverIndex, c.right);
    EXPECT_EQ(lever.maxLeverIndex, c.max);
    EXPECT_EQ(lever.leftLeverInfo.pointRC, c.leftPoint);
    EXPECT_EQ(lever.leftLeverInfo.length, c.leftLength);
    EXPECT_EQ(lever.rightLeverInfo.pointRC, c.rightPoint);
    EXPECT_EQ(lever.rightLeverInfo.length, c.rightLength);
    EXPECT_EQ(lever.VertexTable, c.vertices);
    // The comparison depends on the order of the list: tray cells are stored from left to right,
    // so the left tray of 5_1 ends with its inner cell {6, 2} and the right tray begins with its
    // inner cell {9, 2}.
    EXPECT_EQ(positions(lever.gridInfo.leftLever), c.leftCells);
    EXPECT_EQ(positions(lever.gridInfo.rightLever), c.rightCells);
    for (const auto* cells : {&lever.gridInfo.leftLever, &lever.gridInfo.rightLever}) {
      for (const gridInfo& cell : *cells) {
        EXPECT_EQ(cell.GridType, GridTypeEnum::Full_Lattice);
        EXPECT_EQ(cell.BlockType, BlockTypeEnum::Block_Square);
        EXPECT_EQ(cell.BlockMassType, Block_Lever_Mass);
        EXPECT_EQ(cell.blockPicName, "square_none.png");
        // Tray cells carry no material, unlike spring and vine cells, which name one.
        EXPECT_FALSE(cell.material.has_value());
      }
    }
  }
}

TEST(LevelDevices, LeverInvariants) {
  // The loop variable is a std::string so that the key can be joined with the text of the trace
  // below; two string literals cannot be added.
  for (const std::string key : {"4_5", "5_1"}) {
    for (const auto& [k, lever] : level(key).otherGrid) {
      // Level 5_1 also has a spring entry, to which the lever relations do not apply.
      if (lever.type != Block_Lever_Mass) continue;
      SCOPED_TRACE(key + " lever " + std::to_string(k));
      const GridInfoMap& terrain = level(key).GameGridPoint;
      // A tray's index is its row.
      EXPECT_EQ(lever.leftLeverIndex, lever.leftLeverInfo.pointRC.c);
      EXPECT_EQ(lever.rightLeverIndex, lever.rightLeverInfo.pointRC.c);
      // One tray is at row 1 exactly when the other is at the top.
      EXPECT_EQ(lever.leftLeverIndex + lever.rightLeverIndex, lever.maxLeverIndex + 1);
      // The frame: two columns, rows 1 to maxLeverIndex, corners clockwise from upper left;
      // the trays' inner cells lie just outside it.
      ASSERT_EQ(lever.VertexTable.size(), 4u);
      // Everything below is measured from x, the frame's left column. For the lever of 5_1 x is 7:
      // the frame takes columns 7 and 8, the left tray ends at column 6 (x - 1) and the right tray
      // begins at column 9 (x + 2).
      const int x = lever.VertexTable[0].r;
      EXPECT_EQ(lever.VertexTable[0], (GridRC{x, lever.maxLeverIndex}));
      EXPECT_EQ(lever.VertexTable[1], (GridRC{x + 1, lever.maxLeverIndex}));
      EXPECT_EQ(lever.VertexTable[2], (GridRC{x + 1, 1}));
      EXPECT_EQ(lever.VertexTable[3], (GridRC{x, 1}));
      EXPECT_EQ(lever.leftLeverInfo.pointRC.r, x - 1);
      EXPECT_EQ(lever.rightLeverInfo.pointRC.r, x + 2);
      // The trays run outwards from their inner cells, both of one length.
      EXPECT_EQ(lever.leftLeverInfo.length, lever.rightLeverInfo.length);
      // The cells each tray should cover are rebuilt from its point and length alone, then
      // compared with the cells stored in the record.
      std::set<GridRC> left, right;
      // Steps leftwards and includes the inner cell itself, since i = 1 gives the point's own
      // column. With point column 6 and length 2 the columns are 6 and 5; the right tray below
      // mirrors this with 9 and 10.
      for (int i = 1; i <= lever.leftLeverInfo.length; ++i) {
        left.insert({lever.leftLeverInfo.pointRC.r - i + 1, lever.leftLeverInfo.pointRC.c});
      }
      for (int i = 1; i <= lever.rightLeverInfo.length; ++i) {
        right.insert({lever.rightLeverInfo.pointRC.r + i - 1, lever.rightLeverInfo.pointRC.c});
      }
      const std::vector<GridRC> leftCells = positions(lever.gridInfo.leftLever);
      const std::vector<GridRC> rightCells = positions(lever.gridInfo.rightLever);
      // Compared as sets, because the left cells are generated from the inner one outwards but
      // stored from left to right.
      EXPECT_EQ(std::set<GridRC>(leftCells.begin(), leftCells.end()), left);
      EXPECT_EQ(std::set<GridRC>(rightCells.begin(), rightCells.end()), right);
      // The frame is filled with hidden ground, the tray columns hold none.
      for (int column : {x, x + 1}) {
        ASSERT_TRUE(terrain.count(column));
        // The right number of cells together with the presence of each row from 1 to maxLeverIndex
        // leaves no room for a gap or for ground above the frame.
        EXPECT_EQ(terrain.at(column).size(), static_cast<size_t>(lever.maxLeverIndex));
        for (int row = 1; row <= lever.maxLeverIndex; ++row) EXPECT_TRUE(terrain.at(column).count(row));
      }
      for (const std::set<GridRC>* tray : {&left, &right}) {
        // Ground anywhere in a tray column is refused, also far below the tray, because the tray
        // has to be free to travel through all rows of the frame.
        for (GridRC rc : *tray) EXPECT_FALSE(terrain.count(rc.r)) << rc.r;
      }
    }
  }
}

// The road grid after the build of levels 4-5 and 5-1 is the terrain with the lever and
// spring cells written in.
TEST(LevelDevices, TerrainAndDeviceCellsMakeTheRoadGridAfterTheBuild) {
  // Pairs a level with the encoded grid that decodeGrid splits into terrain cells and device
  // cells. The terrain is compared directly; the device cells are collected from both sides by
  // position and compared as cell codes.
  struct Case {
    const char* key;
    const char* fixture;
  };
  for (const Case& c : {Case{"4_5", kRoadGridAfterBuild4_5}, Case{"5_1", kRoadGridAfterBuild5_1}}) {
    SCOPED_TRACE(c.key);
    const LevelRecord& record = level(c.key);
    const DecodedGrid after = decodeGrid(c.key, c.fixture);
    EXPECT_EQ(after.cells, record.GameGridPoint);
    // Here devices is filled from the level record and expected from the fixture. Both are keyed
    // by position, so the order in which entries store their cells does not matter.
    std::map<GridRC, std::string> devices, expected;
    for (const auto& [column, rows] : after.deviceCells) {
      for (const auto& [row, cell] : rows) expected[{column, row}] = encodeCellCode(cell);
    }
    for (const auto& [k, entry] : record.otherGrid) {
      // Tray cells sit in lists and carry their own position in rcTable, which must be set here.
      // An entry with empty tray lists adds nothing in this loop.
      for (const auto* cells : {&entry.gridInfo.leftLever, &entry.gridInfo.rightLever}) {
        for (const gridInfo& cell : *cells) devices[*cell.rcTable] = encodeCellCode(cell);
      }
      // Cells in the column map take their position from the map keys instead. Both loops run for
      // each entry, so the kind of device need not be checked.
      for (const auto& [column, rows] : entry.gridInfo) {
        for (const auto& [row, cell] : rows) devices[{column, row}] = encodeCellCode(cell);
      }
    }
    EXPECT_EQ(devices, expected);
  }
}

// The platform positions are stored twice, in the cells of the two lists and in the two position
// tables. Whoever moves a platform in the record has to change both.
TEST(LevelDevices, PulleyOfLevel4_3) {
  const otherBlockInfo& pulley = level("4_3").otherGrid.at(1);
  // Both vertices lie in row 8 above the platforms, each over the platform column nearest the
  // other platform: column 5 of 4 and 5, and column 10 of 10 and 11.
  EXPECT_EQ(pulley.leftPulleyVertex, (GridRC{5, 8}));
  EXPECT_EQ(pulley.rightPulleyVertex, (GridRC{10, 8}));
  EXPECT_EQ(positions(pulley.gridInfo.leftPulley), (std::vector<GridRC>{{4, 6}, {5, 6}}));
  EXPECT_EQ(positions(pulley.gridInfo.rightPulley), (std::vector<GridRC>{{10, 3}, {11, 3}}));
  EXPECT_EQ(pulley.leftPulleyTable, (std::vector<GridRC>{{4, 6}, {5, 6}}));
  EXPECT_EQ(pulley.rightPulleyTable, (std::vector<GridRC>{{10, 3}, {11, 3}}));
  for (const auto* cells : {&pulley.gridInfo.leftPulley, &pulley.gridInfo.rightPulley}) {
    for (const gridInfo& cell : *cells) EXPECT_EQ(encodeCellCode(cell), "7-U");
  }
  // Only the column map is empty; the platform lists beside it hold two cells each, so code that
  // walks the map alone meets no pulley cell.
  EXPECT_TRUE(pulley.gridInfo.empty());
  // The start blocks stand in the row above the right platform, which has ground below it.
  const GridInfoMap& terrain = level("4_3").GameGridPoint;
  for (int column : {10, 11}) {
    EXPECT_TRUE(level("4_3").otherBlock.at(column).count(4));
    ASSERT_TRUE(terrain.count(column));
    // The last key of the column is its highest ground row. It has to stay below the platform's
    // row 3, or ground and platform would overlap.
    EXPECT_LT(terrain.at(column).rbegin()->first, 3) << column;
  }
}

TEST(LevelDevices, TideAppleMirrorAndBalloons) {
  const otherBlockInfo& tide = level("2_3").otherGrid.at(1);
  EXPECT_FALSE(tide.isUp);
  EXPECT_EQ(tide.maxHight, 4);
  EXPECT_EQ(tide.minHight, 1);
  // The tide starts at its normal height of 3, which leaves one step up to the maximum of 4 and
  // two steps down to the minimum of 1.
  EXPECT_EQ(tide.curHight, 3);
  EXPECT_EQ(tide.normalHight, 3);
  EXPECT_EQ(tide.waterHightR, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));

  const otherBlockInfo& apple = level("1_5").otherGrid.at(1);
  EXPECT_EQ(apple.point, (GridRC{13, 8}));
  ASSERT_EQ(apple.boomRc.size(), 2u);
  // Only the columns of the two entries are checked: the apple's own column 13 and the one to its
  // right.
  EXPECT_EQ(apple.boomRc[0].r, 13);
  EXPECT_EQ(apple.boomRc[1].r, 14);

  const otherBlockInfo& mirror = level("4_4").otherGrid.at(1);
  EXPECT_EQ(mirror.generateType, Block_Stone_Mass);
  EXPECT_EQ(mirror.Touchcaizhi, "wod");
  EXPECT_TRUE(mirror.gridInfo.empty());

  const otherBlockInfo& balloons = level("6_1").otherGrid.at(1);
  const std::vector<GridRC> cells = {{6, 7}, {7, 7}, {14, 7}};
  // Both lists name the same three cells, so a balloon that is added or moved has to be changed in
  // both.
  EXPECT_EQ(balloons.boomRc, cells);
  EXPECT_EQ(balloons.blockRC, cells);
}

TEST(LevelDevices, VineCellsInBuildOrder) {
  struct Case {
    const char* key;
    // Three states are kept apart: 7_1 leaves the flag unset, 7_2 to 7_4 set it to false and 7_5
    // sets it to true. Comparing the optionals tells unset from false.
    std::optional<bool> isRescue;
    std::vector<GridRC> cells;
  };
  // Cells are listed by column and then by row, so in 7_4 the cell {5, 1} comes before {5, 4}
  // although they are not neighbours.
  const Case cases[] = {
      {"7_1", std::nullopt, {{5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}}},
      {"7_2", false, {{5, 4}, {6, 4}, {6, 5}, {6, 6}, {10, 6}}},
      {"7_3", false, {{4, 3}, {5, 3}, {6, 3}, {7, 3}, {12, 3}, {13, 3}}},
      {"7_4", false, {{4, 3}, {5, 1}, {5, 4}, {6, 5}, {7, 3}, {8, 2}, {9, 2}, {10, 2}, {12, 4}, {13, 3}}},
      {"7_5", true, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}, {13, 2}, {14, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const otherBlockInfo& vines = level(c.key).otherGrid.at(1);
    EXPECT_EQ(vines.maxMass, 2);
    EXPECT_TRUE(vines.ChainRattanRC.empty());
    EXPECT_EQ(vines.isRescue, c.isRescue);
    EXPECT_EQ(cellsInBuildOrder(vines.gridInfo), c.cells);
    for (const auto& [column, rows] : vines.gridInfo) {
      for (const auto& [row, cell] : rows) {
        EXPECT_EQ(encodeCellCode(cell), "1rR");
        EXPECT_EQ(cell.material, std::optional<std::string>("rattan"));
      }
    }
  }
}

TEST(LevelDevices, RescueVineOfLevel7_5) {
  const LevelRecord& record = level("7_5");
  const otherBlockInfo& rescue = record.otherGrid.at(2);
  EXPECT_EQ(rescue.maxMass, 2);
  EXPECT_EQ(rescue.rescueType, RescueTypeEnum::Rescue_end);
  EXPECT_EQ(cellsInBuildOrder(rescue.gridInfo), (std::vector<GridRC>{{8, 5}, {9, 5}, {10, 5}}));
  for (const auto& [column, rows] : rescue.gridInfo) {
    for (const auto& [row, cell] : rows) {
      EXPECT_EQ(encodeCellCode(cell), "1nR");
      EXPECT_EQ(cell.material, std::optional<std::string>("rattan"));
    }
  }
  // Nine cells, column by column and from row 5 down to row 3. The comparison is of lists, so this
  // order is part of the record.
  const std::vector<GridRC> cage = {{8, 5}, {8, 4}, {8, 3}, {9, 5}, {9, 4}, {9, 3}, {10, 5}, {10, 4}, {10, 3}};
  ASSERT_EQ(rescue.ChainRattanRC.size(), 1u);
  EXPECT_EQ(rescue.ChainRattanRC[0], cage);
  // The cage is made of the rescue vine cells and the hidden start blocks, and stands on
  // the vine.
  std::set<GridRC> filled;
  // The vine cells fill row 5 and the start blocks rows 3 and 4, which gives 3 + 6 = 9 filled
  // cells.
  for (const auto& [column, rows] : rescue.gridInfo) {
    for (const auto& [row, cell] : rows) filled.insert({column, row});
  }
  for (const auto& [column, rows] : record.otherBlock) {
    for (const auto& [row, block] : rows) filled.insert({column, row});
  }
  // Equality works both ways: each cage cell is filled, and no start block of the level stands
  // outside the cage.
  EXPECT_EQ(filled, std::set<GridRC>(cage.begin(), cage.end()));
  // Row 2 lies directly under the cage's lowest row, 3, so each of its three columns rests on a
  // vine cell.
  for (int column : {8, 9, 10}) EXPECT_TRUE(record.otherGrid.at(1).gridInfo.at(column).count(2));
}

TEST(LevelStartBlocks, EveryStartBlockOfEveryLevel) {
  // Blocks that share their mass, picture and material are written once with all their cells, then
  // spread out to one map entry per cell.
  struct Group {
    const char* key;
    std::vector<GridRC> cells;
    int mass;
    const char* picture;
    const char* material;
  };
  const Group groups[] = {
      {"1_5", {{12, 3}, {12, 4}, {12, 5}, {13, 4}}, Block_Cloud_Mass, "square_cloud.png", "cloud"},
      {"1_5", {{13, 5}}, Block_Stone_Mass, "square_wod.png", "wod"},
      {"4_1", {{7, 3}, {7, 4}, {8, 3}, {8, 4}, {9, 3}, {9, 4}}, Block_Stone_Mass, "square_wod.png", "wod"},
      {"4_2",
       {{4, 3}, {4, 4}, {5, 3}, {5, 4}, {8, 3}, {8, 4}, {9, 3}, {9, 4}, {12, 3}, {12, 4}, {13, 3}, {13, 4}},
       Block_Stone_Mass, "square_wod.png", "wod"},
      {"4_3", {{10, 4}, {11, 4}}, Block_Stone_Mass, "square_wod.png", "wod"},
      {"5_1", {{11, 3}, {12, 3}, {13, 3}}, Block_Stone_Mass, "square_wod.png", "wod"},
      {"6_1", {{6, 2}}, Block_Stone_Mass, "square_crab.png", "crab"},
      {"6_1", {{7, 3}}, Block_Stone_Mass, "square_echinus.png", "echinus"},
      {"6_1", {{12, 2}}, Block_Stone_Mass, "square_octopus.png", "octopus"},
      {"7_1", {{5, 5}}, Block_Board_Mass, "square_wod.png", "wod"},
      {"7_5", {{8, 3}, {8, 4}, {9, 3}, {9, 4}, {10, 3}, {10, 4}}, Block_rattan_Mass, "square_none.png", "none"},
  };
  std::map<std::string, std::map<GridRC, StartBlockInfo>> expected;
  for (const Group& g : groups) {
    for (GridRC rc : g.cells) {
      expected[g.key][rc] = StartBlockInfo{BlockTypeEnum::Block_Square, g.mass, g.picture, g.material};
    }
  }
  // The sum is needed because only catalogue levels are compared: a group whose key is not in the
  // catalogue would otherwise go unnoticed. The groups add up to 4 + 1 + 6 + 12 + 2 + 3 + 1 + 1 +
  // 1 + 1 + 6 = 38.
  int total = 0;
  for (const std::string& key : levelCatalogueKeys()) {
    SCOPED_TRACE(key);
    std::map<GridRC, StartBlockInfo> got;
    for (const auto& [column, rows] : level(key).otherBlock) {
      for (const auto& [row, block] : rows) got[{column, row}] = block;
    }
    total += static_cast<int>(got.size());
    auto it = expected.find(key);
    // A level without a group must have no start blocks. A failure prints only that the comparison
    // was false, so the level is read from the trace.
    EXPECT_TRUE(got == (it == expected.end() ? std::map<GridRC, StartBlockInfo>() : it->second));
  }
  EXPECT_EQ(total, 38);
}

// Column 13 has terrain, but neither ground nor a start block in row 3. The cloud in row 4 thus
// has nothing under it and carries the board in row 5.
TEST(LevelStartBlocks, TheCloudOfLevel1_5HangsOverAnEmptyCell) {
  const LevelRecord& record = level("1_5");
  EXPECT_FALSE(record.GameGridPoint.at(13).count(3));
  EXPECT_FALSE(record.otherBlock.at(13).count(3));
  EXPECT_EQ(record.otherBlock.at(13).at(4).material, "cloud");
  EXPECT_EQ(record.otherBlock.at(13).at(5).material, "wod");
}

}  // namespace
