#pragma once
// The picture cache. Every request succeeds: a missing file gives a placeholder of the
// manifest's size, an undecodable one a "broken" placeholder (each logged once).
//
// Asynchronous requests never complete during the request: each one completes exactly
// once, in request order, in the completion phase of a later frame (the frame loop
// calls pumpCompletions first thing in every frame: the cache hooks itself into the
// director's completion phase on the first asynchronous request). Requests are never
// cancelled.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backend/ImageDecoder.h"
#include "engine/res/Texture.h"

namespace engine {

class Director;

class TextureCache {
 public:
  // The current context's one (see engine/Context.h).
  static TextureCache& get();

  TextureCache();
  ~TextureCache();

  Ptr<Texture> addImage(std::string_view name);
  void addImageAsync(std::string_view name, std::function<void(Ptr<Texture>)> done);
  // The completion phase of frame frameIndex: completes, in request order, the queued
  // requests that became due (made at least asyncLatencyFrames frames earlier), at most
  // asyncBudget of them. Requests made while this runs are due in a later frame.
  void pumpCompletions(uint64_t frameIndex);
  size_t pendingCount() const { return queue_.size(); }

  // Frames between a request and its completion; at least 1 (default 1).
  void setAsyncLatencyFrames(int frames) { latency_ = frames < 1 ? 1 : frames; }
  int asyncLatencyFrames() const { return latency_; }
  // Completions per frame; 0 or less means unlimited (the default).
  void setAsyncBudget(int perFrame) { budget_ = perFrame; }
  int asyncBudget() const { return budget_; }

  // Called with each picture as it loads (under a loading screen, or while a scene is
  // built), so that a back end that draws can paint and upload it ahead of the first
  // frame that shows it. Headless runs set none and pay for sizes only.
  void setLoadHook(std::function<void(const Ptr<Texture>&)> hook) { loadHook_ = std::move(hook); }

  // The cached texture, or nullptr when the name was never loaded (or was removed).
  Ptr<Texture> getTextureForKey(std::string_view name) const;
  // Drops the entries nothing but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  void removeTextureForKey(std::string_view name);
  size_t size() const { return textures_.size(); }

  // Installs the decoder for picture files (the desktop's SDL_image). Without one, an
  // existing file is shown as a placeholder of its manifest size ("unsupported").
  void setImageDecoder(Ptr<ImageDecoder> decoder) { decoder_ = std::move(decoder); }
  ImageDecoder* imageDecoder() const { return decoder_.get(); }

 private:
  Ptr<Texture> load(const std::string& name);
  // Registers the completion pump with the running director's first frame phase.
  void attachToFrameLoop();

  struct Request {
    std::string name;
    std::function<void(Ptr<Texture>)> done;
    uint64_t dueFrame;
  };
  std::map<std::string, Ptr<Texture>, std::less<>> textures_;
  std::deque<Request> queue_;
  Ptr<ImageDecoder> decoder_;
  int latency_ = 1;
  int budget_ = 0;
  std::function<void(const Ptr<Texture>&)> loadHook_;
  uint64_t lastPumpedFrame_ = 0;
  bool pumping_ = false;
  bool pumpedOnce_ = false;
  Director* hookedDirector_ = nullptr;
  std::weak_ptr<void> hookMarker_;  // alive while the hooked director keeps our hook
};

}  // namespace engine
