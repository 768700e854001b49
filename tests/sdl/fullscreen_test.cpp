// Fullscreen and back on a real X display with no window manager (Xvfb), where SDL
// itself restores neither the window's size nor its place. CTest runs this file under
// xvfb-run; without an X display it skips.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/sdl/DesktopApp.h"

using engine::sdl::DesktopApp;

namespace {

bool onX11() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  return driver && std::strcmp(driver, "x11") == 0 && display && *display;
}

struct Frame {
  int x = 0, y = 0, w = 0, h = 0;
};

class FullscreenOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onX11()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
    engine::sdl::DesktopOptions o;
    o.frames = 1;
    app_ = std::make_unique<DesktopApp>(o, engine::sdl::DesktopHooks{});
    ASSERT_TRUE(app_->open());
    settle();
  }
  // The X server answers asynchronously: give it time, as frames would.
  void settle() {
    for (int i = 0; i < 30; ++i) {
      EXPECT_EQ(app_->run(), 0);
      SDL_Delay(10);
    }
  }
  Frame frame() const {
    Frame f;
    SDL_GetWindowPosition(app_->window(), &f.x, &f.y);
    SDL_GetWindowSize(app_->window(), &f.w, &f.h);
    return f;
  }
  std::unique_ptr<DesktopApp> app_;
};

TEST_F(FullscreenOnX11, CoversTheDesktopAndReturnsToTheWindowsFrameEveryTime) {
  SDL_Rect desktop;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(app_->window()), &desktop), 0);
  const Frame windowed = frame();
  ASSERT_LT(windowed.w, desktop.w);
  for (int round = 0; round < 3; ++round) {
    app_->setFullscreen(true);
    settle();
    ASSERT_TRUE(app_->isFullscreen());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(app_->renderer(), &ow, &oh);
    EXPECT_EQ(ow, desktop.w) << "round " << round << ": the desktop's resolution";
    EXPECT_EQ(oh, desktop.h) << "round " << round;

    app_->setFullscreen(false);
    settle();
    const Frame back = frame();
    EXPECT_EQ(back.w, windowed.w) << "round " << round;
    EXPECT_EQ(back.h, windowed.h) << "round " << round;
    EXPECT_EQ(back.x, windowed.x) << "round " << round;
    EXPECT_EQ(back.y, windowed.y) << "round " << round;
  }
}

}  // namespace
