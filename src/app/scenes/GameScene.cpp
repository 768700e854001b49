/*
 * Builds the play scene and links the player's touches, the saved level and the shared registry.
 * create registers the scene and builds its layers, with the background strips and the walker
 * under AllLayerControl; a short delay later the HUD is added, the strip timer starts and the
 * walker is set going. The bag button opens the bag in ordinary scenes and undoes a move in scenes
 * from 1000 up. Much of the state lives in the registry, which outlives one scene, so call-backs
 * and onExit check that it still points to this one.
 */
#include "scenes/GameScene.h"

#include <array>
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/Layer.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GamePlayer.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/SceneLevelData.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/GuideMissionLayer.h"
#include "Layers/TestLineLayer.h"
#include "Layers/TestRoadLineLayer.h"

namespace {
// The walker's and the wind's orders count among the children of AllLayerControl and the
// particles' mostly inside their own layers; the others count among the scene's direct children.
// There the bag button lies one above the bag, so it stays visible over an open bag and can close
// it.
constexpr engine::ZOrder kLandscapeZOrder = 0;
constexpr engine::ZOrder kOptionLayerZOrder = 101;
constexpr engine::ZOrder kFindLayerZOrder = 119;
constexpr engine::ZOrder kParticleZOrder = 10;
constexpr engine::ZOrder kBagZOrder = 120;
constexpr engine::ZOrder kBagButtonZOrder = 121;
constexpr engine::ZOrder kWeatherZOrder = 10000;
constexpr engine::ZOrder kSteeringZOrder = 500000;
constexpr engine::ZOrder kWalkerZOrder = LayerZOrderEnum::BGLayerZOrder + 11;
constexpr engine::ZOrder kWalkerZOrderScene1000 = LayerZOrderEnum::OutsideLayerZOrder + 1;
constexpr engine::ZOrder kWindZOrder = 0;
constexpr float kBagButtonMargin = 15;
constexpr engine::Seconds kFirstStartDelay = 0.05;
constexpr engine::Seconds kWindFrameSeconds = 0.1;
constexpr int kWindFrames = 23;

// Clue counts by running level number, levelnum 1 first.
constexpr std::array<int, 29> kCluesCount = {3, 3, 5, 4, 5, 6, 5, 5, 5, 5, 2, 1, 3, 5, 4,
                                             1, 4, 4, 3, 1, 8, 7, 4, 5, 1, 3, 10, 4, 1};

bool isUndoScene(int scene) { return scene >= 1000; }

engine::Ptr<engine::Texture> picture(const char* name) { return engine::Sprite::create(name)->getTexture(); }

// The blocks on the field that the note pillars sold.
int countBoughtBlocks() {
  int bought = 0;
  for (const auto& block : registry().RoadBlockTable)
    if (block && block->material == GameOptionLayer::kBoughtMaterial) ++bought;
  return bought;
}
}  // namespace

int getLevelCluesCount(int levelnum) {
  // Level 1 reads index 0 and level 27 reads index 26, which gives 10. Numbers outside 1 to 29,
  // such as 0 or 30, give no clues.
  if (levelnum < 1 || levelnum > static_cast<int>(kCluesCount.size())) return 0;
  return kCluesCount[static_cast<size_t>(levelnum - 1)];
}

engine::Ptr<GameScene> GameScene::create() {
  auto scene = std::make_shared<GameScene>();
  // The scene is registered before it is built, so whatever is made during the build already finds
  // it there. It must also have a shared owner by then, as the build calls shared_from_this.
  registry().gameScene = scene;
  scene->initGameScene();
  return scene;
}

GameScene::GameScene() {
  setName("play");
  musicState = engine::KeyValueStore::get().getBool("musicState", true);
}

void GameScene::initGameScene() {
  const int scene = registry().gameMainControlScene;
  // Scenes 3 and 5 share the track "Scene_3.mp3"; any other scene plays the one with its own
  // number.
  const int track = (scene == 3 || scene == 5) ? 3 : scene;
  // The music manager pauses the track at once while the sound switch is off.
  MusicManager::playBGMusic("Scene_" + std::to_string(track) + ".mp3", true);
  initWithLayer();
}

