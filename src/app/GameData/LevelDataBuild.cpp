/*
 * Helpers from which the scene data is put together. The terrain functions decode a grid text and
 * refuse it with a LevelDataError when it has open positions, misplaced device cells or, for
 * platforms, cells without the special flag. The device functions fill one otherBlockInfo each,
 * using the cell makers for their squares. terrainAroundVines ties the two together by comparing a
 * drawing with the entries already in the record.
 */
#include "GameData/LevelDataBuild.h"

#include <set>

#include "GameUtils/GameEnum.h"

namespace LevelData {

namespace {

std::string prefix(std::string_view levelKey) { return "level " + std::string(levelKey) + ": "; }

void requireNoDeviceCells(std::string_view levelKey, const DecodedGrid& grid) {
  if (!grid.deviceCells.empty()) {
    // A column appears in deviceCells only when a cell is stored in it, so its row map has a first
    // element to name.
    const auto& column = *grid.deviceCells.begin();
    throw LevelDataError(prefix(levelKey) + "the terrain draws a device cell at row " +
                         std::to_string(column.second.begin()->first) + ", column " +
                         std::to_string(column.first));
  }
}

// Uses find() because operator[] would insert missing columns and cannot be used on a const map.
// rc.r is the column and rc.c the row.
const gridInfo* cellAt(const GridInfoMap& cells, GridRC rc) {
  auto column = cells.find(rc.r);
  if (column == cells.end()) return nullptr;
  auto cell = column->second.find(rc.c);
  return cell == column->second.end() ? nullptr : &cell->second;
}

// Common base of the device cells: a full square with the given mass and picture. Material and
// rcTable are left for the caller to set.
gridInfo squareCell(int mass, const char* picture) {
  gridInfo cell;
  cell.GridType = GridTypeEnum::Full_Lattice;
  cell.BlockType = BlockTypeEnum::Block_Square;
  cell.BlockMassType = mass;
  cell.blockPicName = picture;
  return cell;
}

}  // namespace

GridInfoMap terrain(std::string_view levelKey, std::string_view text) {
  DecodedGrid grid = decodeGrid(levelKey, text);
  requireNoDeviceCells(levelKey, grid);
  return givenCells(levelKey, grid);
}

GridInfoMap terrainWithDesign(std::string_view levelKey, std::string_view text, int firstColumn,
                              int lastColumn, std::string_view design) {
  DecodedGrid grid = decodeGrid(levelKey, text);
  // Filling must come first: it clears the "?" marks that givenCells would refuse, and it lets the
  // next check catch device cells drawn in the design as well.
  fillNotGivenColumns(levelKey, grid, firstColumn, lastColumn, design);
  requireNoDeviceCells(levelKey, grid);
  return givenCells(levelKey, grid);
}

namespace {

GridInfoMap requireSpecial(std::string_view levelKey, GridInfoMap cells) {
  for (const auto& [column, rows] : cells) {
    for (const auto& [row, cell] : rows) {
      // An unset flag counts as not special, so "1dSx" passes and "1dS" throws.
      if (!cell.isSpeical.value_or(false)) {
        throw LevelDataError(prefix(levelKey) + "the platform cell at row " + std::to_string(row) +
                             ", column " + std::to_string(column) + " is not marked special");
      }
    }
  }
  return cells;
}

}  // namespace

GridInfoMap specialCells(std::string_view levelKey, std::string_view text) {
  return requireSpecial(levelKey, terrain(levelKey, text));
}

GridInfoMap specialCellsWithDesign(std::string_view levelKey, std::string_view text, int firstColumn,
                                   int lastColumn, std::string_view design) {
  return requireSpecial(levelKey, terrainWithDesign(levelKey, text, firstColumn, lastColumn, design));
}

// The record's otherGrid must be filled before this call, because the vine entries are read from
// it. Drawn vines are checked against those entries and then dropped, as only the terrain cells
// are returned.
GridInfoMap terrainAroundVines(std::string_view levelKey, std::string_view text, const LevelRecord& record) {
  DecodedGrid grid = decodeGrid(levelKey, text);
  GridInfoMap entryCells;
  for (const auto& [key, entry] : record.otherGrid) {
    (void)key;
    // Entries of other types are passed over. A spring, lever or pulley cell drawn in this grid
    // therefore matches nothing and ends in the error below.
    if (entry.type != BlockMassTypeEnum::Block_rattan_Mass && entry.type != BlockMassTypeEnum::Block_Rescue_Mass)
      continue;
    for (const auto& [column, rows] : entry.gridInfo) {
      for (const auto& [row, cell] : rows) {
        // operator[] creates the column if needed, and count() then tells whether an earlier entry
        // already took this row.
        if (entryCells[column].count(row)) {
          throw LevelDataError(prefix(levelKey) + "two vine entries share the cell at row " +
                               std::to_string(row) + ", column " + std::to_string(column));
        }
        entryCells[column][row] = cell;
      }
    }
  }
  // Name the first place where the drawing and the entries part, column by column.
  std::set<GridRC> places;
  // Collects the places of both maps, so a cell found on one side only is noticed whichever side
  // lacks it.
  for (const GridInfoMap* cells : {&entryCells, &grid.deviceCells}) {
    for (const auto& [column, rows] : *cells) {
      for (const auto& [row, cell] : rows) places.insert({column, row});
    }
  }
  for (GridRC rc : places) {
    const gridInfo* drawn = cellAt(grid.deviceCells, rc);
    const gridInfo* held = cellAt(entryCells, rc);
    // A drawn "1rR" decodes to the same shape, mass, picture and material as vineCell(), and "1nR"
    // to those of rescueVineCell().
    if (drawn && held && *drawn == *held) continue;
    // Each place comes from at least one of the maps, so drawn and held are not both null; if
    // neither is, the cells differ.
    const char* what = !held ? "draws a device cell that no vine entry holds"
                       : !drawn ? "does not draw the vine entry's cell"
                                : "draws a cell unlike the vine entry's";
    throw LevelDataError(prefix(levelKey) + "the grid " + what + " at row " + std::to_string(rc.c) + ", column " +
                         std::to_string(rc.r));
  }
  return givenCells(levelKey, grid);
}

gridInfo springCell() {
  gridInfo cell = squareCell(BlockMassTypeEnum::Block_Spring_Mass, "");
  cell.material = "spring";
  return cell;
}

gridInfo vineCell() {
  gridInfo cell = squareCell(BlockMassTypeEnum::Block_rattan_Mass, "square_rattan.png");
  cell.material = "rattan";
  return cell;
}

gridInfo rescueVineCell() {
  gridInfo cell = squareCell(BlockMassTypeEnum::Block_rattan_Mass, "square_none.png");
  cell.material = "rattan";
  return cell;
}

gridInfo leverCell(GridRC rc) {
  gridInfo cell = squareCell(BlockMassTypeEnum::Block_Lever_Mass, "square_none.png");
  cell.rcTable = rc;
  return cell;
}

gridInfo pulleyCell(GridRC rc) {
  gridInfo cell = squareCell(BlockMassTypeEnum::Block_Pulley_Mass, "");
  // Replaces the Full_Lattice set by squareCell, so it has to follow that call. Lever cells keep
  // Full_Lattice.
  cell.GridType = GridTypeEnum::Pulley_Full_Lattice;
  cell.rcTable = rc;
  return cell;
}

// Four heights of the same type stand side by side, in the order maximum, minimum, current,
// normal. Nothing checks their order or range, so a swapped pair goes unnoticed.
otherBlockInfo tide(bool isUp, int maxHight, int minHight, int curHight, int normalHight,
                    std::initializer_list<int> columns) {
  otherBlockInfo entry;
  entry.type = BlockMassTypeEnum::Block_Water_Mass;
  entry.isUp = isUp;
  entry.maxHight = maxHight;
  entry.minHight = minHight;
  entry.curHight = curHight;
  entry.normalHight = normalHight;
  entry.waterHightR = columns;
  return entry;
}

otherBlockInfo springs(int maxMass, std::initializer_list<int> columns) {
  otherBlockInfo entry;
  entry.type = BlockMassTypeEnum::Block_Spring_Mass;
  entry.maxMass = maxMass;
  // Columns {5, 6} give four cells: (5, 1), (5, 2), (6, 1) and (6, 2).
  for (int column : columns) {
    entry.gridInfo[column][1] = springCell();
    entry.gridInfo[column][2] = springCell();
  }
  return entry;
}

otherBlockInfo lever(int leftLeverIndex, int rightLeverIndex, int maxLeverIndex, LeverTrayInfo left,
                     LeverTrayInfo right, std::vector<GridRC> vertexTable,
                     std::initializer_list<GridRC> leftCells, std::initializer_list<GridRC> rightCells) {
  otherBlockInfo entry;
  entry.type = BlockMassTypeEnum::Block_Lever_Mass;
  entry.leftLeverIndex = leftLeverIndex;
  entry.rightLeverIndex = rightLeverIndex;
  entry.maxLeverIndex = maxLeverIndex;
  entry.leftLeverInfo = left;
  entry.rightLeverInfo = right;
  entry.VertexTable = std::move(vertexTable);
  // Lever cells go into two lists instead of the column and row map, so each cell carries its
  // position in rcTable. The lists keep the order of the arguments.
  for (GridRC rc : leftCells) entry.gridInfo.leftLever.push_back(leverCell(rc));
  for (GridRC rc : rightCells) entry.gridInfo.rightLever.push_back(leverCell(rc));
  return entry;
}

// The entry type and the cells are the same whatever isRescue says; an empty optional leaves the
// flag unset. A position listed twice is stored once.
otherBlockInfo vines(int maxMass, std::initializer_list<GridRC> cells, std::optional<bool> isRescue) {
  otherBlockInfo entry;
  entry.type = BlockMassTypeEnum::Block_rattan_Mass;
  entry.maxMass = maxMass;
  entry.isRescue = isRescue;
  for (GridRC rc : cells) entry.gridInfo[rc.r][rc.c] = vineCell();
  return entry;
}

StartBlockInfo startSquare(int mass, const std::string& material) {
  // The material also forms the picture name: "cloud" gives "square_cloud.png". Mass and material
  // are independent, as in level 1_5, where "wod" goes with the stone mass.
  return StartBlockInfo{BlockTypeEnum::Block_Square, mass, "square_" + material + ".png", material};
}

StartBlockInfo hiddenStartSquare(int mass, const std::string& material) {
  return StartBlockInfo{BlockTypeEnum::Block_Square, mass, "square_none.png", material};
}

void putStartBlocks(LevelRecord& record, std::initializer_list<GridRC> cells, const StartBlockInfo& block) {
  // Each position receives its own copy of the block, {12, 3} landing at otherBlock[12][3]. A
  // later call for the same position replaces the earlier block without an error.
  for (GridRC rc : cells) record.otherBlock[rc.r][rc.c] = block;
}

}  // namespace LevelData
