#pragma once
// The cell code in which level grids are written, and its strict decoder.
//
// One code per cell: a shape digit (the GridType), a picture letter, an optional mass
// letter, then x (isSpeical) and k (isControl):
//   digit   1 full, 2 lower-left, 3 upper-left, 4 lower-right, 5 upper-right half,
//           6 lever, 7 pulley; 1, 6 and 7 are squares, 2 to 5 small triangles
//   picture n "square_none.png", - "", a b c d the floor pictures of set 1, 2, 500
//           and 1000 ("square_floorN.png" / "smallTriangle_floorN.png"),
//           r "square_rattan.png" (full cells only)
//   mass    none Block_Common_Mass, W water, S stone, P spring, L lever, U pulley,
//           R vine
// "." is a position without a cell and "?" a position whose cells are not given.
//
// A grid is written as text rows copied from the level tables, top row first, each
// "| row | col1 | ... | col16 |"; rows run down without a gap to row 1.
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "GameData/LevelRecord.h"

// A level's data could not be read. The message names the level and, for a bad cell,
// its row and column.
class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes one cell code; false (and `out` untouched) when the code is malformed.
bool decodeCellCode(std::string_view code, gridInfo& out);

// The code of a cell record, the inverse of decodeCellCode; "" when the record has no code
// (a picture or mass the code cannot write).
std::string encodeCellCode(const gridInfo& cell);

// A decoded grid. Cells of device masses (spring, lever, pulley, vine) are kept apart
// from the terrain: a grid may draw a device's cells in place, but they belong to the
// device's entry.
struct DecodedGrid {
  GridInfoMap cells;             // terrain or special cells
  GridInfoMap deviceCells;       // cells drawn with a device mass
  std::set<GridRC> notGiven;     // positions marked "?"
  int topRow = 0;
};

// Decodes a grid; throws LevelDataError naming `levelKey`, the row and the column of the
// first malformed cell, or the level and the line of a malformed row.
DecodedGrid decodeGrid(std::string_view levelKey, std::string_view text);

// Puts designed cells into the positions a grid leaves out. `text` gives the columns
// firstColumn..lastColumn, in the same row format with only those columns; it must cover
// exactly the columns that hold "?" positions, and the "?" positions must fill those
// columns up to the grid's top row. Throws LevelDataError when they do not agree.
void fillNotGivenColumns(std::string_view levelKey, DecodedGrid& grid, int firstColumn,
                         int lastColumn, std::string_view text);

// The grid's cells once every position is given; throws LevelDataError when "?" remains.
GridInfoMap givenCells(std::string_view levelKey, const DecodedGrid& grid);