void GameScene::initWithLayer() {
  GameRegistry& reg = registry();
  const int scene = reg.gameMainControlScene;

  // This layer comes first because the strips, the walker and the wind are added to it below.
  AllLayerControl = engine::Layer::create();
  addChild(AllLayerControl, kLandscapeZOrder);

  reg.gameMaster = GameMaster::create();

  reg.testLineLayer = TestLineLayer::create();
  reg.testLineLayer->setVisible(Debug_Line);
  addChild(reg.testLineLayer, LayerZOrderEnum::TestLineLayerZOrder, LayerTagEnum::TestLineLayerTag);

  reg.blockbaglayer = BlockBagLayer::create();
  addChild(reg.blockbaglayer, kBagZOrder);

  createBagButton();

  // This may set the registry's level back to 1, so it stays ahead of the walker and the later
  // steps.
  createBackgroundStrips();

  reg.gamePlayer = GamePlayer::create(Level1_1().GameShowGirlData);
  AllLayerControl->addChild(reg.gamePlayer, scene == 1000 ? kWalkerZOrderScene1000 : kWalkerZOrder);

  reg.testRoadLineLayer = TestRoadLineLayer::create();
  reg.testRoadLineLayer->setVisible(Debug_Line);
  addChild(reg.testRoadLineLayer, LayerZOrderEnum::TestRoadLineLayerZOrder, LayerTagEnum::TestRoadLineLayerTag);

  // This only queues the start: the HUD does not exist yet when initWithLayer returns.
  firstStartLayer();

  reg.gameMMMMTouch = GameMainTouch::create();
  addChild(reg.gameMMMMTouch, kSteeringZOrder);

  createWeather();
  createFindLayer();
  if (scene == 1) createWind();
}

void GameScene::createBagButton() {
  const bool undo = isUndoScene(registry().gameMainControlScene);
  bagButtonLayer = engine::Layer::create();
  addChild(bagButtonLayer, kBagButtonZOrder);
  buttonbag = engine::Sprite::create(undo ? "button_return_normal.png" : "button_bag_normal.png");
  buttonbag->setName("buttonbag");
  const engine::Size size = engine::Director::get().getVisibleSize();
  const engine::Size button = buttonbag->getContentSize();
  // The sprite is placed by its centre, so half its size is added to the margin: a button 100 wide
  // on a screen 1334 wide is centred at x = 1334 - 50 - 15 = 1269.
  buttonbag->setPosition(size.width - button.width / 2 - kBagButtonMargin, button.height / 2 + kBagButtonMargin);
  // The button stays hidden, and so takes no touch, until showBagButton is called.
  buttonbag->setVisible(false);
  bagButtonLayer->addChild(buttonbag);

  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  // The scene owns the layer that holds this listener, so a shared pointer in its call-backs would
  // keep the scene alive.
  std::weak_ptr<GameScene> weak = std::static_pointer_cast<GameScene>(shared_from_this());
  listener->onBegan = [weak](engine::Touch& t) {
    auto self = weak.lock();
    return self && self->bagButtonBegan(t.getLocation());
  };
  listener->onMoved = [weak](engine::Touch& t) {
    if (auto self = weak.lock()) self->bagButtonMoved(t.getLocation());
  };
  listener->onEnded = [weak](engine::Touch& t) {
    if (auto self = weak.lock()) self->bagButtonEnded(t.getLocation());
  };
  bagButtonLayer->addTouchListener(listener);
}

void GameScene::createWeather() {
  const int scene = registry().gameMainControlScene;
  weatherLayer = engine::Layer::create();
  addChild(weatherLayer, kWeatherZOrder);
  _emitter = engine::ParticleSystem::create("xiayu.plist");
  _emitter->setTexture("xiayu.png");
  // Both particle systems are made in every scene and the scene number only decides which is
  // visible: this one in scene 4, `snow` in scene 500, neither elsewhere.
  _emitter->setVisible(scene == 4);
  weatherLayer->addChild(_emitter, kParticleZOrder);
  snow = engine::ParticleSystem::create("xiaxue.plist");
  snow->setTexture("xiaxue.png");
  snow->setVisible(scene == 500);
  weatherLayer->addChild(snow, kParticleZOrder);
}

