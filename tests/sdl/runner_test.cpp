// The desktop runner while its window is away (minimised or hidden): the game's clock
// stands still and its music pauses, as a phone host does for a game in the background.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/sdl/DesktopRunner.h"

namespace {

using engine::Audio;
using engine::Director;

class RunnerAway : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::sdl::DesktopOptions o;
    o.offscreen = true;
    o.mute = true;
    runner_ = std::make_unique<engine::sdl::DesktopRunner>(o, engine::EngineSettings{});
    ASSERT_TRUE(runner_->open());
  }
  // The window event, then a second of the real-time loop.
  void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(runner_->app().window());
    e.window.event = what;
    SDL_PushEvent(&e);
    ASSERT_TRUE(runner_->app().loopOnce(1'000'000'000, 0));
  }
  std::unique_ptr<engine::sdl::DesktopRunner> runner_;
};

TEST_F(RunnerAway, TheClockStandsStillAndTheMusicPausesUntilTheWindowIsBack) {
  Audio& audio = Audio::get();
  audio.playMusic("theme.ogg", true);
  ASSERT_TRUE(runner_->app().loopOnce(1'000'000'000, 0));
  ASSERT_TRUE(audio.isMusicPlaying());

  window(SDL_WINDOWEVENT_MINIMIZED);
  const double before = Director::get().time();
  ASSERT_TRUE(runner_->app().loopOnce(5'000'000'000, 0));
  EXPECT_EQ(Director::get().time(), before) << "no frame runs while away";
  EXPECT_TRUE(audio.isMusicPaused());

  window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "theme.ogg");
  EXPECT_GT(Director::get().time(), before) << "frames run again";
  EXPECT_LT(Director::get().time(), before + 0.5) << "the time away is not played";

  // Music the game had paused itself stays paused when the window comes back.
  audio.pauseMusic();
  window(SDL_WINDOWEVENT_HIDDEN);
  window(SDL_WINDOWEVENT_SHOWN);
  EXPECT_TRUE(audio.isMusicPaused());
}

}  // namespace
