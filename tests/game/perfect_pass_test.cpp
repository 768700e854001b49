// The judgement of a pass at the walk's first frame and what it leads to: the spirit
// show and its grant, the repeat-pass text, the plain pass, the costume change and the
// pass light that lets the walker go; then the scene change with its loading cover and
// music cross-fade. The real game is entered headless and the walk started on a route.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/BigLightBall.h"
#include "GameCompent/GamePlayer.h"
#include "GameBlock/LBlockNode.h"
#include "GameCompent/MoveOvalBall.h"
#include "GameCompent/tuoyuanAction.h"
#include "GameData/GameDataTable.h"
#include "GameData/TextureCacheData.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameBGLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/GamePassEffectLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"

namespace {

constexpr engine::Vec2 kStart{107, 175};
constexpr int kShowTag = 301;

// A save folder of the test's own, removed with it.
struct PassSaveDir {
  PassSaveDir() {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("tr_pass_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~PassSaveDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

class PerfectPass : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Enters the level and waits for its start; `used` bag entries are then taken out of
  // the bag, as blocks placed on the field leave it.
  void enter(int scene, int level, int used = 0) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    ASSERT_TRUE(game.app->runUntil(
        [] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
    walker = registry().gamePlayer;
    BlockBagLayer& bag = *registry().blockbaglayer;
    for (int i = 0; i < used; ++i) {
      auto record = std::make_shared<GameDataTable>();
      record->BlockType = 1;
      record->BlockMassType = 6;
      record->material = "stone";
      record->blockPicName = "square_stone.png";
      bag.addBagList(record);
      auto picture = bag.BagTable.find(bag._BlockData.last());
      ASSERT_NE(picture, bag.BagTable.end());
      ASSERT_TRUE(bag.isTouchRect(picture->second->getPosition()));
      auto& hand = registry().playerBlock->touchNode;
      hand->removeFromParent();
      hand = nullptr;
    }
    ASSERT_EQ(bag.getUseBlockNum(), used);
  }
  // The walk along a one-point route at the start height; its first frame judges.
  void walk() {
    registry().gameMaster->pauseAll();
    registry().gameMaster->AllGameRoadTabel = {{427, 175}};
    walker->updateState();
    game.app->step(1);
  }
  static GameScene& scene() { return *registry().gameScene; }
  static engine::Node* showLayer() { return scene().getChildByTag(kShowTag).get(); }
  static engine::KeyValueStore& store() { return engine::KeyValueStore::get(); }
  engine::Node* picture(const std::string& name) const {
    auto found = game.app->findAll([&](const engine::Node& n) {
      auto* s = dynamic_cast<const engine::Sprite*>(&n);
      return s && s->pictureName() == name && n.isRunning();
    });
    return found.empty() ? nullptr : found.front();
  }
  // Seconds until the walker sets off, at most `limit`.
  double secondsUntilWalking(double limit) {
    return secondsUntil([] { return !registry().gameScene->GuangqiuAction; }, limit);
  }
  // Seconds until `done` holds, at most `limit`.
  template <class F>
  double secondsUntil(F done, double limit) {
    const uint64_t from = engine::Director::get().frameIndex();
    game.app->runUntil(done, limit);
    return static_cast<double>(engine::Director::get().frameIndex() - from) / 60.0;
  }
  size_t runningPictures(const std::string& name) const {
    return game.app
        ->findAll([&](const engine::Node& n) {
          auto* s = dynamic_cast<const engine::Sprite*>(&n);
          return s && s->pictureName() == name && n.isRunning();
        })
        .size();
  }
  // The store as the save file holds it: what has been flushed.
  std::unique_ptr<engine::KeyValueStore> saved() const {
    engine::KeyValueStoreOptions options;
    options.format = gameEngineSettings().saveFormat;
    return engine::KeyValueStore::makeFile(dir.path, options);
  }

  PassSaveDir dir;
  BootedGame game{dir.path};
  engine::Ptr<GamePlayer> walker;
};

TEST_F(PerfectPass, TheFirstPerfectPassOf1_1GrantsItsSpiritThroughTheShowAndThenRunsThePassLight) {
  enter(1, 1, 3);
  walk();
  EXPECT_TRUE(scene().isPerFectJudge);
  EXPECT_TRUE(scene().GuangqiuAction);
  ASSERT_NE(showLayer(), nullptr);
  EXPECT_EQ(showLayer()->getLocalZOrder(), 111111111);
  EXPECT_FALSE(walker->guangqiu->isVisible()) << "the companion flies as the small ball";
  game.app->step(60 * 4);
  ASSERT_NE(picture("perfectPassText.png"), nullptr);
  EXPECT_EQ(picture("perfectPassText.png")->getPosition(), (engine::Vec2{667, 605}));
  EXPECT_NE(showLayer()->getChildByTag(304), nullptr) << "the big light ball";
  EXPECT_FALSE(store().getBool("JingLing_1_1", false)) << "granted when the small ball is home";
  game.app->runUntil([this] { return showLayer() == nullptr; }, 10);
  EXPECT_TRUE(store().getBool("JingLing_1_1", false));
  EXPECT_EQ(store().getInt("jinglingNum", 0), 1);
  EXPECT_FALSE(store().getBool("isGenieIntroduction", true));
  auto* intro = dynamic_cast<engine::Sprite*>(scene().getChildByTag(LayerTagEnum::jinglingspriteTag).get());
  ASSERT_NE(intro, nullptr) << "the spirit introduction";
  EXPECT_EQ(intro->pictureName(), "genieIntroduction.png");
  const auto& icon = registry().oplayer->jinglingsprite;
  const engine::Vec2 iconAt = icon->getParent()->convertToWorldSpace(icon->getPosition());
  EXPECT_EQ(intro->getAnchorPoint(), (engine::Vec2{0, 1}));
  EXPECT_EQ(intro->getPosition(), (engine::Vec2{iconAt.x - 40, iconAt.y - 20}));
  EXPECT_TRUE(walker->guangqiu->isVisible());
  EXPECT_EQ(walker->gamePlayerType, 1);
  // The pass light runs along the route with the scene's background particle.
  auto effect = std::dynamic_pointer_cast<GamePassEffectLayer>(scene().getChildByTag(LayerTagEnum::pgEffectTag));
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(effect->passBGParticle, nullptr);
  EXPECT_TRUE(scene().GuangqiuAction);
  EXPECT_EQ(walker->getPosition(), kStart);
  EXPECT_NEAR(secondsUntilWalking(5), GamePassEffectLayer::runSeconds({{427, 175}}, 175), 2.0 / 60);
  game.app->step(2);
  EXPECT_GT(walker->getPositionX(), kStart.x) << "the walk goes on";
  // The introduction lives 15 s from the spirit's arrival at the HUD, 3.1 s before the grant.
  game.app->advance(15 - 3.1 - GamePassEffectLayer::runSeconds({{427, 175}}, 175) - 0.2);
  EXPECT_NE(scene().getChildByTag(LayerTagEnum::jinglingspriteTag), nullptr);
  game.app->advance(0.4);
  EXPECT_EQ(scene().getChildByTag(LayerTagEnum::jinglingspriteTag), nullptr);
  // The walk has ended in the pass, which faded the background particle; the layer
  // stays until the next level starts.
  EXPECT_FALSE(walker->isWalking());
  EXPECT_EQ(scene().getChildByTag(LayerTagEnum::pgEffectTag), effect);
  EXPECT_EQ(effect->passBGParticle->getStartColor().a, 0);
}

TEST_F(PerfectPass, TheShowsStepsFollowEachOtherOnTime) {
  enter(1, 1, 3);
  walk();
  auto big = [this] {
    return showLayer() ? std::dynamic_pointer_cast<BigLightBall>(showLayer()->getChildByTag(304)) : nullptr;
  };
  // The small ball flies 1.5 s and rests 0.1 s; the big ball grows in 1.65 s, the spirit
  // flies 1.5 s, the big ball shrinks in 1.5 s, the small ball flies home in 1.5 s and
  // rests 0.1 s: the grant comes 7.85 s after the walk's first frame.
  double t = secondsUntil([&] { return big() != nullptr; }, 3);
  EXPECT_NEAR(t, 1.6, 1.5 / 60);
  t += secondsUntil([this] { return showLayer()->getChildByTag(303) != nullptr; }, 3);
  EXPECT_NEAR(t, 3.25, 1.5 / 60) << "the spirit leaves when the big ball is full";
  t += secondsUntil([&] { return !big()->isVisible(); }, 5);
  EXPECT_NEAR(t, 6.25, 1.5 / 60) << "the big ball shrinks once the spirit is at the HUD";
  EXPECT_EQ(showLayer()->getChildByTag(303), nullptr) << "the spirit has gone";
  EXPECT_FALSE(saved()->getBool("isGenieIntroduction", true)) << "flushed with the introduction, before the grant";
  t += secondsUntil([this] { return store().getInt("jinglingNum", 0) == 1; }, 3);
  EXPECT_NEAR(t, 7.85, 1.5 / 60);
  EXPECT_EQ(showLayer(), nullptr);
}

TEST_F(PerfectPass, AShowCutShortByLeavingPlayGrantsAndChangesNothing) {
  const struct {
    double leaveAfter;  // seconds after the walk's first frame
    int spirits;        // granted by then
  } cases[] = {{2, 4}, {8.1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaveAfter);
    store().setInt("jinglingNum", 4);
    store().setInt("gamePlayerType", 1);
    store().setBool("JingLing_2_1", false);
    enter(2, 1, 0);
    walk();
    game.app->advance(c.leaveAfter);
    ASSERT_EQ(store().getInt("jinglingNum", 0), c.spirits);
    engine::Director::get().replaceScene(engine::Scene::create());
    game.app->advance(20);
    EXPECT_EQ(store().getInt("jinglingNum", 0), c.spirits);
    EXPECT_EQ(store().getInt("gamePlayerType", 0), 1) << "the orbit balls never reached the walker";
    EXPECT_EQ(walker->gamePlayerType, 1);
  }
}

TEST_F(PerfectPass, AnImperfectPassOf1_2ShowsThePlainTextAndGrantsNothing) {
  enter(1, 2, 5);
  walk();
  EXPECT_EQ(showLayer(), nullptr);
  engine::Node* text = picture("normalPerfectPassText.png");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getPosition(), (engine::Vec2{387, 455}));
  // 1-2's road hint bears the same tag and came first.
  auto found = game.app->findAll([](const engine::Node& n) { return dynamic_cast<const GamePassEffectLayer*>(&n); });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(static_cast<GamePassEffectLayer*>(found.front())->passBGParticle, nullptr);
  EXPECT_NEAR(secondsUntilWalking(5), GamePassEffectLayer::runSeconds({{427, 175}}, 175), 2.0 / 60);
  // It waits 1.5 s, fades 1.5 s and goes.
  game.app->advance(3 - GamePassEffectLayer::runSeconds({{427, 175}}, 175) - 0.1);
  ASSERT_NE(picture("normalPerfectPassText.png"), nullptr);
  EXPECT_LT(picture("normalPerfectPassText.png")->getOpacity(), 255 * 0.1);
  game.app->advance(0.15);
  EXPECT_EQ(picture("normalPerfectPassText.png"), nullptr);
  EXPECT_FALSE(store().getBool("JingLing_1_2", false));
  EXPECT_EQ(store().getInt("jinglingNum", 0), 0);
}

TEST_F(PerfectPass, ARepeatPassShowsItsTextUntilThePassLightHasRunAndGrantsNothing) {
  store().setBool("JingLing_1_1", true);
  store().setInt("jinglingNum", 1);
  enter(1, 1, 2);
  walk();
  ASSERT_NE(showLayer(), nullptr);
  ASSERT_NE(picture("perfectPassNotGetText.png"), nullptr);
  EXPECT_EQ(picture("perfectPassNotGetText.png")->getPosition(), (engine::Vec2{667, 475}));
  EXPECT_EQ(showLayer()->getChildByTag(304), nullptr) << "no light-ball show";
  secondsUntilWalking(5);
  EXPECT_NE(showLayer(), nullptr) << "the text fades after the pass light";
  game.app->step(91);
  EXPECT_EQ(showLayer(), nullptr);
  EXPECT_EQ(store().getInt("jinglingNum", 0), 1);
  EXPECT_EQ(store().getInt("curLevel", 0), 1) << "the progress waits for the pass";
}

TEST_F(PerfectPass, TheFifthSpiritChangesTheCostumeAndFlushesIt) {
  store().setInt("jinglingNum", 4);
  store().setInt("gamePlayerType", 1);
  // The introduction came with an earlier spirit.
  store().setBool("isGenieIntroduction", false);
  enter(2, 1, 0);
  ASSERT_EQ(walker->gamePlayerType, 1);
  walk();
  game.app->runUntil([this] { return showLayer() == nullptr; }, 12);
  EXPECT_EQ(store().getInt("jinglingNum", 0), 5);
  EXPECT_EQ(scene().getChildByTag(LayerTagEnum::jinglingspriteTag), nullptr) << "no second introduction";
  ASSERT_EQ(walker->guangqiu1Table.size(), 5u) << "five orbit balls";
  std::vector<double> phases;
  for (const auto& node : walker->guangqiu1Table) {
    auto ball = std::dynamic_pointer_cast<MoveOvalBall>(node);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->_aLength, 150);
    EXPECT_EQ(ball->_bLength, 65);
    EXPECT_FLOAT_EQ(ball->getScale(), 0.6f);
    EXPECT_TRUE(ball->_stopMove) << "held still while it flies in";
    EXPECT_EQ(ball->getParent(), &scene());
    phases.push_back(ball->_t);
  }
  std::sort(phases.begin(), phases.end());
  // A fifth of a turn apart; the fifth ball's phase of 1 reads as 0.
  const double expected[] = {0, 0.2, 0.4, 0.6, 0.8};
  for (size_t i = 0; i < phases.size(); ++i) EXPECT_NEAR(phases[i], expected[i], 1e-9);
  EXPECT_FALSE(walker->guangqiu->isVisible());
  EXPECT_TRUE(scene().GuangqiuAction);
  game.app->step(31);
  EXPECT_TRUE(walker->isChangeing);
  EXPECT_EQ(walker->gamePlayerType, 2);
  EXPECT_EQ(store().getInt("gamePlayerType", 0), 2);
  EXPECT_EQ(saved()->getInt("gamePlayerType", 0), 2) << "flushed with its write";
  EXPECT_EQ(runningPictures("changText.png"), 1u) << "only the first orbit ball's call acts";
  EXPECT_FLOAT_EQ(picture("changText.png")->getScale(), 1.4f);
  // Swap 2.4 s after the change began, with the zoom on the walker; the new costume
  // faded in 2 s later, the balls home 0.5 s after that; then the pass light.
  const auto oldArmature = walker->playerSprite;
  game.app->advance(0.5 + 2.4 - 31 / 60.0 - 0.05);
  EXPECT_EQ(walker->playerSprite, oldArmature);
  EXPECT_LT(oldArmature->getOpacity(), 20) << "the old costume fades out over the 2.4 s";
  game.app->advance(0.1);
  EXPECT_NE(walker->playerSprite, oldArmature) << "the new costume's armature";
  game.app->advance(0.35);
  EXPECT_GT(scene().AllLayerControl->getScale(), 1.3f) << "the camera zooms on the walker";
  EXPECT_LT(walker->playerSprite->getOpacity(), 128) << "the new costume fades in over 2 s";
  game.app->advance(4.5 - 3.3);
  EXPECT_TRUE(walker->isChangeing);
  game.app->step(60 * 1);
  EXPECT_FALSE(walker->isChangeing);
  EXPECT_NE(scene().getChildByTag(LayerTagEnum::pgEffectTag), nullptr);
  EXPECT_LT(secondsUntilWalking(8), 4);
  EXPECT_EQ(walker->getPosition(), kStart);
}

// The last level of scene 7 after its caged light ball was freed or not.
class RescueBonus : public PerfectPass, public ::testing::WithParamInterface<bool> {};

TEST_P(RescueBonus, TwoSpiritsAfterTheRescueAndAt26NoCostumeChange) {
  const bool rescued = GetParam();
  store().setInt("jinglingNum", 24);
  store().setInt("gamePlayerType", 5);
  enter(7, 5, 20);
  registry().gameMaster->isRescueJl = rescued;
  walk();
  game.app->runUntil([this] { return showLayer() == nullptr; }, 12);
  EXPECT_EQ(store().getInt("jinglingNum", 0), rescued ? 26 : 25);
  game.app->step(31);
  EXPECT_EQ(walker->gamePlayerType, rescued ? 5 : 6);
  EXPECT_EQ(walker->isChangeing, !rescued);
}

INSTANTIATE_TEST_SUITE_P(Rescue, RescueBonus, ::testing::Bool());

TEST_F(PerfectPass, AGrantAtTheLastCostumeStillLetsTheWalkerGo) {
  store().setInt("jinglingNum", 39);
  store().setInt("gamePlayerType", 8);
  enter(2, 2, 0);
  walk();
  game.app->runUntil([this] { return showLayer() == nullptr; }, 12);
  EXPECT_EQ(store().getInt("jinglingNum", 0), 40);
  EXPECT_TRUE(walker->guangqiu1Table.empty());
  EXPECT_LT(secondsUntilWalking(5), 3);
  EXPECT_EQ(walker->gamePlayerType, 8);
}

TEST_F(PerfectPass, TheChristmasLastLevelsFirstPassMarksItAndShowsTheRepeatText) {
  enter(500, 3, 0);
  walk();
  EXPECT_TRUE(store().getBool("isPassChirs", false));
  EXPECT_NE(picture("perfectPassNotGetText.png"), nullptr);
  EXPECT_NE(scene().getChildByTag(LayerTagEnum::pgEffectTag), nullptr);
  EXPECT_FALSE(scene().buttonbag->isVisible());
  const int spirits = store().getInt("jinglingNum", 0);
  secondsUntilWalking(5);
  EXPECT_EQ(store().getInt("jinglingNum", 0), spirits);
}

TEST_F(PerfectPass, TheCemeterysLastLevelGrantsFiveSpiritsOnceAndAlwaysChangesTheCostume) {
  store().setInt("jinglingNum", 21);
  store().setInt("gamePlayerType", 4);
  enter(1000, 3, 0);
  walk();
  ASSERT_NE(showLayer(), nullptr);
  game.app->runUntil([this] { return showLayer() == nullptr; }, 12);
  EXPECT_TRUE(store().getBool("isPassCemetety", false));
  EXPECT_EQ(store().getInt("jinglingNum", 0), 26);
  game.app->step(31);
  EXPECT_EQ(walker->gamePlayerType, 5);
}

TEST_F(PerfectPass, AllowancesByLevel) {
  const struct {
    int scene, level, allowance;
  } cases[] = {{1, 1, 3}, {1, 5, 5}, {2, 5, 7}, {3, 2, 20}, {4, 1, 3}, {5, 2, 8}, {6, 4, 8}, {7, 5, 20}, {8, 1, 0}, {3, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GamePlayer::perfectAllowance(c.scene, c.level), c.allowance) << c.scene << "-" << c.level;
}

TEST(PassEffect, BackgroundParticleByScene) {
  const struct {
    int scene, level;
    std::string description, texture;
    float scale;
  } cases[] = {{1, 1, "passBGEffect.plist", "kaitouhuaban.png", 1},
               {2, 3, "passBGEffect.plist", "minghehuaban.png", 1},
               {3, 1, "guoduhuaban.plist", "", 1.5f},
               {5, 2, "guoduhuaban.plist", "", 1.5f},
               {5, 1, "passBGEffect.plist", "chengshihuaban.png", 1},
               {6, 2, "passBGEffectHai.plist", "", 1},
               {500, 3, "passBGEffect.plist", "", 1}};
  for (const auto& c : cases) {
    const auto choice = GamePassEffectLayer::backgroundFor(c.scene, c.level);
    EXPECT_EQ(choice.description, c.description) << c.scene << "-" << c.level;
    EXPECT_EQ(choice.texture, c.texture) << c.scene << "-" << c.level;
    EXPECT_EQ(choice.scale, c.scale) << c.scene << "-" << c.level;
  }
  EXPECT_NEAR(GamePassEffectLayer::runSeconds({{0, 175}}, 175), (1334 + 400) / 800.0, 1e-9);
  EXPECT_EQ(GamePassEffectLayer::runSeconds({}, 175), 0);
}

}  // namespace