void GameScene::createFindLayer() {
  FindLayer = engine::Layer::create();
  addChild(FindLayer, kFindLayerZOrder);
  auto sparkle = engine::ParticleSystem::create("findSprite.plist");
  sparkle->setTexture("findSprite.png");
  _FindSprite = sparkle;
  _FindSprite->setVisible(false);
  _FindSpriteVisible = false;
  FindLayer->addChild(_FindSprite, kParticleZOrder);

  xishou = engine::ParticleSystem::create("xishou.plist");
  xishou->setTexture("findSprite.png");
  // The position is copied from the bag button, so createBagButton must have run before. The copy
  // does not follow the button if it is moved later.
  xishou->setPosition(buttonbag->getPosition());
  xishou->setVisible(false);
  addChild(xishou, kFindLayerZOrder);
}

void GameScene::createWind() {
  _fengsprite = engine::Sprite::create();
  _fengsprite->setPosition(667, 375);
  AllLayerControl->addChild(_fengsprite, kWindZOrder);
  // One pass of the 23 frames takes 2.3 s. The sprite is created without a picture and gets it
  // from these frames.
  _fengsprite->runAction(GameAU::GameBlockAnimate("feng_%d.png", kWindFrames, kWindFrameSeconds, true, false));
}

void GameScene::createBackgroundStrips() {
  GameRegistry& reg = registry();
  // A level the catalogue lacks is played as the scene's first level, as the walking
  // strip's level build does.
  if (!returnLevelTable(touchLevelKey(reg.gameMainControlScene, reg.gameMainControlLevel)))
    reg.gameMainControlLevel = 1;
  const std::vector<SceneLevelInfo>* strips = returnSceneLevel(reg.gameMainControlScene);
  // A scene without strip records gets no strips, and bgTabel stays as it was.
  if (!strips) return;
  std::weak_ptr<GameBGLayerHost> host = std::static_pointer_cast<GameScene>(shared_from_this());
  for (const SceneLevelInfo& record : *strips) {
    auto strip = GameBGLayer::create(record, host);
    AllLayerControl->addChild(strip, record.ZOrder);
    // The strip is kept in two places: the layer draws it, and scrollStrips moves it through
    // bgTabel.
    bgTabel.pushlast(strip);
  }
}

// ---------------------------------------------------------------- first start and timers

void GameScene::firstStartLayer() {
  // An empty sprite carries the delayed start and removes itself afterwards.
  auto starter = engine::Sprite::create();
  addChild(starter);
  std::weak_ptr<GameScene> weak = std::static_pointer_cast<GameScene>(shared_from_this());
  starter->runAction(engine::Sequence::create({
      engine::DelayTime::create(kFirstStartDelay),
      engine::CallFunc::create([weak] {
        auto self = weak.lock();
        // Within the delay the scene may have gone or another play scene may have taken its place
        // in the registry; starting then would put a second HUD into the shared state.
        if (!self || registry().gameScene != self) return;
        auto hud = GameOptionLayer::create();
        // The HUD is registered before the timer and the walker start, so that code run by either
        // can already find it.
        registry().oplayer = hud;
        self->addChild(hud, kOptionLayerZOrder);
        self->openAllSchedule();
        self->startGame();
      }),
      engine::RemoveSelf::create(),
  }));
}

void GameScene::startGame() {
  if (const auto& player = registry().gamePlayer) player->playAction();
}

void GameScene::openAllSchedule() {
  GameRegistry& reg = registry();
  // An id of 0 means that no timer runs. Without this check a second call would lose the first id,
  // and pauseAll could no longer stop that timer.
  if (reg.gameControllerScheduleID != 0) return;
  reg.gameControllerScheduleID = engine::Director::get().scheduler().schedule(
      [](engine::Seconds dt) {
        if (const auto& scene = registry().gameScene) scene->scrollStrips(dt);
      },
      0, false);
}

void GameScene::pauseAll() {
  GameRegistry& reg = registry();
  if (reg.gameControllerScheduleID == 0) return;
  engine::Director::get().scheduler().unschedule(reg.gameControllerScheduleID);
  // Setting the id back to 0 lets openAllSchedule start the timer again.
  reg.gameControllerScheduleID = 0;
}

