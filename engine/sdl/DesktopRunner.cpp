#include "engine/sdl/DesktopRunner.h"

#include <SDL.h>
#include "SdlLibraries.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/host/HostActivity.h"
#include "engine/res/FileUtils.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "engine/host/PimVideo.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlImage.h"
#include "engine/store/KeyValueStore.h"

namespace engine::sdl {
namespace {

void deliverTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& t) {
  Director* d = Director::instanceIfAny();
  if (!d || t.empty()) return;
  TouchDispatcher& td = d->touches();
  switch (phase) {
    case TouchPhase::Began:
      if (t.size() == 1)
        td.began(t[0].first, t[0].second);
      else
        td.beganMany(t);
      break;
    case TouchPhase::Moved:
      td.movedMany(t);
      break;
    case TouchPhase::Ended:
      if (t.size() == 1)
        td.ended(t[0].first, t[0].second);
      else
        td.endedMany(t);
      break;
    case TouchPhase::Cancelled: {
      std::vector<int> ids;
      for (const auto& p : t) ids.push_back(p.first);
      td.cancelledMany(ids);
      break;
    }
  }
}

DesktopHooks engineHooks() {
  DesktopHooks h;
  // Music the hiding paused comes back with the window; music the game had paused itself
  // stays paused.
  auto pausedByHiding = std::make_shared<bool>(false);
  h.visibility = [pausedByHiding](bool shown) {
    Audio& audio = Audio::get();
    if (!shown && audio.isMusicPlaying()) {
      audio.pauseMusic();
      *pausedByHiding = true;
    } else if (shown && *pausedByHiding) {
      if (audio.isMusicPaused()) audio.resumeMusic();
      *pausedByHiding = false;
    }
  };
  h.step = [] { Director::get().runFrame(); };
  h.draw = [](RenderDevice& d) { drawRunningScene(d); };
  h.touches = deliverTouches;
  h.screenshot = [](const std::filesystem::path& f) { return screenshotRunningScene(f); };
  return h;
}

}  // namespace

DesktopRunner::DesktopRunner(DesktopOptions options, EngineSettings settings)
    : context_(std::move(settings)), options_(options), app_(options, engineHooks(), context_.settings().windowTitle) {}

DesktopRunner::~DesktopRunner() {
  // The scenes exit first, so whatever they store on the way out is in the one flush.
  context_.director().end();
  // The store reports its own failures, once each; printing the result again here
  // would say everything twice.
  if (opened_) KeyValueStore::get().flush();
  context_.audio().setDevice(nullptr);
  context_.textures().setImageDecoder(nullptr);
  context_.textures().setLoadHook(nullptr);
  detail::quitImageLibrary();
}

bool DesktopRunner::open() {
  if (!app_.open()) return false;
  opened_ = true;
  Size design = app_.designSize();
  Director& d = Director::get();
  d.setFrameSize(design);
  d.setDesignResolution(design.width, design.height, FitPolicy::FixedWidth);
  d.wireEngineModules();
  // A person is watching: the pre-level card stays long enough to be seen, a click
  // skips it, and the FAQ shows a card that can be closed.
  host::PimVideo::setVideoSeconds(2);
  host::PimVideo::setSkippable(true);
  host::HostActivity::setShowsCards(true);
  TextureCache::get().setImageDecoder(std::make_shared<SdlImageDecoder>());
  if (SdlRenderDevice* device = app_.device())
    TextureCache::get().setLoadHook([device](const Ptr<Texture>& t) { device->queuePreparation(t); });
  Audio::get().setDevice(std::make_unique<SdlAudioDevice>(options_.mute));
  const std::string& icon = context_.settings().windowIcon;
  // A hidden window shows no icon; reading one would open SDL_image at start-up.
  if (!options_.offscreen && !icon.empty() && FileUtils::isSafeName(icon))
    app_.setWindowIcon(FileUtils::get().resourceRoot() / icon);
  app_.setScreenshotFolder(KeyValueStore::get().saveFolder().empty()
                               ? KeyValueStore::defaultSaveFolder()
                               : KeyValueStore::get().saveFolder());
  return true;
}

}  // namespace engine::sdl
