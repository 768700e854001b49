#pragma once
// Pictures through SDL_image and SDL's software renderer: decoding files, drawing a
// scene into memory at design size, and writing PNGs. None of this needs the video
// subsystem, so tests and snapshots run without any display.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/backend/ImageDecoder.h"
#include "engine/backend/RenderDevice.h"

namespace engine::sdl {

// Decodes with SDL_image. A prefetch hint (an asynchronous request) starts the decode
// on one worker thread; the later decode() of that file takes the result, waiting for
// it if need be, so completions still come on the game thread in request order.
class SdlImageDecoder : public ImageDecoder {
 public:
  SdlImageDecoder();
  ~SdlImageDecoder() override;
  SdlImageDecoder(const SdlImageDecoder&) = delete;
  SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

  std::optional<Image> decode(const std::filesystem::path& file) override;
  void prefetch(const std::filesystem::path& file) override;

  // Decodes on the calling thread.
  static std::optional<Image> decodeNow(const std::filesystem::path& file);

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

// Draws through an SdlRenderDevice on a w x h surface (one pixel per design pixel) and
// returns the pixels; an empty image when SDL cannot make the surface or renderer.
// The software renderer makes this byte-stable between runs.
Image renderOffscreen(int w, int h, const std::function<void(RenderDevice&)>& draw);

// Writes the image as PNG through a temporary file and a rename, so a reader never
// sees half a file. False (and a console line) on failure.
bool writePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine::sdl