void GameScene::scrollStrips(double dt) {
  if (!registry().gameMaster) return;
  updateBackgroundStrips(bgTabel, dt);
}

void GameScene::StopAndStartGame() {
  if (const auto& gm = registry().gameMaster) gm->updateState();
}

void GameScene::resetGamePlayerData() {
  if (const auto& player = registry().gamePlayer) player->resetGamePlayer();
  clearGameData();
}

void GameScene::clearGameData() {
  // Clears the road and block tables and the game master's data. The clue counters, the strips and
  // the stored level are left alone.
  GameRegistry& reg = registry();
  reg.RoadBlockTable.clear();
  reg.RoadGridTable.clear();
  reg.RoadAllGridTable.clear();
  reg.RoadOtherAllBlockTable.clear();
  reg.RoadOtherBlockTable.clear();
  if (reg.gameMaster) reg.gameMaster->clearData();
}

// ---------------------------------------------------------------- clues

void GameScene::refreshTheCluesTableNumIndex() {
  // Prepares one zeroed counter for each clue of the saved level, with the registry's level as the
  // fallback. Running level 3 has 5 clues and gets counters 1 to 5; scene 500 and the scenes from
  // 1000 up get none.
  _CluesIndexTable.clear();
  // Every scene gets a new list, so that the clue pop-up always has one to read.
  curCluesSpriteTableIndex = List<int>();
  const GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("curScene", reg.gameMainControlScene);
  const int level = store.getInt("curLevel", reg.gameMainControlLevel);
  if (scene == 500 || scene >= 1000) return;
  const int count = getLevelCluesCount(getLevelNum(scene, level));
  for (int i = 1; i <= count; ++i) _CluesIndexTable[i] = 0;
}

// Turns a touch on a named object into a found clue. SameIndex is how many touches the clue needs:
// with 3, the first two raise the counter to 1 and 2, and the third sets it back to 0 and adds the
// clue's index to the list. With 1 or less, a single touch adds it at once. The counter belongs to
// the clue, so different objects with the same CluesIndex add up together.
void GameScene::JudgeTheClues(const std::string& TouchName) {
  const GameRegistry& reg = registry();
  const TouchLevelTable* table = returnTouchTable(touchLevelKey(reg.gameMainControlScene, reg.gameMainControlLevel));
  if (!table) return;
  auto it = table->find(TouchName);
  if (it == table->end()) return;
  const TouchInfo record = it->second;
  if (!record.SameIndex || !record.CluesIndex) return;
  const int index = *record.CluesIndex;
  // A clue index the level has no counter for counts towards nothing.
  auto counter = _CluesIndexTable.find(index);
  if (counter == _CluesIndexTable.end()) return;
  if (*record.SameIndex > 1) {
    if (++counter->second >= *record.SameIndex) {
      counter->second = 0;
      curCluesSpriteTableIndex.pushlast(index);
    }
  } else {
    curCluesSpriteTableIndex.pushlast(index);
  }
}

// ---------------------------------------------------------------- the bag button

bool GameScene::bagButtonHit(engine::Vec2 at) const {
  // The touch point is compared with the box unconverted, so bagButtonLayer must stay unmoved and
  // unscaled for the two to match.
  return buttonbag && buttonbag->getBoundingBox().containsPoint(at);
}

void GameScene::setBagButtonSelected(bool selected) {
  const bool undo = isUndoScene(registry().gameMainControlScene);
  if (undo)
    buttonbag->setTexture(picture(selected ? "button_return_select.png" : "button_return_normal.png"));
  else
    buttonbag->setTexture(picture(selected ? "button_bag_select.png" : "button_bag_normal.png"));
}

bool GameScene::bagButtonBegan(engine::Vec2 at) {
  const auto& gm = registry().gameMaster;
  // A hidden button takes no touch: before a level starts the HUD it refreshes may not
  // exist yet.
  if (!buttonbag || !buttonbag->isVisible()) return false;
  // Once the whole road is passed, the bag and the undo are closed to the player.
  if (!gm || gm->AllGameRoadPass) return false;
  if (!bagButtonHit(at)) return false;
  setBagButtonSelected(true);
  return true;
}

// The picture follows the finger, so sliding off the button shows it released and sliding back
// shows it pressed again.
void GameScene::bagButtonMoved(engine::Vec2 at) { setBagButtonSelected(bagButtonHit(at)); }

