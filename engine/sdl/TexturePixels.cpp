#include "TexturePixels.h"

#include "engine/res/Texture.h"

namespace engine::sdl::detail {

TexturePixels pixelsOf(const Texture& t) {
  TexturePixels p;
  p.image = &t.image();  // paints a placeholder on first use
  p.id = t.id();
  p.revision = t.revision();
  return p;
}

}  // namespace engine::sdl::detail
