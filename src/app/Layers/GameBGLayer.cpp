/*
 * Scrolls one landscape strip as a queue of layout segments: updateMove shifts the queue, and once
 * the first segment has left the screen it is dropped and the sequence's next one appended,
 * running on into the following scene. The walking strip also paces the game, building a level
 * when its play screen loads and calling StopAndStartGame when that screen fills the view. After a
 * pass, removeAndAddData scrolls on fast or, at a scene's last segment, first shows a loading
 * cover. The passed level is cleared once, by the walker's return or by the next play screen,
 * whichever comes first.
 */
#include "Layers/GameBGLayer.h"

#include <memory>
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/GamePlayer.h"
#include "GameData/TextureCacheData.h"
#include "GameUtils/MusicManager.h"
#include "scenes/GameScene.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "scenes/GameSceneLists.h"

namespace {

// Segments lie exactly one design width apart, whatever the screen's shape.
constexpr double kSegmentSpacing = 1334;
// Frames the fast scroll after a pass takes to cross one screen at any speed.
constexpr double kFastScrollFrames = 125;
// Seconds the walker takes to walk back to its start after a pass.
constexpr double kWalkBackSeconds = 2;
// The cover of a scene change lies above everything of the play scene.
constexpr engine::ZOrder kCoverZOrder = 1000000000000LL;
constexpr int kLoadingPictures = 4;
constexpr double kCoverStepSeconds = 1;
constexpr double kRunDelaySeconds = 1.5;
constexpr double kFadeOutSeconds = 6;
constexpr double kFadeInSeconds = 2;

std::string loadingPicture(int scene, int number) {
  return "LoadScene_" + std::to_string(scene) + "_" + std::to_string(number) + ".png";
}

// The scene whose segments follow the last segment of `scene`: the ordinary scenes run
// on into the next, scene 7 into scene 1.
int followingScene(int scene) { return scene == 7 ? 1 : scene + 1; }

std::string segmentLayoutName(const std::string& prefix, int scene, int segment) {
  return prefix + std::to_string(scene) + "-" + std::to_string(segment);
}

int playState() {
  const auto& gm = registry().gameMaster;
  return gm ? gm->gameType : EnumGameRunType::Game_RUNING;
}

}  // namespace

engine::Ptr<GameBGLayer> GameBGLayer::create(const SceneLevelInfo& record,
                                             std::weak_ptr<GameBGLayerHost> host) {
  auto layer = std::make_shared<GameBGLayer>();
  // The order matters: the host is in place before segments load, the record supplies the name and
  // speed that pick them, and segment 2 continues from what segment 1 left in _maxScene,
  // curTotalSceneCount and firstX_.
  layer->host_ = std::move(host);
  layer->createBackground(record);
  const GameRegistry& reg = registry();
  const int scene = reg.gameMainControlScene;
  const int level = reg.gameMainControlLevel;
  layer->initLayerWithLayout(scene, level, 1);
  layer->initLayerWithLayout(scene, level, 2);
  return layer;
}

void GameBGLayer::createBackground(const SceneLevelInfo& record) {
  sceneName = record.scene;
  totalSceneCount = record.sceneCount;
  isAnimate = record.isAnimate;
  speed = record.speed;
  _frame = record.getFrame();
}

