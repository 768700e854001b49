/*
 * Runs MusicManager and SDKManager under a headless app and checks what reaches the engine: the
 * audio call log for effects and music, the host log for calls on the activity. Each test builds
 * its HeadlessApp before touching either. The music tests change the stored musicState between
 * calls, so that the value current at each call decides what is heard.
 */
#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/host/HostLog.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/MusicManager.h"
#include "GameUtils/SDKManager.h"

namespace {

using engine::AudioCall;

TEST(MusicManager, EffectsFollowTheStoredSwitchAtEveryCall) {
  engine::headless::HeadlessApp app;
  auto& log = engine::Audio::get().log();

  // Never written: sound is on.
  MusicManager::playSound(EnumMusicType::drop_heavy);
  ASSERT_EQ(log.count(AudioCall::PlayEffect, "drop_heavy.mp3"), 1u);
  EXPECT_FALSE(log.last(AudioCall::PlayEffect)->loop);

  app.store().setBool("musicState", false);
  MusicManager::playSound(EnumMusicType::drop_medium);
  // The overload taking a file name obeys the switch as the enum one does: the count stays at the
  // one effect played before it went off.
  MusicManager::playSound("dianjifangkuai.mp3");
  EXPECT_EQ(log.count(AudioCall::PlayEffect), 1u);

  // Read afresh: turning the switch back on is heard at the next call, not queued.
  app.store().setBool("musicState", true);
  MusicManager::playSound("dianjifangkuai.mp3");
  EXPECT_EQ(log.count(AudioCall::PlayEffect), 2u);
  EXPECT_EQ(log.count(AudioCall::PlayEffect, "drop_medium.mp3"), 0u);
}

TEST(MusicManager, BackgroundMusicStartsPausedWhenTheSwitchIsOff) {
  engine::headless::HeadlessApp app;
  auto& audio = engine::Audio::get();

  MusicManager::playBGMusic(EnumMusicType::xisai_sound, true);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "xisai_sound.mp3");
  EXPECT_EQ(audio.log().count(AudioCall::PauseMusic), 0u);

  app.store().setBool("musicState", false);
  const int id = MusicManager::playBGMusic(EnumMusicType::xisai_sound, true);
  // With the switch off the track is still started and then paused, so a play call is logged and
  // an id comes back.
  EXPECT_GT(id, 1);
  EXPECT_TRUE(audio.isMusicPaused());
  ASSERT_NE(audio.log().last(AudioCall::PlayMusic), nullptr);
  EXPECT_TRUE(audio.log().last(AudioCall::PlayMusic)->loop);
  // The paused track is the one a later resume brings back.
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
}

TEST(SDKManager, CallsTheHostActivityByNameAndSignature) {
  engine::headless::HeadlessApp app;
  auto& host = engine::host::HostLog::get();
  SDKManager::CreateEvent("Level_3_2");
  SDKManager::OpenFaq();
  ASSERT_EQ(host.count("HostActivity", "callStaticMethod"), 2u);
  const auto& entries = host.entries();
  std::vector<std::vector<std::string>> calls;
  // Entries of other services are passed over; args holds the method name, its JNI signature, then
  // the arguments.
  for (const auto& e : entries)
    if (e.service == "HostActivity") calls.push_back(e.args);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"CreateEvent", "(Ljava/lang/String;)V", "Level_3_2"}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{"OpenFaq", "()V"}));
}

}  // namespace
