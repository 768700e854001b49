#include "GameUtils/RoadGrid.h"

RoadGrid makeRoadGrid(const GridInfoMap& terrain) {
  RoadGrid grid;
  for (const auto& [r, column] : terrain) {
    RoadGridColumn& out = grid[r];
    for (const auto& [c, info] : column) out.emplace(c, RoadGridCell(info));
  }
  return grid;
}

RoadGridCell* findRoadGridCell(RoadGrid& grid, int r, int c) {
  auto col = grid.find(r);
  if (col == grid.end()) return nullptr;
  auto cell = col->second.find(c);
  return cell == col->second.end() ? nullptr : &cell->second;
}

const RoadGridCell* findRoadGridCell(const RoadGrid& grid, int r, int c) {
  auto col = grid.find(r);
  if (col == grid.end()) return nullptr;
  auto cell = col->second.find(c);
  return cell == col->second.end() ? nullptr : &cell->second;
}
