/*
 * Copies a texture's identity, with or without its pixels, into a plain struct.
 */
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

TexturePixels keyOf(const Texture& t) {
  // image stays null, so this result can be compared but not drawn.
  TexturePixels p;
  p.id = t.id();
  p.revision = t.revision();
  return p;
}

void releaseUploadedPixels(const Texture& t) { t.releasePaintedPixels(); }

}  // namespace engine::sdl::detail
