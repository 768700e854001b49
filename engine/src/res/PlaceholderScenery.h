#pragma once
// The landscape styles of the placeholder painter (sky, sun, cloud, hill, tree, pine,
// bush, grass, flowers, rock, water, ground, soil, fence, house, shelf, crate, prop, mushroom,
// sprout).
#include "engine/res/Placeholder.h"

namespace engine::scenery_paint {

// Paints the spec when its style is a landscape style; false (image untouched) otherwise.
bool paint(Image& img, const PlaceholderSpec& spec);

}  // namespace engine::scenery_paint
