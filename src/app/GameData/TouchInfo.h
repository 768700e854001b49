#pragma once
// The record of a touchable in the scenery: the block it gives when it is found and the
// level it belongs to. The scenery node that shows a touchable carries a copy as its
// extra data.
#include <optional>
#include <string>

#include <engine/scene/Node.h>

struct TouchInfo : engine::NodeExtra {
  int TouchBlockType = 1;  // shape number 1 to 4
  std::string Touchcaizhi;  // material word
  int BlockMassType = 0;
  std::optional<bool> isFlip;
  int BlockData = 0;  // the touchable's number within its level
  std::optional<int> CluesIndex;
  std::optional<int> SameIndex;
  int curScene = 1;
  int curLevel = 1;
};
