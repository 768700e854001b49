// Sound through SDL2_mixer, heard through SDL's "disk" audio driver, which writes the
// mixed output to a file: what a player would hear, without a sound card.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/sdl/Blip.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlMixer.h"

namespace fs = std::filesystem;
using engine::sdl::SdlMixer;

namespace {

class MixerOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    out_ = dir_ / "mixed.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  }
  void TearDown() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Bytes the device has written so far.
  size_t written() const {
    std::error_code ec;
    auto n = fs::file_size(out_, ec);
    return ec ? 0 : static_cast<size_t>(n);
  }
  // Largest absolute 16-bit sample the device wrote, from byte `from` on.
  int peak(size_t from = 0) const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int p = 0;
    for (size_t i = from & ~size_t{1}; i + 1 < b.size(); i += 2) {
      int s = static_cast<int16_t>(static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8));
      p = std::max(p, std::abs(s));
    }
    return p;
  }
  // The disk device writes in real time; on a loaded machine it may lag, so sound that
  // must be heard is waited for (up to a few seconds) instead of assumed after a delay.
  int waitForPeakAbove(int level) const {
    int p = peak();
    for (int i = 0; i < 50 && p <= level; ++i) {
      SDL_Delay(100);
      p = peak();
    }
    return p;
  }
  fs::path dir_, out_;
};

TEST_F(MixerOutput, MissingEffectsBlipQuietlyAndMissingMusicIsSilent) {
  {
    SdlMixer m(false);
    ASSERT_TRUE(m.hasDevice());
    m.playMusic("missing.mp3", std::nullopt, true);
    SDL_Delay(250);
  }
  EXPECT_EQ(peak(), 0) << "missing music must be silent";
  {
    SdlMixer m(false);
    m.playEffect("missing.mp3", std::nullopt);
    waitForPeakAbove(500);
    SDL_Delay(200);  // let the whole blip through before its peak is read
  }
  int p = peak();
  EXPECT_GT(p, 500) << "a missing effect plays its stand-in blip";
  EXPECT_LT(p, 32767 / 4) << "the blip is quiet";
}

TEST_F(MixerOutput, FoundFilesPlayAndVolumeAndPauseApply) {
  fs::path tone = dir_ / "tone.wav";
  auto wav = engine::sdl::makeBlipWav("tone", 44100);
  std::ofstream(tone, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                               static_cast<std::streamsize>(wav.size()));
  {
    SdlMixer m(false);
    m.setMusicVolume(0);
    m.playMusic("tone.wav", tone, true);
    SDL_Delay(250);
  }
  EXPECT_EQ(peak(), 0) << "music at volume 0";
  size_t pausedFrom = 0;
  {
    SdlMixer m(false);
    m.playMusic("tone.wav", tone, true);
    m.pauseMusic();
    // The device mixes on its own thread, so a chunk may have been mixed between the
    // play and the pause; once that chunk is out, nothing more may sound.
    SDL_Delay(100);
    pausedFrom = written();
    SDL_Delay(250);
  }
  EXPECT_EQ(peak(pausedFrom), 0) << "paused music";
  {
    SdlMixer m(false);
    m.setMusicVolume(1);
    m.playMusic("tone.wav", tone, true);
    waitForPeakAbove(500);
  }
  EXPECT_GT(peak(), 500) << "a found music file plays";
}

TEST_F(MixerOutput, TheAudioFacadePlaysFoundFilesAndBlipsForMissingOnes) {
  // A loud tone as a real file, so what is heard tells it from the quiet stand-in.
  auto wav = engine::sdl::makeBlipWav("loud", 44100);
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    int v = static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)) * 4;
    wav[i] = static_cast<uint8_t>(v & 0xff);
    wav[i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  std::ofstream(dir_ / "loud.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  struct Case {
    const char* effect;
    int atLeast, below;
  };
  for (Case c : {Case{"loud.wav", 16000, 32768}, Case{"absent.wav", 500, 32767 / 4}}) {
    {
      engine::headless::HeadlessConfig cfg;
      cfg.resourceRoot = dir_;
      engine::headless::HeadlessApp app(cfg);
      engine::Audio::get().setDevice(std::make_unique<engine::sdl::SdlAudioDevice>(false));
      engine::Audio::get().playEffect(c.effect);
      waitForPeakAbove(c.atLeast - 1);
      SDL_Delay(200);
      engine::Audio::get().setDevice(nullptr);
    }
    int p = peak();
    EXPECT_GE(p, c.atLeast) << c.effect;
    EXPECT_LT(p, c.below) << c.effect;
  }
}

TEST(Mixer, MutedOrWithoutADeviceEverythingIsASilentNoOp) {
  SdlMixer muted(true);
  EXPECT_FALSE(muted.hasDevice());
  muted.playEffect("a.mp3", std::nullopt);
  muted.playMusic("b.mp3", std::nullopt, true);

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  {
    SdlMixer none(false);
    EXPECT_FALSE(none.hasDevice());
    none.playEffect("a.mp3", std::nullopt);
    none.setMusicVolume(0.5f);
  }
  std::string err = testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
}

}  // namespace

namespace {

TEST(Mixer, OnlyAPlaybackNodeCountsAsASoundCard) {
  struct Case {
    std::vector<const char*> nodes;
    bool playback;
  };
  const Case cases[] = {
      {{}, false},
      {{"seq", "timer"}, false},                       // sequencer module, no card
      {{"controlC0", "pcmC0D0c", "timer"}, false},     // capture only
      {{"controlC0", "pcmC0D0c", "pcmC0D0p"}, true},
      {{"pcmC1D3p"}, true},
  };
  fs::path dir = fs::temp_directory_path() / ("tr-snd-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string what;
    for (const char* n : c.nodes) {
      std::ofstream(dir / n).put('\0');
      what += std::string(n) + " ";
    }
    EXPECT_EQ(engine::sdl::hasAlsaPlaybackDevice(dir), c.playback) << what;
  }
  fs::remove_all(dir);
  EXPECT_FALSE(engine::sdl::hasAlsaPlaybackDevice(dir)) << "no folder at all";
}

}  // namespace
