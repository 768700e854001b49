// The hand-over after a scene's last level: the loading cover while the next scene's
// pictures load, its four pictures, the walk back, the clearing before the next build,
// and the music cross-fade to the new scene's track.
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/GamePlayer.h"
#include "GameData/TextureCacheData.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/GameBGLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"

namespace {

// The parameter is the frame rate, so each test runs once per rate and its times are given in
// seconds, not frames. A test first calls passStartedLevel, then sets t0 at the event it measures
// from, and only then uses runTo.
class SceneChange : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Enters the level, waits for its start and ends its walk at once, judged already.
  void passStartedLevel(int scene, int level) {
    // The loop test calls this helper several times on one booted game, so each call must enter
    // its level afresh and reset all it depends on.
    ASSERT_TRUE(game.enterPlay(scene, level));
    ASSERT_TRUE(game.app->runUntil(
        [] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
    // The division is whole nanoseconds: 16,666,666 at 60 frames a second and 8,333,333 at 120. It
    // comes after the wait, so the tested rate applies from the pass onwards.
    engine::Director::get().setFrameNs(1'000'000'000LL / GetParam());
    walker = registry().gamePlayer;
    walker->setPosition({1227, 175});
    registry().gameMaster->pauseAll();
    registry().gameMaster->AllGameRoadTabel.clear();
    registry().gameScene->isPerFectJudge = true;
    // Counts of effects and tracks begin here. Without the clearing, the second of two passes that
    // share SceneEffect_3.mp3 would count 2 instead of 1.
    engine::Audio::get().log().clear();
    // A picture nothing uses: the scene change releases it.
    engine::TextureCache::get().addImage("unusedProbe.png");
    // The walker already stands at 1227, so this one update and the frame after it are enough to
    // run the pass. The helper therefore returns with the cover just shown and the pictures still
    // pending.
    walker->updateState();
    game.app->step(1);
    ASSERT_FALSE(walker->isWalking()) << "the pass ran";
  }
  // Finds the cover by its picture's name, since the tests hold no handle to it. The result is
  // null once no running sprite shows a LoadScene_ picture, so fetch it anew after each step
  // instead of keeping the pointer.
  engine::Sprite* cover() const {
    auto found = game.app->findAll([](const engine::Node& n) {
      auto* s = dynamic_cast<const engine::Sprite*>(&n);
      return s && s->pictureName().rfind("LoadScene_", 0) == 0 && n.isRunning();
    });
    return found.empty() ? nullptr : static_cast<engine::Sprite*>(found.front());
  }
  // Runs until `seconds` after t0.
  void runTo(double seconds) {
    while (engine::Director::get().time() < t0 + seconds) game.app->step(1);
  }
  // Counts plays since the log was last cleared, which passStartedLevel does just before the pass.
  static size_t effects(const std::string& file) {
    return engine::Audio::get().log().count(engine::AudioCall::PlayEffect, file);
  }
  // Takes the first walking strip in index order and skips empty slots. It throws when there is
  // none, because a reference cannot report absence.
  static GameBGLayer& walkingStrip() {
    const auto& strips = registry().gameScene->bgTabel;
    for (int i = strips.first(); i <= strips.last(); ++i)
      if (strips[i] && strips[i]->isWalkingStrip()) return *strips[i];
    throw std::runtime_error("no walking strip");
  }

  BootedGame game;
  engine::Ptr<GamePlayer> walker;
  // Origin for runTo, in the director's time. Left at 0 it would make runTo return at once
  // whenever the director's clock is already past the requested seconds.
  double t0 = 0;
};

// The timeline from the pictures' arrival: a new cover picture each second, the cover gone at 4,
// the walk back from 5.5 to about 7.5, the track swapped at 13.5 and the change over by 17.55.
// Checks sit 0.05 s either side of an event, which is three frames at 60 and six at 120.
TEST_P(SceneChange, From3To4TheCoverWaitsForThePicturesThenTheWalkBackAndTheCrossFadeFollow) {
  passStartedLevel(3, 2);
  GameScene& scene = *registry().gameScene;
  auto& cache = engine::TextureCache::get();
  EXPECT_EQ(registry().gameMainControlScene, 4);
  EXPECT_TRUE(scene._isChageMusc);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->pictureName(), "LoadScene_4_1.png");
  EXPECT_EQ(cover()->getLocalZOrder(), 1000000000000LL);
  // Two thirds of the 1334 width, about 889.3, and half of the 750 height.
  EXPECT_EQ(cover()->getPosition(), (engine::Vec2{1334.0f * 2 / 3, 375}));
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Idle);
  EXPECT_EQ(cache.getTextureForKey("unusedProbe.png"), nullptr) << "unused pictures are released";
  EXPECT_EQ(getTextureCachePaths(4).size(), 42u);
  // The requests are counted before another frame runs, because the next step completes them all.
  EXPECT_EQ(cache.pendingCount(), 42u) << "every picture of scene 4 requested";
  EXPECT_NE(registry().gameMaster->gameType, EnumGameRunType::Game_ISCHANGELEVEL);
  EXPECT_FALSE(registry().RoadGridTable.empty());

  game.app->step(1);
  ASSERT_EQ(cache.pendingCount(), 0u) << "the cache completes one frame later";
  // The cover's seconds count from the completion of the loading, not from the pass, so the origin
  // is taken only once nothing is pending.
  t0 = engine::Director::get().time();
  EXPECT_EQ(cover()->pictureName(), "LoadScene_4_1.png");
  runTo(1.05);
  EXPECT_EQ(cover()->pictureName(), "LoadScene_4_2.png");
  runTo(2.05);
  EXPECT_EQ(cover()->pictureName(), "LoadScene_4_3.png");
  runTo(3.05);
  EXPECT_EQ(cover()->pictureName(), "LoadScene_4_4.png");
  runTo(3.95);
  EXPECT_NE(cover(), nullptr);
  runTo(4.05);
  EXPECT_EQ(cover(), nullptr);
  EXPECT_EQ(registry().gameMaster->gameType, EnumGameRunType::Game_ISCHANGELEVEL);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Idle);
  EXPECT_EQ(walker->getPositionX(), 1227);
  // The walker stands still for 1.5 s after the cover goes, from 4 to 5.5, and the two checks
  // bracket that moment.
  runTo(5.45);
  EXPECT_EQ(walker->getPositionX(), 1227);
  runTo(5.55);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk);
  EXPECT_LT(walker->getPositionX(), 1227) << "the walk back has begun";
  EXPECT_FALSE(registry().RoadGridTable.empty()) << "cleared at the end of the walk back";
  EXPECT_EQ(effects("SceneEffect_2.mp3"), 0u);
  // The walk back covers 1227 - 107 = 1120 in about two seconds. Its end also empties the road
  // grid and starts the effect and the fade.
  runTo(7.55);
  EXPECT_EQ(walker->getPositionX(), 107);
  EXPECT_TRUE(registry().RoadGridTable.empty());
  EXPECT_EQ(effects("SceneEffect_2.mp3"), 1u);
  // The fade-out runs from about 7.5 to 13.5, so 10.5 is its middle and the volume is near one
  // half, still on the old track.
  runTo(10.5);
  EXPECT_NEAR(engine::Audio::get().getMusicVolume(), 0.5, 0.02);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_3.mp3");
  runTo(13.45);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_3.mp3");
  runTo(13.55);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_4.mp3");
  EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
  runTo(14.55);
  EXPECT_NEAR(engine::Audio::get().getMusicVolume(), 0.5, 0.02);
  // The flag stays up after the swap until the new track has reached full volume, so it marks the
  // end of the whole change.
  EXPECT_TRUE(scene._isChageMusc);
  runTo(17.55);
  EXPECT_FALSE(scene._isChageMusc);
  EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1);
  ASSERT_NE(scene._emitter, nullptr);
  EXPECT_TRUE(scene._emitter->isVisible()) << "the rain of scene 4";

  // Level 1 of scene 4 starts later with its field whole, whatever the frame rate.
  ASSERT_TRUE(game.app->runUntil(
      [] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 60));
  EXPECT_EQ(registry().gameMainControlLevel, 1);
  EXPECT_FALSE(registry().RoadGridTable.empty());
  EXPECT_EQ(walker->getPositionX(), 107);
}

