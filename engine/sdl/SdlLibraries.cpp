/*
 * Opens SDL_image and SDL_mixer at run time and fills a table of function pointers for each. A
 * Resolver looks up the entry points and remembers the first failure, and a table is returned only
 * when there was none. Each library's outcome, good or bad, is kept for the rest of the process,
 * so a failed opening is not tried again.
 */
#include "SdlLibraries.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#ifndef TR_SDL_IMAGE_LIBRARY
// A build may define another file name for the library; this is the usual one on Linux.
#define TR_SDL_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif
#ifndef TR_SDL_MIXER_LIBRARY
#define TR_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine::sdl::detail {
namespace {

// Resolves every entry point or none: a library missing one is as good as absent.
class Resolver {
 public:
  // The Resolver does not unload the handle when it goes, so the function pointers taken from it
  // stay usable afterwards.
  Resolver(const char* file) : file_(file), handle_(SDL_LoadObject(file)) {
    if (!handle_) why_ = SDL_GetError();
  }
  template <typename Fn>
  void operator()(Fn& fn, const char* name) {
    fn = nullptr;
    if (!handle_) return;
    fn = reinterpret_cast<Fn>(SDL_LoadFunction(handle_, name));
    // Only the first reason is kept. When the library itself did not load, why_ already holds that
    // error and the lookups add nothing.
    if (!fn && why_.empty()) why_ = std::string("no ") + name;
  }
  bool ok(const char* what) const {
    if (why_.empty()) return true;
    std::fprintf(stderr, "cannot open %s (%s): %s\n", file_, what, why_.c_str());
    return false;
  }

 private:
  const char* file_;
  void* handle_;
  std::string why_;
};

std::optional<ImageLibrary> openImage() {
  Resolver r(TR_SDL_IMAGE_LIBRARY);
  ImageLibrary lib{};
  decltype(&IMG_Init) init = nullptr;
  r(init, "IMG_Init");
  r(lib.Load, "IMG_Load");
  r(lib.SavePNG, "IMG_SavePNG");
  r(lib.Quit, "IMG_Quit");
  if (!r.ok("pictures are drawn as placeholders")) return std::nullopt;
  init(IMG_INIT_PNG | IMG_INIT_JPG);
  return lib;
}

std::optional<MixerLibrary> openMixer() {
  Resolver r(TR_SDL_MIXER_LIBRARY);
  MixerLibrary lib{};
  r(lib.Init, "Mix_Init");
  r(lib.Quit, "Mix_Quit");
  r(lib.OpenAudio, "Mix_OpenAudio");
  r(lib.CloseAudio, "Mix_CloseAudio");
  r(lib.QuerySpec, "Mix_QuerySpec");
  r(lib.AllocateChannels, "Mix_AllocateChannels");
  r(lib.HaltChannel, "Mix_HaltChannel");
  r(lib.HaltMusic, "Mix_HaltMusic");
  r(lib.FreeMusic, "Mix_FreeMusic");
  r(lib.FreeChunk, "Mix_FreeChunk");
  r(lib.LoadMUS, "Mix_LoadMUS");
  r(lib.PlayMusic, "Mix_PlayMusic");
  r(lib.PauseMusic, "Mix_PauseMusic");
  r(lib.ResumeMusic, "Mix_ResumeMusic");
  r(lib.VolumeMusic, "Mix_VolumeMusic");
  r(lib.LoadWAV_RW, "Mix_LoadWAV_RW");
  r(lib.PlayChannelTimed, "Mix_PlayChannelTimed");
  if (!r.ok("playing silently")) return std::nullopt;
  return lib;
}

// Lets quitImageLibrary() tell whether the library was opened without calling imageLibrary(),
// which would open it just to close it.
std::atomic<bool> imageOpened{false};

}  // namespace

// Opened once, by whichever thread asks first (the picture decoder has a worker).
const ImageLibrary* imageLibrary() {
  static const std::optional<ImageLibrary> lib = openImage();
  if (lib) imageOpened = true;
  return lib ? &*lib : nullptr;
}

void quitImageLibrary() {
  if (imageOpened) imageLibrary()->Quit();
}

const MixerLibrary* mixerLibrary() {
  static const std::optional<MixerLibrary> lib = openMixer();
  return lib ? &*lib : nullptr;
}

}  // namespace engine::sdl::detail