// Past the count the sequence goes on at segment 1 of the following scene, with the count of that
// scene's strip of the same speed, as speed is what matches strips between scenes. With 8
// segments, 7 leads to 8, and 8 of scene 7 leads to segment 1 of scene 1. If no strip matches, the
// old count is kept.
GameBGLayer::SegmentRef GameBGLayer::nextSegment(int scene, int segment, int count) const {
  if (segment + 1 <= count) return {scene, segment + 1, count};
  const int next = followingScene(scene);
  int nextCount = count;
  bool found = false;
  if (const auto* strips = returnSceneLevel(next)) {
    for (const SceneLevelInfo& r : *strips) {
      if (r.speed == speed) {
        nextCount = r.sceneCount;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    // Only the ordinary scenes run on; a special scene ends before its strips do.
    engine::Log::warn("background strip " + sceneName + ": scene " + std::to_string(next) +
                      " has no strip of speed " + std::to_string(speed));
  }
  return {next, 1, nextCount};
}

engine::Ptr<engine::Node> GameBGLayer::initLayerWithLayout(int scene, int level, int n) {
  // A strip of speed v starts (2L - 1) v / 3 screens into its sequence.
  const int thirds = (2 * level - 1) * speed;
  int segScene = scene;
  // Whole screens pick the segment, leftover thirds shift it left. Speed 3 at level 2 gives 9
  // thirds: segment 4 at x 0. Speed 2 at level 3 gives 10: segment 4 again, but at about -444.7.
  int segment = thirds / 3 + 1;
  double x = -static_cast<double>(thirds % 3) * kSegmentSpacing / 3.0;
  if (n == 2) {
    // The second segment follows the one just loaded instead of the arithmetic above, and may
    // already belong to the next scene.
    const SegmentRef next = nextSegment(_maxScene, curTotalSceneCount, totalSceneCount);
    segScene = next.scene;
    segment = next.segment;
    totalSceneCount = next.count;
    x = firstX_ + kSegmentSpacing;
  }
  _maxScene = segScene;
  curTotalSceneCount = segment;
  auto node = loadSegment(segScene, segment, true);
  node->setPosition(static_cast<float>(x), 0);
  if (n == 1) {
    firstX_ = x;
    _lastpoint = node->getPosition();
  }
  return node;
}

engine::Ptr<engine::Node> GameBGLayer::addBgLayerWithLayout(int scene, int segment) {
  return loadSegment(scene, segment, false);
}

engine::Ptr<engine::Node> GameBGLayer::loadSegment(int scene, int segment, bool atCreation) {
  const std::string name = segmentLayoutName(sceneName, scene, segment);
  auto node = engine::LayoutLoader::load(name);
  addChild(node);
  if (isAnimate) {
    auto timeline = engine::LayoutLoader::loadTimeline(name);
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, _frame, true);
  }
  gameBGTabel.pushlast(node);
  // Odd segments from 3 on hold a level. A clear still pending from the last pass must run before
  // the new level is built, or it would hit the new level instead of the old one.
  const bool playScreen = isWalkingStrip() && segment > 2 && segment % 2 == 1;
  if (playScreen) {
    clearPassedLevel();
    buildLevel(*node, scene, atCreation);
  }
  scanSegment(*node, atCreation, playScreen);
  return node;
}

// The fast step keeps the strips' speeds in proportion. At speed 3 it is 1334 * 3 / 375 = 10.672,
// one width in 125 calls; at speed 1 it is a third of that, so the strip covers a third of a
// screen meanwhile.
double GameBGLayer::scrollStep() const {
  if (playState() == EnumGameRunType::Game_ISCHANGELEVEL) {
    return kSegmentSpacing * speed / (kFastScrollFrames * 3);
  }
  return speed;
}

// Moves one step per call and ignores the elapsed time, so the pace follows the call rate.
// Positions are derived anew from firstX_, a double, so rounding does not pile up and the segments
// keep their spacing.
void GameBGLayer::updateMove(double) {
  if (gameBGTabel.empty()) return;
  firstX_ -= scrollStep();
  double x = firstX_;
  for (int i = gameBGTabel.first(); i <= gameBGTabel.last(); ++i) {
    gameBGTabel[i]->setPosition(static_cast<float>(x), gameBGTabel[i]->getPositionY());
    x += kSegmentSpacing;
  }
  const auto& first = gameBGTabel[gameBGTabel.first()];
  double width = first->getContentSize().width;
  if (width <= 0) width = kSegmentSpacing;
  // The sum of the fast steps over one screen is exactly one width; the margin keeps
  // the rounding of 125 additions from costing a frame.
  if (firstX_ <= -width + 1e-6) dropFirstAndAppend();
}

void GameBGLayer::dropFirstAndAppend() {
  auto dropped = gameBGTabel.popfirst();
  // Adding a width instead of setting 0 keeps the overshoot: at speed 3 from x 0, step 445 reaches
  // -1335, and the next segment goes on from -1.
  firstX_ += kSegmentSpacing;
  removeLayerData(dropped);
  dropped->removeFromParent();

  const SegmentRef next = nextSegment(_maxScene, curTotalSceneCount, totalSceneCount);
  _maxScene = next.scene;
  curTotalSceneCount = next.segment;
  totalSceneCount = next.count;
  auto node = addBgLayerWithLayout(_maxScene, curTotalSceneCount);
  node->setPosition(static_cast<float>(kSegmentSpacing), 0);

  if (isWalkingStrip()) {
    // A newly appended segment ends the fast scroll, so play returns to running. An even segment
    // from 4 on has just been placed to the right of a play screen that now fills the view:
    // loading 4 stops at screen 3. Segment 2 is left out because segment 1 holds no level.
    if (const auto& gm = registry().gameMaster) gm->gameType = EnumGameRunType::Game_RUNING;
    if (curTotalSceneCount % 2 == 0 && curTotalSceneCount >= 4) StopAndStartGame();
  }
}

void GameBGLayer::removeAndAddData() {
  if (!isWalkingStrip()) return;
  auto host = host_.lock();
  if (!host) return;
  // Set before the paths part, so the passed level is cleared on either one. The test below looks
  // at the last segment loaded: with 8 of 8 loaded, play screen 7 was the scene's last.
  clearPending_ = true;
  if (curTotalSceneCount == totalSceneCount) {
    startSceneChange();
    return;
  }
  host->openAllSchedule();
  if (const auto& gm = registry().gameMaster) gm->gameType = EnumGameRunType::Game_ISCHANGELEVEL;
  walkBack();
}

void GameBGLayer::startSceneChange() {
  auto host = host_.lock();
  if (!host) return;
  const int scene = registry().gameMainControlScene;
  if (const auto& play = registry().gameScene) play->_isChageMusc = true;
  const engine::Size size = engine::Director::get().getDesignSize();
  _loadCover = engine::Sprite::create(loadingPicture(scene, 1));
  _loadCover->setPosition({size.width * 2 / 3, size.height / 2});
  host->playSceneNode().addChild(_loadCover, kCoverZOrder);
  if (const auto& walker = registry().gamePlayer) walker->stopAction();
  auto& cache = engine::TextureCache::get();
  cache.removeUnusedTextures();

  const std::vector<std::string> pictures = getTextureCachePaths(scene);
  const size_t total = pictures.size();
  // The total is fixed before the first request and completions count up to it, so the cover
  // sequence starts once, after the last picture, in whatever order they arrive. An empty list is
  // handled apart, because no completion would ever come.
  auto done = std::make_shared<size_t>(0);
  std::weak_ptr<GameBGLayer> weak = std::static_pointer_cast<GameBGLayer>(shared_from_this());
  std::weak_ptr<engine::Sprite> weakCover = _loadCover;
  auto completed = [weak, weakCover, done, total, scene] {
    ++*done;
    if (*done != total) return;
    auto self = weak.lock();
    auto cover = weakCover.lock();
    // A play scene left while its pictures loaded has nothing left to show them on.
    if (!self || !cover || !cover->isRunning()) return;
    self->coverSequence(scene);
  };
  if (total == 0) {
    coverSequence(scene);
    return;
  }
  for (const std::string& path : pictures) cache.addImageAsync(path, [completed](engine::Ptr<engine::Texture>) { completed(); });
}

// Picture 1 is already showing. Pictures 2, 3 and 4 follow after 1, 2 and 3 seconds; the step at 4
// seconds raises the number to 5, which changes no picture, and starts the walk back before the
// cover removes itself.
void GameBGLayer::coverSequence(int scene) {
  if (!_loadCover) return;
  auto number = std::make_shared<int>(1);
  std::weak_ptr<GameBGLayer> weak = std::static_pointer_cast<GameBGLayer>(shared_from_this());
  std::weak_ptr<engine::Sprite> weakCover = _loadCover;
  auto stepPicture = [weakCover, number, scene] {
    ++*number;
    auto cover = weakCover.lock();
    if (cover && *number <= kLoadingPictures) cover->setTexture(loadingPicture(scene, *number));
  };
  std::vector<engine::Ptr<engine::Action>> steps;
  for (int i = 1; i < kLoadingPictures; ++i) {
    steps.push_back(engine::DelayTime::create(kCoverStepSeconds));
    steps.push_back(engine::CallFunc::create(stepPicture));
  }
  steps.push_back(engine::DelayTime::create(kCoverStepSeconds));
  steps.push_back(engine::CallFunc::create([weak, stepPicture] {
    stepPicture();
    auto self = weak.lock();
    if (!self) return;
    if (const auto& gm = registry().gameMaster) gm->gameType = EnumGameRunType::Game_ISCHANGELEVEL;
    self->walkBack(kRunDelaySeconds);
  }));
  steps.push_back(engine::RemoveSelf::create());
  _loadCover->runAction(engine::Sequence::create(std::move(steps)));
}

// The distance is measured at the call, not after the delay, so the walker must keep its x until
// the move starts: from 1100 to a start at 300 it is -800. With a delay, the walker's animation
// and the schedules resume when it ends; without one, removeAndAddData has already opened the
// schedules.
void GameBGLayer::walkBack(std::optional<double> delay) {
  const engine::Ptr<GamePlayer> walker = registry().gamePlayer;
  if (!walker) {
    clearPassedLevel();
    return;
  }
  // The walker keeps running and facing right while it is carried back: it runs on the
  // spot against the scrolling landscape.
  const float back = walker->gameData.GameShowGirlPoint.startPoint.x - walker->getPositionX();
  std::weak_ptr<GameBGLayer> weak = std::static_pointer_cast<GameBGLayer>(shared_from_this());
  std::vector<engine::Ptr<engine::Action>> steps;
  if (delay) {
    std::weak_ptr<GamePlayer> weakWalker = walker;
    steps.push_back(engine::DelayTime::create(*delay));
    steps.push_back(engine::CallFunc::create([weak, weakWalker] {
      auto self = weak.lock();
      if (!self) return;
      self->_loadCover = nullptr;
      if (auto w = weakWalker.lock()) w->playAction();
      if (auto host = self->host_.lock()) host->openAllSchedule();
    }));
  }
  steps.push_back(engine::MoveBy::create(kWalkBackSeconds, {back, 0}));
  steps.push_back(engine::CallFunc::create([weak] {
    auto self = weak.lock();
    if (!self) return;
    const auto& play = registry().gameScene;
    if (play && play->_isChageMusc) self->changeTheMusicFadeInFadeOut();
    self->clearPassedLevel();
  }));
  walker->runAction(engine::Sequence::create(std::move(steps)));
}

void GameBGLayer::changeTheMusicFadeInFadeOut() {
  const int scene = registry().gameMainControlScene;
  // Integer halves: scenes 2 and 3 play effect 1, 4 and 5 effect 2, 6 and 7 effect 3; scene 1
  // gives 0 and plays none. The effect sounds even while a fade is running, as the guard below
  // limits only the timer.
  const int effect = scene / 2;
  if (effect >= 1 && effect <= 3) MusicManager::playSound("SceneEffect_" + std::to_string(effect) + ".mp3");
  if (musicChangeID != 0) return;
  std::weak_ptr<GameBGLayer> weak = std::static_pointer_cast<GameBGLayer>(shared_from_this());
  std::weak_ptr<GameScene> weakScene = registry().gameScene;
  auto t = std::make_shared<double>(0);
  auto fadingIn = std::make_shared<bool>(false);
  // The timer unschedules itself but its id is known only once scheduleUpdate returns, so the
  // callback reads it through this shared pointer.
  auto id = std::make_shared<engine::TimerId>(0);
  auto& sched = engine::Director::get().scheduler();
  *id = sched.scheduleUpdate(
      [weak, weakScene, t, fadingIn, id, scene](engine::Seconds dt) {
        auto& audio = engine::Audio::get();
        auto finish = [&] {
          engine::Director::get().scheduler().unschedule(*id);
          if (auto self = weak.lock()) self->musicChangeID = 0;
        };
        auto play = weakScene.lock();
        if (!play || play != registry().gameScene || !play->isRunning()) {
          // The play scene has gone: its music and its rain go with it, and whatever
          // plays now plays at full volume.
          audio.setMusicVolume(1);
          finish();
          return;
        }
        *t += static_cast<double>(dt);
        if (!*fadingIn) {
          // Falls evenly over 6 seconds, 0.5 after 3; at 0 the new track starts silent and the
          // clock begins again for the fade in.
          const double volume = 1 - *t / kFadeOutSeconds;
          if (volume > 0) {
            audio.setMusicVolume(static_cast<float>(volume));
            return;
          }
          audio.setMusicVolume(0);
          *t = 0;
          *fadingIn = true;
          const int track = (scene == 3 || scene == 5) ? 3 : scene;
          MusicManager::playBGMusic("Scene_" + std::to_string(track) + ".mp3", true);
          return;
        }
        const double volume = *t / kFadeInSeconds;
        audio.setMusicVolume(static_cast<float>(volume < 1 ? volume : 1));
        // Full volume is reached after 2 seconds, but the change ends only at the value 2, after
        // 4; until then _isChageMusc stays set.
        if (volume < 2) return;
        finish();
        play->_isChageMusc = false;
        if (play->_emitter && (scene == 4 || scene == 5)) play->_emitter->setVisible(scene == 4);
      },
      0);
  musicChangeID = *id;
}

void GameBGLayer::clearPassedLevel() {
  if (!clearPending_) return;
  // Lowered before the host is called, so a later or nested call does not clear a second time for
  // the same pass.
  clearPending_ = false;
  if (auto host = host_.lock()) host->resetGamePlayerData();
}

// The pointer is borrowed and does not keep the host alive: use it at once, and expect null when
// the host is gone.
GameSceneLists* GameBGLayer::lists() const {
  auto host = host_.lock();
  return host ? &host->sceneLists() : nullptr;
}

namespace {

// Whether `node` is `root` or lies inside it.
bool isWithin(const engine::Node* node, const engine::Node* root) {
  for (; node; node = node->getParent()) {
    if (node == root) return true;
  }
  return false;
}

void pruneWithin(List<engine::Ptr<engine::Node>>& list, const engine::Node* root) {
  // Runs from the end so that a removal cannot shift an entry still to be checked; empty entries
  // are removed too.
  for (int i = list.last(); i >= list.first(); --i) {
    if (!list[i] || isWithin(list[i].get(), root)) list.remove(i);
  }
}

}  // namespace

void GameBGLayer::removeLayerData(const engine::Ptr<engine::Node>& segment) {
  GameSceneLists* l = lists();
  if (!l || !segment) return;
  // Every list lets go of the dropped screen's nodes by identity: a name may be shared
  // by nodes of two live screens, and an entry left behind would name a node that is
  // gone.
  for (auto* list :
       {&l->TouchSpriteTable, &l->TouchYaohuang, &l->CluesTable, &l->LightControl, &l->TouchLight,
        &l->MagicTable, &l->JiguanPicture, &l->ChirsTable, &l->SpecialTishi, &l->LiheTable}) {
    pruneWithin(*list, segment.get());
  }
  if (l->PowerBall && isWithin(l->PowerBall.get(), segment.get())) l->PowerBall.reset();
}

// The copied list shares ownership, so a strip taken off the scene's list during the loop lives
// until the loop ends.
void updateBackgroundStrips(const List<engine::Ptr<GameBGLayer>>& bgTabel, double dt) {
  // A copy, so that a strip's work may change the scene's list without skipping a strip.
  const List<engine::Ptr<GameBGLayer>> strips = bgTabel;
  for (int i = strips.first(); i <= strips.last(); ++i) {
    if (strips[i]) strips[i]->updateMove(dt);
  }
}
