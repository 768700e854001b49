/*
 * Exercises the shared Audio object through its state getters and its call log. The fixture points
 * the log sink at a member and makes a temporary resource root with one sound file, so a test can
 * choose between a name that is found and one that is missing. Frame numbers in the entries come
 * from the director, which is stepped first where they matter. The last test takes no fixture: it
 * reads the same kind of entries through the app object, next to the host log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "EngineFixture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"

using namespace engine;

namespace {

class AudioTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log);
    // Tests of other processes (ctest -j, other build folders) run at the same time: the
    // folder is this process's own, as another's clean-up would take the files away.
    root = std::filesystem::path(::testing::TempDir()) / ("audio_res_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "music");
    std::ofstream(root / "music" / "xisai_sound.mp3") << "ID3";
    FileUtils::get().setResourceRoot(root);
    FileUtils::get().addSearchPath("music");
  }
  void TearDown() override {
    // The sink is a member of this object, so the logger must let go of its address before the
    // fixture is destroyed.
    Log::setSink(nullptr);
    std::filesystem::remove_all(root);
  }
  LogSink log{4096, false};
  std::filesystem::path root;
};

TEST_F(AudioTest, VolumeIsClampedAndSurvivesTrackChanges) {
  // NaN compares false with both bounds, so a plain min/max clamp could pass it on; it has to come
  // out as 0.
  struct Case {
    float set;
    float expected;
  } cases[] = {{100, 1}, {1.2f, 1}, {0.5f, 0.5f}, {0, 0}, {-3, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  auto& a = Audio::get();
  for (const auto& c : cases) {
    a.setMusicVolume(c.set);
    EXPECT_EQ(a.getMusicVolume(), c.expected) << c.set;
  }
  a.setMusicVolume(0.25f);
  a.playMusic("Scene_1.mp3", true);
  a.stopMusic();
  a.playMusic("Scene_2.mp3", true);
  EXPECT_EQ(a.getMusicVolume(), 0.25f);
  EXPECT_EQ(a.log().last(AudioCall::PlayMusic)->volume, 0.25f);
}

TEST_F(AudioTest, OneTrackWithPauseAndResumeStates) {
  auto& a = Audio::get();
  EXPECT_FALSE(a.isMusicPlaying());
  int first = a.playMusic("xisai_sound.mp3", true);
  a.pauseMusic();  // started and paused at once: silent until resumed
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_TRUE(a.isMusicPaused());
  a.resumeMusic();
  EXPECT_TRUE(a.isMusicPlaying());
  int second = a.playMusic("Scene_3.mp3", false);  // replaces the track, not paused
  EXPECT_NE(first, second);
  // Scene_3.mp3 was not created in the folder, yet it becomes the current track: the state follows
  // the call, not the file.
  EXPECT_EQ(a.currentMusic(), "Scene_3.mp3");
  a.pauseMusic();
  a.playMusic("Scene_4.mp3", true);
  EXPECT_TRUE(a.isMusicPlaying());
  a.stopMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_FALSE(a.isMusicPaused());
  a.resumeMusic();  // nothing to resume
  EXPECT_FALSE(a.isMusicPlaying());
}

TEST_F(AudioTest, LogRecordsEveryCallWithFrameAndWhetherTheFileWasFound) {
  auto& d = Director::get();
  d.runFrame();
  d.runFrame();
  auto& a = Audio::get();
  a.playMusic("xisai_sound.mp3", true);
  a.playEffect("tishi.mp3");
  a.playEffect("tishi.mp3");
  a.preloadEffect("drop_heavy.mp3");
  a.stopAllEffects();
  const auto& e = a.log().entries();
  // Five calls give five entries, with the two effects at 1 and 2. The assertion is fatal because
  // the lines below index into the list.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].call, AudioCall::PlayMusic);
  EXPECT_TRUE(e[0].found);
  EXPECT_TRUE(e[0].loop);
  EXPECT_EQ(e[0].frame, 2u);
  EXPECT_DOUBLE_EQ(e[0].time, d.time());
  EXPECT_EQ(e[1].call, AudioCall::PlayEffect);
  EXPECT_FALSE(e[1].found);
  EXPECT_FALSE(e[1].loop);
  EXPECT_EQ(a.log().count(AudioCall::PlayEffect, "tishi.mp3"), 2u);
  EXPECT_EQ(e[3].call, AudioCall::PreloadEffect);
  EXPECT_EQ(e[4].call, AudioCall::StopAllEffects);
  // Played twice, reported once: the warning is per name, while the call log counts 2.
  EXPECT_EQ(log.count("missing sound tishi.mp3"), 1u);
}

}  // namespace

#include "engine/headless/HeadlessApp.h"
#include "engine/host/HostLog.h"
#include "engine/host/SDKIRate.h"

namespace {

TEST(HeadlessLogs, AppShowsTheAudioAndHostLogsOfItsRun) {
  enginetest::TestApp app;
  app.step(2);
  Audio::get().playEffect("button_sound.mp3");
  host::SDKIRate::SDKiRateLuaToC(0, 0);
  ASSERT_EQ(app.audio().count(AudioCall::PlayEffect, "button_sound.mp3"), 1u);
  EXPECT_EQ(app.audio().entries()[0].frame, 2u);
  EXPECT_EQ(app.host().count("SDKIRate", "SDKiRateLuaToC"), 1u);
}

}  // namespace
