#include "engine/res/TextureCache.h"

#include "engine/Context.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"

namespace engine {
namespace {
}  // namespace

TextureCache& TextureCache::get() { return Context::current("TextureCache").textures(); }

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Ptr<Texture> TextureCache::load(const std::string& name) {
  auto spec = PlaceholderManifest::get().resolve(name);
  auto path = FileUtils::isSafeName(name) ? FileUtils::get().fullPathFor(name) : std::nullopt;
  if (!path) {
    Log::once("missing-picture:" + name, "missing picture \"" + name + "\": drawn as a placeholder");
    return Texture::placeholder(std::move(spec));
  }
  if (!decoder_) {
    Log::once("unsupported-picture:" + name,
              "picture \"" + name + "\" found but no image decoder is installed: drawn as a placeholder");
    return Texture::placeholder(std::move(spec), Texture::Kind::Unsupported);
  }
  if (auto img = decoder_->decode(*path); img && !img->empty())
    return Texture::fromImage(name, std::move(*img));
  Log::once("broken-picture:" + name, "picture \"" + name + "\" could not be decoded: drawn as broken");
  return Texture::placeholder(std::move(spec), Texture::Kind::Broken);
}

Ptr<Texture> TextureCache::addImage(std::string_view name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  std::string key(name);
  Ptr<Texture> t = load(key);
  if (loadHook_) loadHook_(t);
  textures_.emplace(std::move(key), t);
  return t;
}

void TextureCache::attachToFrameLoop() {
  // Hooked on the first request rather than when the cache is made: the context makes
  // the director after the caches.
  Director* d = &Director::get();
  // The marker lives inside the hook, so it expires with the director that holds the
  // hook: a new director, even one at the old one's address, gets a hook of its own.
  if (d == hookedDirector_ && !hookMarker_.expired()) return;
  if (hookedDirector_) {
    // Requests still waiting keep their distance in frames under the new count.
    uint64_t now = d->frameIndex();
    for (auto& r : queue_) r.dueFrame = now + (r.dueFrame > lastPumpedFrame_ ? r.dueFrame - lastPumpedFrame_ : 1);
  }
  hookedDirector_ = d;
  lastPumpedFrame_ = d->frameIndex();
  pumpedOnce_ = false;
  auto marker = std::make_shared<char>(0);
  hookMarker_ = marker;
  // Completions belong to the first phase of a frame. A hook left behind by an earlier
  // cache stays quiet: each cache pumps through its own.
  d->addPhaseHook(FramePhase::Completions, [marker](Nanos) {
    Director* dir = Director::instanceIfAny();
    TextureCache& cache = TextureCache::get();
    if (dir && cache.hookMarker_.lock() == marker) cache.pumpCompletions(dir->frameIndex());
  });
}

void TextureCache::addImageAsync(std::string_view name, std::function<void(Ptr<Texture>)> done) {
  attachToFrameLoop();
  std::string key(name);
  if (decoder_ && !textures_.count(key) && FileUtils::isSafeName(key)) {
    if (auto path = FileUtils::get().fullPathFor(key)) decoder_->prefetch(*path);
  }
  // Due after the frame now running (or the last one run): a request made early in a
  // frame's completion phase, by another hook, must still wait for a later frame.
  uint64_t now = std::max(lastPumpedFrame_, hookedDirector_ ? hookedDirector_->frameIndex() : 0);
  queue_.push_back({std::move(key), std::move(done), now + static_cast<uint64_t>(latency_)});
}

void TextureCache::pumpCompletions(uint64_t frameIndex) {
  if (pumping_) return;  // a completion that pumps again must not complete out of turn
  // Pumped twice in one frame (a second caller), nothing new is due: the budget holds.
  if (frameIndex == lastPumpedFrame_ && pumpedOnce_) return;
  pumping_ = true;
  pumpedOnce_ = true;
  lastPumpedFrame_ = frameIndex;
  int done = 0;
  // Taken one at a time from the front: a completion may queue new requests (due later)
  // or throw without leaving the queue half-processed.
  while (!queue_.empty() && queue_.front().dueFrame <= frameIndex && (budget_ <= 0 || done < budget_)) {
    Request r = std::move(queue_.front());
    queue_.pop_front();
    ++done;
    Ptr<Texture> t = addImage(r.name);
    if (r.done) {
      try {
        r.done(std::move(t));
      } catch (...) {
        pumping_ = false;
        throw;
      }
    }
  }
  pumping_ = false;
}

Ptr<Texture> TextureCache::getTextureForKey(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.use_count() == 1) it = textures_.erase(it);
    else ++it;
  }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeTextureForKey(std::string_view name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) textures_.erase(it);
}

}  // namespace engine
