/*
 * Turns picture files into RGBA images and images into PNG files, and renders a draw callback into
 * memory through a software renderer. Decoding can be asked for ahead of time: prefetch queues a
 * path for one worker thread, and decode later takes that result, waiting if it must, or decodes
 * on the calling thread when nothing was requested.
 */
#include "engine/sdl/SdlImage.h"

#include <SDL.h>
#include "SdlLibraries.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/sdl/SdlRenderDevice.h"

namespace engine::sdl {

struct SdlImageDecoder::Worker {
  std::mutex mutex;
  // One condition serves both directions: it wakes the worker for new files or a stop, and wakes
  // decode() when a result is stored. The mutex guards queue, results and stop.
  std::condition_variable changed;
  std::deque<std::filesystem::path> queue;
  // Requested files: nullopt inside while the decode is pending or running.
  std::map<std::filesystem::path, std::optional<std::optional<Image>>> results;
  bool stop = false;
  // An SDL thread rather than std::thread: SDL frees its per-thread state (the error
  // text a failed decode leaves) only for threads it started itself.
  SDL_Thread* thread = nullptr;

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || !queue.empty(); });
      // Stop is tested before the queue is read, so files still waiting at shutdown are dropped
      // rather than decoded.
      if (stop) return;
      std::filesystem::path file = queue.front();
      queue.pop_front();
      // The lock is released for the slow part, so prefetch() and decode() can go on with other
      // files meanwhile.
      lock.unlock();
      std::optional<Image> img = decodeNow(file);
      lock.lock();
      // A failed decode fills the outer optional too, with an inner nullopt, so a waiting decode()
      // wakes up instead of waiting forever.
      results[file] = std::move(img);
      changed.notify_all();
    }
  }
};

SdlImageDecoder::SdlImageDecoder() = default;

SdlImageDecoder::~SdlImageDecoder() {
  if (!worker_) return;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stop = true;
  }
  worker_->changed.notify_all();
  // The thread uses the Worker's members until run() returns, so it is joined before they are
  // destroyed; a decode already running is finished first.
  if (worker_->thread) SDL_WaitThread(worker_->thread, nullptr);
}

void SdlImageDecoder::prefetch(const std::filesystem::path& file) {
  if (!worker_) {
    worker_ = std::make_unique<Worker>();
    worker_->thread = SDL_CreateThread(
        [](void* w) {
          static_cast<Worker*>(w)->run();
          return 0;
        },
        "picture-decoder", worker_.get());
    if (!worker_->thread) {
      worker_.reset();  // no thread: decode() simply decodes when asked
      return;
    }
  }
  std::lock_guard<std::mutex> lock(worker_->mutex);
  if (worker_->results.count(file)) return;
  worker_->results.emplace(file, std::nullopt);
  worker_->queue.push_back(file);
  worker_->changed.notify_all();
}

std::optional<Image> SdlImageDecoder::decode(const std::filesystem::path& file) {
  if (worker_) {
    std::unique_lock<std::mutex> lock(worker_->mutex);
    auto it = worker_->results.find(file);
    if (it != worker_->results.end()) {
      worker_->changed.wait(lock, [&] { return worker_->results.at(file).has_value(); });
      // Taking the entry out hands each prefetched result over once; a later decode() of the same
      // file reads it from disk again.
      auto node = worker_->results.extract(file);
      return std::move(*node.mapped());
    }
  }
  return decodeNow(file);
}

std::optional<Image> SdlImageDecoder::decodeNow(const std::filesystem::path& file) {
  const detail::ImageLibrary* img = detail::imageLibrary();
  if (!img) return std::nullopt;
  SDL_Surface* loaded = img->Load(file.string().c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Image out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Rows are copied one at a time because the surface's pitch may be larger than width * 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.row(y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

Image renderOffscreen(int w, int h, const std::function<void(RenderDevice&)>& draw) {
  if (w <= 0 || h <= 0) return {};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    SDL_FreeSurface(surface);
    return {};
  }
  {
    // The inner scope destroys the device, and with it the textures it cached, before the renderer
    // that owns them is destroyed.
    SdlRenderDevice device(r, Size(static_cast<float>(w), static_cast<float>(h)));
    device.beginFrame();
    if (draw) draw(device);
    device.endFrame();
    // SDL may batch drawing commands; the flush carries them out before the surface's pixels are
    // read.
    SDL_RenderFlush(r);
  }
  Image img(w, h);
  SDL_LockSurface(surface);
  for (int y = 0; y < h; ++y)
    std::memcpy(img.row(y), static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                static_cast<size_t>(w) * 4);
  SDL_UnlockSurface(surface);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  return img;
}

bool writePng(const Image& image, const std::filesystem::path& file) {
  if (image.empty()) {
    Log::error("cannot write " + file.string() + ": nothing was drawn");
    return false;
  }
  // The surface borrows the image's pixels without copying them, so it must not outlive the image.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::error("cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The picture is written beside its target, shot.png as shot.png.tmp, and renamed once complete,
  // so a failed save leaves an existing file as it was.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  const detail::ImageLibrary* img = detail::imageLibrary();
  bool ok = img && img->SavePNG(s, tmp.string().c_str()) == 0;
  std::string why = ok ? "" : img ? SDL_GetError() : "SDL_image cannot be opened";
  SDL_FreeSurface(s);
  if (ok) {
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
      ok = false;
      why = ec.message();
    }
  }
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    Log::error("cannot write " + file.string() + ": " + why);
  }
  return ok;
}

}  // namespace engine::sdl
