// The desktop window on a real X display with no window manager (Xvfb): fullscreen and
// back, where SDL itself restores neither the window's size nor its place; the loop of a
// hidden window; the window's icon. CTest runs this file under xvfb-run; without an X
// display it skips.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/res/FileUtils.h"
#include "engine/sdl/DesktopApp.h"
#include "engine/sdl/DesktopRunner.h"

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

TEST_F(FullscreenOnX11, AHiddenWindowsLoopSleepsUntilAnEventInsteadOfSpinning) {
  SDL_HideWindow(app_->window());
  ASSERT_TRUE(app_->loopOnce(0, 0));
  ASSERT_FALSE(app_->isShown());
  // Each pass away waits up to 200 ms for an event; nothing happens to a hidden window,
  // so a second holds a handful of passes, where a loop that polled would make thousands.
  const Uint64 start = SDL_GetTicks64();
  int passes = 0;
  while (SDL_GetTicks64() - start < 1000) {
    ASSERT_TRUE(app_->loopOnce(16'000'000, 200));
    ++passes;
  }
  EXPECT_LE(passes, 20);

  SDL_ShowWindow(app_->window());
  for (int i = 0; i < 50 && !app_->isShown(); ++i) ASSERT_TRUE(app_->loopOnce(0, 20));
  EXPECT_TRUE(app_->isShown());
}

TEST(WindowIconOnX11, TheRunnerGivesTheWindowTheIconItsSettingsName) {
  if (!onX11()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tr-icon-" + std::to_string(::getpid()));
  fs::create_directories(root / "pics");
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 40, 40, 255));
  ASSERT_EQ(SDL_SaveBMP(picture, (root / "pics" / "icon.bmp").c_str()), 0);
  SDL_FreeSurface(picture);

  engine::sdl::DesktopOptions o;
  o.frames = 1;
  engine::EngineSettings settings;
  settings.applicationName = "tr-icon-test";
  settings.windowIcon = "pics/icon.bmp";
  {
    engine::sdl::DesktopRunner runner(o, settings);
    engine::FileUtils::get().setResourceRoot(root);
    ASSERT_TRUE(runner.open());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(runner.app().window(), &info)) << SDL_GetError();
    Display* display = info.info.x11.display;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                                 2, False, XA_CARDINAL, &type, &format, &items, &after, &data),
              Success);
    ASSERT_EQ(items, 2u) << "the window has no icon";
    const long* size = reinterpret_cast<const long*>(data);
    EXPECT_EQ(size[0], 24);
    EXPECT_EQ(size[1], 16);
    XFree(data);
  }
  fs::remove_all(root);
}

}  // namespace
