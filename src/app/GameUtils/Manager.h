#pragma once
// The block-data record builders: a touchable (or a giver's record of the same fields)
// becomes a block-data record on top of its shape's defaults, of which only the shape
// survives; the picture and the mass are the touchable's.
#include <functional>

#include "GameData/GameDataTable.h"

namespace engine {
class Node;
}

// From a scenery node that carries a touchable's record (its extra data); an empty
// record when the node carries none. A cloud also starts the first-cloud tip.
GameDataTable BlockDataTransferFromNode(const engine::Node& node);
// From a plain record; shows no tip.
GameDataTable BlockDataTransferFromData(const TouchBlockFields& data);

// The first-cloud tip, installed by the module that shows it; nothing runs while none is.
void setFirstCloudTip(std::function<void()> tip);
