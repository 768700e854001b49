// The cell code of the level grids and its strict decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameData/LevelCellCode.h"
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace GridTypeEnum;
using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;

// One code with each field it must yield. The table shows how a code is built: in "1dSxk" the 1 is
// the full square, d the picture "square_floor1000.png", S the stone mass, x the special mark and
// k the control mark. A dash stands for an empty picture name.
struct CodeCase {
  const char* code;
  int gridType;
  int blockType;
  int mass;
  const char* picture;
  // False here and in control means that the cell's optional must be empty, not that it holds
  // false.
  bool special;
  bool control;
  const char* material;  // nullptr: none
};

const CodeCase kCodes[] = {
    {"1n", Full_Lattice, Block_Square, Block_Common_Mass, "square_none.png", false, false, nullptr},
    {"1-", Full_Lattice, Block_Square, Block_Common_Mass, "", false, false, nullptr},
    {"1a", Full_Lattice, Block_Square, Block_Common_Mass, "square_floor1.png", false, false, nullptr},
    {"1b", Full_Lattice, Block_Square, Block_Common_Mass, "square_floor2.png", false, false, nullptr},
    {"1c", Full_Lattice, Block_Square, Block_Common_Mass, "square_floor500.png", false, false, nullptr},
    {"4a", Semi_Lattice_Right_Up, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor1.png", false, false, nullptr},
    {"2b", Semi_Lattice_Left_Up, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor2.png", false, false, nullptr},
    {"3b", Semi_Lattice_Left_Down, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor2.png", false, false, nullptr},
    {"5n", Semi_Lattice_Right_Down, Block_Small_Triangle, Block_Common_Mass, "square_none.png", false, false, nullptr},
    {"4c", Semi_Lattice_Right_Up, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor500.png", false, false, nullptr},
    {"4d", Semi_Lattice_Right_Up, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor1000.png", false, false, nullptr},
    {"2-", Semi_Lattice_Left_Up, Block_Small_Triangle, Block_Common_Mass, "", false, false, nullptr},
    {"1-W", Full_Lattice, Block_Square, Block_Water_Mass, "", false, false, nullptr},
    {"1dSx", Full_Lattice, Block_Square, Block_Stone_Mass, "square_floor1000.png", true, false, nullptr},
    {"1dSxk", Full_Lattice, Block_Square, Block_Stone_Mass, "square_floor1000.png", true, true, nullptr},
    {"1nSx", Full_Lattice, Block_Square, Block_Stone_Mass, "square_none.png", true, false, nullptr},
    {"2dx", Semi_Lattice_Left_Up, Block_Small_Triangle, Block_Common_Mass, "smallTriangle_floor1000.png", true, false, nullptr},
    {"1rR", Full_Lattice, Block_Square, Block_rattan_Mass, "square_rattan.png", false, false, "rattan"},
    {"1nR", Full_Lattice, Block_Square, Block_rattan_Mass, "square_none.png", false, false, "rattan"},
    {"1-P", Full_Lattice, Block_Square, Block_Spring_Mass, "", false, false, "spring"},
    {"1nL", Full_Lattice, Block_Square, Block_Lever_Mass, "square_none.png", false, false, nullptr},
    {"7-U", Pulley_Full_Lattice, Block_Square, Block_Pulley_Mass, "", false, false, nullptr},
};

TEST(LevelCellCode, DecodesEveryCodeOfTheGrids) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    gridInfo cell;
    ASSERT_TRUE(decodeCellCode(c.code, cell));
    EXPECT_EQ(cell.GridType, c.gridType);
    EXPECT_EQ(cell.BlockType, c.blockType);
    EXPECT_EQ(cell.BlockMassType, c.mass);
    EXPECT_EQ(cell.blockPicName, c.picture);
    // A decoder that stored false in place of leaving the field empty would fail here, because an
    // optional holding false is not equal to nullopt.
    EXPECT_EQ(cell.isSpeical, c.special ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(cell.isControl, c.control ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(cell.material, c.material ? std::optional<std::string>(c.material) : std::nullopt);
    EXPECT_FALSE(cell.rcTable.has_value());
    // The way back must give the same text, so each cell in the table has one spelling, with its
    // letters in a fixed order.
    EXPECT_EQ(encodeCellCode(cell), c.code);
  }
}

TEST(LevelCellCode, RejectsMalformedCodes) {
  // Letters must keep their order and not repeat: "1dSxk" is valid, while "1nSkx", "1nkx" and
  // "1nxx" are not. The rattan picture is refused on the half shapes in "2r" and "4rR". The marks
  // "." and "?" mean something to a grid but are not cell codes.
  for (const char* code : {"", "1", "0n", "8n", "1z", "n1", "1nW ", "1nQ", "1nkx", "1nxx", "1nWW", "2r",
                           "4rR", "1n.", "?", ".", "11n", "1nSkx"}) {
    SCOPED_TRACE(code);
    gridInfo cell;
    // A marker value that shows whether a failed decode wrote to the output; the cell must come
    // back as it went in.
    cell.blockPicName = "untouched";
    EXPECT_FALSE(decodeCellCode(code, cell));
    EXPECT_EQ(cell.blockPicName, "untouched");
  }
}

const char* kGoodGrid = R"(
| 3 | . | . | . | . | . | . | . | . | . | 1a | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1rR |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)";

// Column 10 has ground in rows 1 and 2 and the floor square in row 3, hence three cells and a
// topRow of 3. Column 6 has a dot in row 2 and keeps only row 1. The rattan cell at column 16, row
// 2 goes to deviceCells, which leaves one terrain cell there.
TEST(LevelCellCode, GridRowsRunTopDownAndDeviceCellsStayApart) {
  const DecodedGrid grid = decodeGrid("9_9", kGoodGrid);
  EXPECT_EQ(grid.topRow, 3);
  ASSERT_TRUE(grid.cells.count(10));
  EXPECT_EQ(grid.cells.at(10).size(), 3u);
  EXPECT_EQ(grid.cells.at(10).at(3).blockPicName, "square_floor1.png");
  EXPECT_EQ(grid.cells.at(6).size(), 1u);
  EXPECT_TRUE(grid.cells.at(6).count(1));
  // The vine cell is no terrain.
  EXPECT_EQ(grid.cells.at(16).size(), 1u);
  ASSERT_TRUE(grid.deviceCells.count(16));
  EXPECT_EQ(grid.deviceCells.at(16).at(2).BlockMassType, Block_rattan_Mass);
  EXPECT_TRUE(grid.notGiven.empty());
}

// Runs both steps, because a "?" passes decodeGrid and is refused only by givenCells. Returns an
// empty string when neither throws; an exception of another type passes through and fails the
// test.
std::string errorOf(const std::string& text) {
  try {
    DecodedGrid grid = decodeGrid("4_2", text);
    givenCells("4_2", grid);
  } catch (const LevelDataError& e) {
    return e.what();
  }
  return "";
}

// A grid row "| label | c1 | ... |" of `count` cells: the given ones, then dots.
std::string gridRow(const std::string& label, std::vector<std::string> cells, size_t count = 16) {
  // resize pads with dots and would also cut a longer list. gridRow("1", {"1n"}, 15) gives one
  // ground cell and 14 dots, a row that is one cell short.
  cells.resize(count, ".");
  std::string row = "| " + label + " |";
  for (const std::string& cell : cells) row += " " + cell + " |";
  return row + "\n";
}

TEST(LevelCellCode, MalformedGridsNameTheLevelAndThePlace) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Rows must run downwards without a gap and end at row 1; the third, fourth and fifth cases
  // break this in turn. The case with substr(1) drops the leading bar. The one with bare line
  // breaks shows that blank lines are skipped, not counted as bad rows.
  const Case cases[] = {
      {gridRow("2", {"1n", "1n"}) + gridRow("1", {"1n", "1n", "1n", "1x"}),
       "level 4_2: malformed cell \"1x\" at row 1, column 4"},
      {gridRow("1", {"1n", "1n", "1n", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ""}),
       "level 4_2: malformed cell \"\" at row 1, column 16"},
      {gridRow("1", {"1n"}) + gridRow("2", {"1n"}), "level 4_2: row 2 follows row 1"},
      {gridRow("3", {"1n"}) + gridRow("1", {"1n"}), "level 4_2: row 1 follows row 3"},
      {gridRow("2", {"1n"}), "level 4_2: the grid ends at row 2"},
      {gridRow("1", {"1n"}, 15), "level 4_2: row 1 has 15 cells"},
      {gridRow("1", {"1n"}, 17), "level 4_2: row 1 has 17 cells"},
      {gridRow("1", {"1n"}).substr(1), "level 4_2: grid line 1 is not a row"},
      {gridRow("x", {"1n"}), "level 4_2: grid line 1 has no row number"},
      {"\n\n", "level 4_2: the grid has no rows"},
      {gridRow("1", {"1n", "1n", "?"}), "level 4_2: the cell at row 1, column 3 is not given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = errorOf(c.text);
    // Only the beginning has to match, so a message may go on with further detail.
    EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
  }
}

const char* kGridWithGap = R"(
| 2 | 1n | 1n | ? | ? | 1n | . | . | . | . | . | . | . | . | . | . | . |
| 1 | 1n | 1n | ? | ? | 1n | . | . | . | . | . | . | . | . | . | . | . |
)";

// The two gap columns over two rows make the four entries of notGiven. The design may be taller
// than the grid: its row 3 raises topRow from 2 to 3. A dot in it is a decision for an empty cell,
// so column 4 ends with one cell and givenCells accepts the grid.
TEST(LevelCellCode, DesignedColumnsFillExactlyTheColumnsNotGiven) {
  DecodedGrid grid = decodeGrid("9_9", kGridWithGap);
  EXPECT_EQ(grid.notGiven.size(), 4u);
  fillNotGivenColumns("9_9", grid, 3, 4, R"(
| 3 | 4a | .  |
| 2 | 1n | .  |
| 1 | 1n | 1n |
)");
  const GridInfoMap cells = givenCells("9_9", grid);
  EXPECT_EQ(cells.at(3).size(), 3u);
  EXPECT_EQ(cells.at(3).at(3).GridType, Semi_Lattice_Right_Up);
  EXPECT_EQ(cells.at(4).size(), 1u);
  EXPECT_EQ(grid.topRow, 3);
}

TEST(LevelCellCode, DesignedColumnsThatDisagreeWithTheGapAreRefused) {
  struct Case {
    int first;
    int last;
    const char* design;
    const char* expected;
  };
  // The range 3 to 5 takes in a column that is already given, and 4 to 4 leaves column 3 open. A
  // design may not contain "?" itself. Errors count columns as the grid does, so the second cell
  // of a design starting at 3 is column 4.
  const Case cases[] = {
      {3, 5, "| 1 | 1n | 1n | 1n |\n", "are not exactly the columns"},
      {4, 4, "| 1 | 1n |\n", "are not exactly the columns"},
      {3, 4, "| 1 | 1n |\n", "row 1 has 1 cells, not 2"},
      {3, 4, "| 1 | 1n | ? |\n", "malformed cell \"?\" at row 1, column 4"},
      {3, 4, "| 1 | 1n | 9n |\n", "malformed cell \"9n\" at row 1, column 4"},
      {0, 4, "| 1 | 1n |\n", "designed columns out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    // Decoded anew for each case, since filling changes the grid it is given.
    DecodedGrid grid = decodeGrid("9_9", kGridWithGap);
    try {
      fillNotGivenColumns("9_9", grid, c.first, c.last, c.design);
      // Reached only when the call did not throw, so a design accepted by mistake fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const LevelDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("level 9_9: ", 0), 0u);
    }
  }
}

// A grid that draws the vine cells in place must draw exactly the cells of the vine
// entries; the error names the first place where they part.
TEST(LevelCellCode, VineCellsDrawnInTheGridMustBeThoseOfTheEntries) {
  LevelRecord record;
  // Positions are given column first, so {5, 2} and {6, 2} are the cells drawn in row 2 at columns
  // 5 and 6. The error texts name the row first.
  record.otherGrid[1] = LevelData::vines(2, {{5, 2}, {6, 2}}, false);
  struct Case {
    std::vector<std::string> row2;
    const char* expected;  // nullptr: accepted
  };
  // The cases are a match, a cell missing from the drawing, one too many, one with another picture
  // ("1nR" against "1rR"), and a spring cell, which also counts as a device cell that no vine
  // entry holds.
  const Case cases[] = {
      {{"1n", "1n", "1n", "1n", "1rR", "1rR"}, nullptr},
      {{"1n", "1n", "1n", "1n", "1rR", "."}, "the grid does not draw the vine entry's cell at row 2, column 6"},
      {{"1n", "1n", "1n", "1rR", "1rR", "1rR"}, "the grid draws a device cell that no vine entry holds at row 2, column 4"},
      {{"1n", "1n", "1n", "1n", "1rR", "1nR"}, "the grid draws a cell unlike the vine entry's at row 2, column 6"},
      {{"1n", "1n", "1n", "1-P", "1rR", "1rR"}, "the grid draws a device cell that no vine entry holds at row 2, column 4"},
  };
  for (const Case& c : cases) {
    // Row 1 leaves columns 5 and 6 empty below the vine. Column 5 can then appear in the terrain
    // only if a vine cell were wrongly carried over, which the check after the call rules out.
    const std::string text = gridRow("2", c.row2) + gridRow("1", {"1n", "1n", "1n", "1n", ".", ".", "1n"});
    SCOPED_TRACE(text);
    try {
      const GridInfoMap terrain = LevelData::terrainAroundVines("7_9", text, record);
      // Fails when a case that expects an error gets through without one; the ASSERT in the
      // handler covers the opposite, a good grid that is refused.
      EXPECT_EQ(c.expected, nullptr);
      EXPECT_FALSE(terrain.count(5));
      EXPECT_EQ(terrain.at(4).size(), 2u);
    } catch (const LevelDataError& e) {
      ASSERT_NE(c.expected, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), std::string("level 7_9: ") + c.expected);
    }
  }
}

}  // namespace
