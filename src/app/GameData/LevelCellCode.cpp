/*
 * Turns grid text into maps of cells and back into codes. splitRows cuts the text into checked
 * rows, decodeCellCode reads one code, and decodeGrid sorts the results into terrain, device cells
 * and "?" positions. A grid with "?" positions must go through fillNotGivenColumns before
 * givenCells will release its terrain. Errors leave as LevelDataError with the level key in front,
 * except that decodeCellCode itself just returns false.
 */
#include "GameData/LevelCellCode.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "GameUtils/GameEnum.h"
#include "GameUtils/RoadGrid.h"

namespace {

struct PictureLetter {
  char letter;
  const char* square;  // picture on a full cell
  const char* half;    // picture on a half cell; nullptr: not allowed there
};

const PictureLetter kPictures[] = {
    {'n', "square_none.png", "square_none.png"},
    {'-', "", ""},
    {'a', "square_floor1.png", "smallTriangle_floor1.png"},
    {'b', "square_floor2.png", "smallTriangle_floor2.png"},
    {'c', "square_floor500.png", "smallTriangle_floor500.png"},
    {'d', "square_floor1000.png", "smallTriangle_floor1000.png"},
    {'r', "square_rattan.png", nullptr},
};

struct MassLetter {
  char letter;
  int mass;
};

const MassLetter kMasses[] = {
    {'W', BlockMassTypeEnum::Block_Water_Mass},   {'S', BlockMassTypeEnum::Block_Stone_Mass},
    {'P', BlockMassTypeEnum::Block_Spring_Mass},  {'L', BlockMassTypeEnum::Block_Lever_Mass},
    {'U', BlockMassTypeEnum::Block_Pulley_Mass},  {'R', BlockMassTypeEnum::Block_rattan_Mass},
};

bool isFullShape(int gridType) {
  return gridType == GridTypeEnum::Full_Lattice || gridType == GridTypeEnum::Lever_Full_Lattice ||
         gridType == GridTypeEnum::Pulley_Full_Lattice;
}

// Masses that only devices carry; cells drawn with them go to the device cells.
bool isDeviceMass(int mass) {
  // This is a range test on the enum's numbers: whatever lies from spring to rescue counts as a
  // device mass. Reordering the enum would change which map a decoded cell lands in.
  return mass >= BlockMassTypeEnum::Block_Spring_Mass && mass <= BlockMassTypeEnum::Block_Rescue_Mass;
}

// Returns a narrower view of the same characters. The casts matter because std::isspace is
// undefined for a negative char.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string prefix(std::string_view levelKey) { return "level " + std::string(levelKey) + ": "; }

// The codes are views into the caller's text, so a GridRow must not outlive that text.
struct GridRow {
  int row = 0;
  std::vector<std::string_view> codes;
};

// Splits a grid text into rows of `columns` codes each, checking that the rows run
// down from the top without a gap to row 1.
std::vector<GridRow> splitRows(std::string_view levelKey, std::string_view text, size_t columns) {
  std::vector<GridRow> rows;
  int lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // Without a further newline, end is npos: the line above took all that was left, and the empty
    // view set here ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNo;
    if (line.empty()) continue;
    // The size test comes first so that a lone "|" is refused; it would pass as both front and
    // back, and size() - 2 below would wrap around.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
      throw LevelDataError(prefix(levelKey) + "grid line " + std::to_string(lineNo) +
                           " is not a row of the form \"| row | ... |\"");
    }
    // Dropping the outer bars leaves one token per field: "| 3 | . | 1a |" becomes " 3 | . | 1a "
    // and splits into "3", "." and "1a".
    line = line.substr(1, line.size() - 2);
    std::vector<std::string_view> tokens;
    while (true) {
      size_t bar = line.find('|');
      tokens.push_back(trim(line.substr(0, bar)));
      if (bar == std::string_view::npos) break;
      line = line.substr(bar + 1);
    }
    GridRow row;
    const std::string_view label = tokens.front();
    // One or two digits only, so the std::stoi below can neither fail nor overflow.
    if (label.empty() || label.size() > 2 ||
        !std::all_of(label.begin(), label.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
      throw LevelDataError(prefix(levelKey) + "grid line " + std::to_string(lineNo) +
                           " has no row number");
    }
    row.row = std::stoi(std::string(label));
    if (tokens.size() != columns + 1) {
      throw LevelDataError(prefix(levelKey) + "row " + std::to_string(row.row) + " has " +
                           std::to_string(tokens.size() - 1) + " cells, not " + std::to_string(columns));
    }
    // Together with the check for row 1 after the loop, this makes the rows run from the top row
    // to 1 with each number exactly once.
    if (!rows.empty() && row.row != rows.back().row - 1) {
      throw LevelDataError(prefix(levelKey) + "row " + std::to_string(row.row) + " follows row " +
                           std::to_string(rows.back().row) + "; rows must run down by one");
    }
    row.codes.assign(tokens.begin() + 1, tokens.end());
    rows.push_back(std::move(row));
  }
  if (rows.empty()) throw LevelDataError(prefix(levelKey) + "the grid has no rows");
  if (rows.back().row != 1) {
    throw LevelDataError(prefix(levelKey) + "the grid ends at row " + std::to_string(rows.back().row) +
                         ", not at row 1");
  }
  return rows;
}

