#pragma once
// Drawing helpers shared by the media stand-ins (armature capsules, water, the video
// card, list clipping): local-space shapes carried into design space, and text labels
// rendered once into small textures with the built-in bitmap font.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/DrawContext.h"

namespace engine {
class Texture;
}

namespace engine::media {

// Points of a local-space polygon carried into design space.
std::vector<Vec2> toWorld(const Affine& world, const std::vector<Vec2>& local);
// A regular polygon approximating a circle (local space).
std::vector<Vec2> circle(Vec2 centre, float radius, int segments = 20);
// A vertical capsule: a rectangle of width 2r from y0 to y1 with round ends.
std::vector<Vec2> capsule(float cx, float y0, float y1, float r, int segments = 10);
Color4B withOpacity(Color4B c, uint8_t opacity);

// Draws text (lines split at '\n', white outlined in dark) centred at `centre` (local
// space), `height` local units tall. The text's texture is kept in the caller's cache
// and remade only when the text changes.
void drawLabel(DrawContext& ctx, const Affine& world, std::string_view text, Vec2 centre, float height,
               uint8_t opacity, std::string& cachedText, Ptr<Texture>& cachedTexture);

}  // namespace engine::media
