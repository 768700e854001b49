#pragma once
// Pixels in memory and the interface that turns picture files into them. engine_core
// decodes nothing itself: the desktop back end installs a decoder (SDL_image); without
// one, an existing picture file is shown as a placeholder of its manifest size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// Straight (not premultiplied) RGBA8, rows from the top, 4 bytes per pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h, Color4B fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // (x, y) from the top-left corner; outside the image reads transparent black.
  Color4B at(int x, int y) const;
  void set(int x, int y, Color4B c);
  uint8_t* row(int y) { return rgba.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* row(int y) const { return rgba.data() + static_cast<size_t>(y) * width * 4; }
  // FNV-1a over size and pixels: lets tests pin byte-stable output cheaply.
  uint64_t hash() const;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // Decodes the file; nullopt when it cannot (the caller shows a "broken" placeholder).
  virtual std::optional<Image> decode(const std::filesystem::path& file) = 0;
  // A hint given when an asynchronous request is made, so that a threaded decoder can
  // start early; decode() of the same file follows later in a completion phase.
  virtual void prefetch(const std::filesystem::path& /*file*/) {}
};

}  // namespace engine
