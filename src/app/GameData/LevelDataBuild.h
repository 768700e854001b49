#pragma once
// Building blocks of the level data files (one file per scene). Internal to the
// catalogue: consumers use LevelCatalogue.h.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameData/LevelCellCode.h"
#include "GameData/LevelRecord.h"

using LevelList = std::vector<std::pair<std::string, LevelRecord>>;

// The records of each scene, in play order.
LevelList scene1Levels();
LevelList scene2Levels();
LevelList scene3Levels();
LevelList scene4Levels();
LevelList scene5Levels();
LevelList scene6Levels();
LevelList scene7Levels();
LevelList scene500Levels();
LevelList scene1000Levels();

namespace LevelData {

// A terrain grid whose every position is given and which draws no device cell.
GridInfoMap terrain(std::string_view levelKey, std::string_view text);

// A terrain grid with designed columns in place of the ones it leaves out.
GridInfoMap terrainWithDesign(std::string_view levelKey, std::string_view text, int firstColumn,
                              int lastColumn, std::string_view design);

// A grid of cemetery platform cells (each marked special), whole or with designed
// columns in place of the ones it leaves out.
GridInfoMap specialCells(std::string_view levelKey, std::string_view text);
GridInfoMap specialCellsWithDesign(std::string_view levelKey, std::string_view text, int firstColumn,
                                   int lastColumn, std::string_view design);

// A terrain grid that also draws the vine cells of the record's devices in place: those
// cells must be exactly the cells of its vine and rescue-vine entries, and stay out of
// the terrain.
GridInfoMap terrainAroundVines(std::string_view levelKey, std::string_view text, const LevelRecord& record);

// Device cells, as the device entries hold them.
gridInfo springCell();
gridInfo vineCell();
gridInfo rescueVineCell();
gridInfo leverCell(GridRC rc);
gridInfo pulleyCell(GridRC rc);

// Devices.
otherBlockInfo tide(bool isUp, int maxHight, int minHight, int curHight, int normalHight,
                    std::initializer_list<int> columns);
otherBlockInfo springs(int maxMass, std::initializer_list<int> columns);  // rows 1 and 2 of each
otherBlockInfo lever(int leftLeverIndex, int rightLeverIndex, int maxLeverIndex, LeverTrayInfo left,
                     LeverTrayInfo right, std::vector<GridRC> vertexTable,
                     std::initializer_list<GridRC> leftCells, std::initializer_list<GridRC> rightCells);
otherBlockInfo vines(int maxMass, std::initializer_list<GridRC> cells, std::optional<bool> isRescue);

// Start blocks.
StartBlockInfo startSquare(int mass, const std::string& material);  // picture "square_<material>.png"
StartBlockInfo hiddenStartSquare(int mass, const std::string& material);  // picture "square_none.png"
void putStartBlocks(LevelRecord& record, std::initializer_list<GridRC> cells, const StartBlockInfo& block);

}  // namespace LevelData