[[noreturn]] void badCell(std::string_view levelKey, std::string_view code, int row, int column) {
  throw LevelDataError(prefix(levelKey) + "malformed cell \"" + std::string(code) + "\" at row " +
                       std::to_string(row) + ", column " + std::to_string(column));
}

}  // namespace

// Reads the code from left to right with i and assigns out only at the end. "4dSx" gives shape 4,
// hence a small triangle, then picture smallTriangle_floor1000.png, stone mass and the special
// flag.
bool decodeCellCode(std::string_view code, gridInfo& out) {
  size_t i = 0;
  // At least two characters are required here, which keeps code[i] in range in the picture loop.
  if (code.size() < 2 || code[0] < '1' || code[0] > '7') return false;
  gridInfo cell;
  cell.GridType = code[i++] - '0';
  const bool full = isFullShape(cell.GridType);
  cell.BlockType = full ? BlockTypeEnum::Block_Square : BlockTypeEnum::Block_Small_Triangle;

  const PictureLetter* picture = nullptr;
  for (const PictureLetter& p : kPictures) {
    if (p.letter == code[i]) picture = &p;
  }
  if (!picture) return false;
  if (!full && !picture->half) return false;
  cell.blockPicName = full ? picture->square : picture->half;
  ++i;

  cell.BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
  // The mass letter is optional. If none matches, i stays where it is and the character is left to
  // the flag tests.
  if (i < code.size()) {
    for (const MassLetter& m : kMasses) {
      if (m.letter == code[i]) {
        cell.BlockMassType = m.mass;
        ++i;
        break;
      }
    }
  }
  if (i < code.size() && code[i] == 'x') {
    cell.isSpeical = true;
    ++i;
  }
  if (i < code.size() && code[i] == 'k') {
    cell.isControl = true;
    ++i;
  }
  // Anything left over makes the code malformed. The flags have a fixed order: "1akx" stops after
  // k with i at 3 of 4 and is refused.
  if (i != code.size()) return false;
  // Device cells carry the material that their devices give them.
  if (cell.BlockMassType == BlockMassTypeEnum::Block_Spring_Mass) cell.material = "spring";
  if (cell.BlockMassType == BlockMassTypeEnum::Block_rattan_Mass) cell.material = "rattan";
  out = cell;
  return true;
}

// Looks only at the shape, picture, mass and the two flags; BlockType, material and rcTable do not
// affect the code. A flag that is unset and one that is false are both written as nothing.
std::string encodeCellCode(const gridInfo& cell) {
  if (cell.GridType < 1 || cell.GridType > 7) return "";
  const bool full = isFullShape(cell.GridType);
  std::string code(1, static_cast<char>('0' + cell.GridType));
  const PictureLetter* picture = nullptr;
  for (const PictureLetter& p : kPictures) {
    // A letter without a half picture is compared as "\x01" instead of a null pointer, and no
    // picture in the table has that name. A half cell showing square_rattan.png thus finds no
    // entry and gets no code.
    if (cell.blockPicName == (full ? p.square : (p.half ? p.half : "\x01"))) {
      picture = &p;
      break;
    }
  }
  if (!picture) return "";
  code += picture->letter;
  if (cell.BlockMassType != BlockMassTypeEnum::Block_Common_Mass) {
    char letter = 0;
    for (const MassLetter& m : kMasses) {
      if (m.mass == cell.BlockMassType) letter = m.letter;
    }
    // The mass has no letter in kMasses, so the record cannot be written.
    if (!letter) return "";
    code += letter;
  }
  if (cell.isSpeical.value_or(false)) code += 'x';
  if (cell.isControl.value_or(false)) code += 'k';
  return code;
}