// Acts only if the finger is lifted on the button, so sliding off cancels the press. The saved
// scene, not the registry's, decides between bag and undo.
void GameScene::bagButtonEnded(engine::Vec2 at) {
  if (bagButtonHit(at)) {
    GameRegistry& reg = registry();
    auto& store = engine::KeyValueStore::get();
    const int scene = store.getInt("curScene", reg.gameMainControlScene);
    if (!isUndoScene(scene)) {
      // The bag opens and closes only while the game is in this one state; in any other the press
      // has no effect.
      if (reg.gameMaster && reg.gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK && reg.blockbaglayer) {
        if (reg.blockbaglayer->_isOpen)
          reg.blockbaglayer->closeTheBag();
        else
          reg.blockbaglayer->openTheBag();
      }
    } else {
      // Only an undo that took a bought block off the field gives its price back.
      const int boughtBefore = countBoughtBlocks();
      const size_t snapshots = reg.RoadAllGridTable.size();
      if (reg.gameMaster) reg.gameMaster->gameGoBack();
      // Both counts must drop. Going from 4 snapshots to 3 and from 2 bought blocks to 1 gives a
      // refund; 4 to 3 with still 2 bought blocks gives none, and neither does a press that had
      // nothing to undo.
      const bool refund = reg.RoadAllGridTable.size() < snapshots && countBoughtBlocks() < boughtBefore;
      const int level = store.getInt("curLevel", reg.gameMainControlLevel);
      if (scene == 1000 && level != 3 && reg.gameMaster) {
        reg.gameMaster->m_isTouchEnable = false;
        reg.gameMaster->m_isAnimationing = true;
      }
      if (scene == 1000 && reg.oplayer && refund) {
        // The price is returned first, so that the refresh can show the new amount.
        reg.oplayer->returnThePower();
        reg.oplayer->refreshTheSpecialUI();
      }
    }
  }
  // This also runs after a release outside the button, so the pressed picture does not stay on.
  setBagButtonSelected(false);
}

// ---------------------------------------------------------------- the level start's calls

void GameScene::showBagButton() {
  if (buttonbag) buttonbag->setVisible(true);
}

void GameScene::initHudRow(int scene) {
  const auto& hud = registry().oplayer;
  // Without a HUD nothing is set up and the call is not repeated later, so it belongs after the
  // delayed start. Of the scenes from 1000 up, only 1000 itself gets the special row.
  if (!hud) return;
  if (scene == 1000)
    hud->initSpecialUI();
  else if (scene == 500)
    hud->initChirsUI();
  else
    hud->initUI();
}

std::optional<engine::Vec2> GameScene::spiritIconCorner() const {
  const auto& hud = registry().oplayer;
  // A missing HUD, a missing icon or an icon without a parent gives no point, so callers must
  // handle an empty result.
  if (!hud || !hud->jinglingsprite || !hud->jinglingsprite->getParent()) return std::nullopt;
  const engine::Rect box = hud->jinglingsprite->getBoundingBox();
  // The box is in the coordinates of the icon's parent, so its lower right corner goes through
  // world space to reach the scene's own.
  return convertToNodeSpace(hud->jinglingsprite->getParent()->convertToWorldSpace({box.getMaxX(), box.getMinY()}));
}

void GameScene::stopWalker() {
  if (const auto& player = registry().gamePlayer) player->stopAction();
}

// The game has no level hint object: level 1-4 starts without its hint.
void GameScene::TishiManager(int scene, int level) { ::TishiManager(scene, level); }

// The game has no tutorial object: levels 1-1 and 1-2 start untaught.
void GameScene::startTutorial() { startGuideMission(); }

// ---------------------------------------------------------------- leaving

void GameScene::onExit() {
  // The timers in the registry are another play scene's once a new one was made.
  if (registry().gameScene.get() == this) {
    // Both timers are stopped only while the registry still names this scene; otherwise leaving
    // the old scene would halt the new one.
    if (const auto& gm = registry().gameMaster) gm->pauseAll();
    pauseAll();
  }
  engine::TextureCache::get().removeAllTextures();
  engine::Scene::onExit();
}
