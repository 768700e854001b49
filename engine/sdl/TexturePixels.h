#pragma once
// The one place the SDL device reads a picture's CPU pixels, so the texture class's
// details stay out of the drawing code.
#include <cstdint>
#include <string>

#include "engine/backend/ImageDecoder.h"

namespace engine {
class Texture;
}

namespace engine::sdl::detail {

struct TexturePixels {
  const Image* image = nullptr;  // null or empty: nothing to draw
  uint64_t id = 0;  // unique per picture object, never reused
  // Changes whenever the pixels change (render textures), so the upload is redone.
  uint64_t revision = 0;
};

TexturePixels pixelsOf(const Texture& t);
// The id and revision alone, without painting a placeholder.
TexturePixels keyOf(const Texture& t);
// Once uploaded, a placeholder's CPU pixels are not needed (they can be painted again).
void releaseUploadedPixels(const Texture& t);

}  // namespace engine::sdl::detail