DecodedGrid decodeGrid(std::string_view levelKey, std::string_view text) {
  DecodedGrid grid;
  const std::vector<GridRow> rows = splitRows(levelKey, text, static_cast<size_t>(gridColumnCount()));
  // splitRows returns at least one row, highest first, so the front row is the top.
  grid.topRow = rows.front().row;
  for (const GridRow& row : rows) {
    for (size_t i = 0; i < row.codes.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      const std::string_view code = row.codes[i];
      if (code == ".") continue;
      if (code == "?") {
        // In a GridRC the first member, r, holds the column and c holds the row. The maps are
        // indexed the same way, column first: a code in column 10 of row 3 is stored at [10][3].
        grid.notGiven.insert({column, row.row});
        continue;
      }
      gridInfo cell;
      if (!decodeCellCode(code, cell)) badCell(levelKey, code, row.row, column);
      GridInfoMap& target = isDeviceMass(cell.BlockMassType) ? grid.deviceCells : grid.cells;
      target[column][row.row] = cell;
    }
  }
  return grid;
}

void fillNotGivenColumns(std::string_view levelKey, DecodedGrid& grid, int firstColumn,
                         int lastColumn, std::string_view text) {
  if (firstColumn < 1 || lastColumn > gridColumnCount() || firstColumn > lastColumn) {
    throw LevelDataError(prefix(levelKey) + "designed columns out of range");
  }
  // Builds the full rectangle of designed columns from row 1 to the top row and demands that the
  // "?" set equal it. For columns 5 to 16 under a top row of 4 that is 48 positions; one missing
  // or one extra is an error.
  std::set<GridRC> expected;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    for (int row = 1; row <= grid.topRow; ++row) expected.insert({column, row});
  }
  if (expected != grid.notGiven) {
    throw LevelDataError(prefix(levelKey) + "the designed columns " + std::to_string(firstColumn) +
                         " to " + std::to_string(lastColumn) +
                         " are not exactly the columns whose cells are not given");
  }
  const std::vector<GridRow> rows =
      splitRows(levelKey, text, static_cast<size_t>(lastColumn - firstColumn + 1));
  for (const GridRow& row : rows) {
    for (size_t i = 0; i < row.codes.size(); ++i) {
      // The design text holds only its own columns, so its first code belongs to firstColumn: with
      // columns 7 to 15, index 0 is column 7.
      const int column = firstColumn + static_cast<int>(i);
      const std::string_view code = row.codes[i];
      // A "." in the design settles the position as empty, since all "?" marks are cleared at the
      // end.
      if (code == ".") continue;
      gridInfo cell;
      if (code == "?" || !decodeCellCode(code, cell)) badCell(levelKey, code, row.row, column);
      GridInfoMap& target = isDeviceMass(cell.BlockMassType) ? grid.deviceCells : grid.cells;
      target[column][row.row] = cell;
    }
  }
  // The design may be taller than the grid and then raises the top row. If it is shorter, the
  // positions above it simply stay without cells.
  grid.topRow = std::max(grid.topRow, rows.front().row);
  grid.notGiven.clear();
}

// Returns a copy of the terrain alone. Device cells are not looked at here, so callers check
// deviceCells themselves.
GridInfoMap givenCells(std::string_view levelKey, const DecodedGrid& grid) {
  if (!grid.notGiven.empty()) {
    const GridRC first = *grid.notGiven.begin();
    throw LevelDataError(prefix(levelKey) + "the cell at row " + std::to_string(first.c) +
                         ", column " + std::to_string(first.r) + " is not given");
  }
  return grid.cells;
}
