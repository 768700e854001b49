#pragma once
// One cell of the level's terrain or of a device, made from its road-grid cell record.
// It never turns and never falls by itself; device moves may shift it.
#include "GameBlock/LBlockNode.h"

class LBlockGrid : public LBlockNode {
 public:
  LBlockGrid();
  // Places the block at the centre of its cell and makes it that cell's only block in
  // RoadGridTable (when the grid holds the cell); it is added to no layer and no list.
  static engine::Ptr<LBlockGrid> create(const gridInfoTable& data);

 protected:
  void initWithData(const gridInfoTable& data);
};
