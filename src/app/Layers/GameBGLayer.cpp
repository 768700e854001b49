#include "Layers/GameBGLayer.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>

#include "GameCompent/GamePlayer.h"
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
  int segment = thirds / 3 + 1;
  double x = -static_cast<double>(thirds % 3) * kSegmentSpacing / 3.0;
  if (n == 2) {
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
  if (isWalkingStrip() && segment > 2 && segment % 2 == 1) {
    clearPassedLevel();
    buildLevel(*node, scene, atCreation);
  }
  scanSegment(*node, atCreation);
  return node;
}

double GameBGLayer::scrollStep() const {
  if (playState() == EnumGameRunType::Game_ISCHANGELEVEL) {
    return kSegmentSpacing * speed / (kFastScrollFrames * 3);
  }
  return speed;
}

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
    if (const auto& gm = registry().gameMaster) gm->gameType = EnumGameRunType::Game_RUNING;
    if (curTotalSceneCount % 2 == 0 && curTotalSceneCount >= 4) StopAndStartGame();
  }
}

void GameBGLayer::removeAndAddData() {
  if (!isWalkingStrip()) return;
  auto host = host_.lock();
  if (!host) return;
  clearPending_ = true;
  host->openAllSchedule();
  if (const auto& gm = registry().gameMaster) gm->gameType = EnumGameRunType::Game_ISCHANGELEVEL;
  walkBack();
}

void GameBGLayer::walkBack() {
  const engine::Ptr<GamePlayer> walker = registry().gamePlayer;
  if (!walker) {
    clearPassedLevel();
    return;
  }
  // The walker keeps running and facing right while it is carried back: it runs on the
  // spot against the scrolling landscape.
  const float back = walker->gameData.GameShowGirlPoint.startPoint.x - walker->getPositionX();
  std::weak_ptr<GameBGLayer> weak = std::static_pointer_cast<GameBGLayer>(shared_from_this());
  walker->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kWalkBackSeconds, {back, 0}), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->clearPassedLevel();
       })}));
}

void GameBGLayer::clearPassedLevel() {
  if (!clearPending_) return;
  clearPending_ = false;
  if (auto host = host_.lock()) host->resetGamePlayerData();
}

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

void updateBackgroundStrips(const List<engine::Ptr<GameBGLayer>>& bgTabel, double dt) {
  // A copy, so that a strip's work may change the scene's list without skipping a strip.
  const List<engine::Ptr<GameBGLayer>> strips = bgTabel;
  for (int i = strips.first(); i <= strips.last(); ++i) {
    if (strips[i]) strips[i]->updateMove(dt);
  }
}