// Scene 5 takes Scene_3.mp3, so the track cannot be derived from the scene's number. The 3 to 4
// change is left to the timeline test.
TEST_P(SceneChange, EachNewSceneHasItsEffectItsTrackAndItsRain) {
  const struct {
    int scene, level;  // the last level of the scene passed
    const char* effect;
    const char* track;
    bool rainBefore, rainAfter;
  } cases[] = {{1, 5, "SceneEffect_1.mp3", "Scene_2.mp3", false, false},
               {4, 5, "SceneEffect_2.mp3", "Scene_3.mp3", true, false},
               {5, 2, "SceneEffect_3.mp3", "Scene_6.mp3", true, true},
               {6, 5, "SceneEffect_3.mp3", "Scene_7.mp3", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "-" + std::to_string(c.level));
    passStartedLevel(c.scene, c.level);
    GameScene& scene = *registry().gameScene;
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->pictureName(), "LoadScene_" + std::to_string(c.scene + 1) + "_1.png");
    ASSERT_NE(scene._emitter, nullptr);
    // The rain is set by hand so that the result shows what the change does: passing 4-5 must turn
    // it off, while passing 5-2 must leave it on.
    scene._emitter->setVisible(c.rainBefore);
    // The flag is already up when passStartedLevel returns, so waiting for it to drop waits
    // through cover, walk and both fades.
    ASSERT_TRUE(game.app->runUntil([&] { return !scene._isChageMusc; }, 40));
    EXPECT_EQ(effects(c.effect), 1u);
    EXPECT_EQ(engine::Audio::get().currentMusic(), c.track);
    EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
    EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1);
    EXPECT_EQ(scene._emitter->isVisible(), c.rainAfter);
  }
}

