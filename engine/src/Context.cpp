#include "engine/Context.h"

#include <cstdio>
#include <cstdlib>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostLog.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {
Context* gCurrent = nullptr;
}

Context::Context(EngineSettings settings) : settings_(std::move(settings)), previous_(gCurrent) {
  // Current before anything is made: a service's constructor may reach another one.
  gCurrent = this;
  files_ = std::make_unique<FileUtils>();
  placeholders_ = std::make_unique<PlaceholderManifest>();
  store_ = KeyValueStore::makeMemory();
  hostLog_ = std::make_unique<host::HostLog>();
  audio_ = std::make_unique<Audio>();
  textures_ = std::make_unique<TextureCache>();
  spriteFrames_ = std::make_unique<SpriteFrameCache>();
  animations_ = std::make_unique<AnimationCache>();
  armatures_ = std::make_unique<ArmatureDataManager>();
  director_.reset(new Director());
}

Context::~Context() {
  if (gCurrent != this) {
    // Destroying a context that is not the innermost one would leave the current
    // pointer at a context made inside it, about to dangle.
    std::fprintf(stderr, "engine: a context was destroyed while a context made after it still exists\n");
    std::abort();
  }
  if (director_->isInFrame()) {
    std::fprintf(stderr, "engine: the context was destroyed inside a frame\n");
    std::abort();
  }
  // Scenes exit and clean up while every service they may call still exists; reset()
  // clears the pointer first, so nodes released by the director's own destruction see
  // no director and leave it alone.
  director_->shutDown();
  director_.reset();
  while (!modules_.empty()) modules_.pop_back();
  armatures_.reset();
  animations_.reset();
  spriteFrames_.reset();
  textures_.reset();
  audio_.reset();
  hostLog_.reset();
  store_.reset();
  placeholders_.reset();
  files_.reset();
  gCurrent = previous_;
}

Context* Context::currentIfAny() { return gCurrent; }

Context& Context::current(const char* service) {
  if (gCurrent) return *gCurrent;
  std::fprintf(stderr,
               "engine: %s used with no engine context; make an engine::Context (HeadlessApp and "
               "DesktopRunner make one) before using engine services\n",
               service);
  std::abort();
}

KeyValueStore& Context::setStore(std::unique_ptr<KeyValueStore> store) {
  store_ = store ? std::move(store) : KeyValueStore::makeMemory();
  return *store_;
}

}  // namespace engine