TEST_P(SceneChange, WithTheSoundOffNoEffectPlaysAndTheNewTrackWaitsPaused) {
  // Stored before the level is entered, so the setting holds through the entry and the whole
  // change.
  engine::KeyValueStore::get().setBool("musicState", false);
  passStartedLevel(3, 2);
  GameScene& scene = *registry().gameScene;
  ASSERT_TRUE(game.app->runUntil([&] { return !scene._isChageMusc; }, 40));
  // No file is named here, so an effect of any name would fail the check.
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect), 0u);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_4.mp3");
  EXPECT_FALSE(engine::Audio::get().isMusicPlaying());
}

// The second call comes one second into the fade. The swap must still fall 6 s after the first
// call, where a restarted fade would put it at 7.
TEST_P(SceneChange, ASecondCallDuringTheCrossFadePlaysTheEffectAgainButRunsOneFade) {
  passStartedLevel(3, 2);
  // The grid empties at the end of the walk back, when the fade starts, so t0 here lies about 7.5
  // s later than in the timeline test.
  ASSERT_TRUE(game.app->runUntil([] { return registry().RoadGridTable.empty(); }, 20));
  t0 = engine::Director::get().time();
  runTo(1);
  walkingStrip().changeTheMusicFadeInFadeOut();
  EXPECT_EQ(effects("SceneEffect_2.mp3"), 2u);
  runTo(5.95);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_3.mp3");
  runTo(6.05);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "Scene_4.mp3");
  // Late enough for a second fade begun at 1 s to have made its own swap at 7, which the count of
  // PlayMusic calls would then show.
  runTo(12);
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayMusic, "Scene_4.mp3"), 1u);
  EXPECT_EQ(walkingStrip().musicChangeID, 0u);
  EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1);
}

TEST_P(SceneChange, LeavingPlayWhileThePicturesLoadLeavesTheCompletionsInert) {
  passStartedLevel(1, 5);
  ASSERT_NE(cover(), nullptr);
  // The helper leaves the pictures pending, so replacing the scene before the next step makes
  // their completions arrive after play has been left.
  engine::Director::get().replaceScene(engine::Scene::create());
  game.app->step(120);
  EXPECT_EQ(engine::TextureCache::get().pendingCount(), 0u);
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect, "SceneEffect_1.mp3"), 0u);
  EXPECT_NE(engine::Audio::get().currentMusic(), "Scene_2.mp3");
}

TEST_P(SceneChange, LeavingPlayDuringTheCrossFadeEndsItAtFullVolumeWithoutTheNewTrack) {
  passStartedLevel(3, 2);
  ASSERT_TRUE(game.app->runUntil([] { return registry().RoadGridTable.empty(); }, 20));
  // As many frames as the rate make one second, so the volume has fallen by about a sixth. The
  // twelve seconds below outlast the rest of the cross-fade, so a late swap would be caught.
  game.app->step(GetParam());
  ASSERT_LT(engine::Audio::get().getMusicVolume(), 1) << "the fade-out runs";
  engine::Director::get().replaceScene(engine::Scene::create());
  game.app->step(GetParam() * 12);
  EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1);
  EXPECT_NE(engine::Audio::get().currentMusic(), "Scene_4.mp3");
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SceneChange, ::testing::Values(60, 120));

}  // namespace
