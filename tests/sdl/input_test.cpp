// The desktop's input translation: SDL events pushed into a headless window's queue
// come out as touches in design coordinates, grouped the way the dispatcher expects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/DesktopApp.h"

using engine::Vec2;
using engine::sdl::DesktopApp;
using engine::sdl::DesktopHooks;
using engine::sdl::TouchPhase;

namespace {

// One call of the touches hook, kept as it came: several touches in one entry arrived together,
// and the order of entries is the order of calls.
struct Event {
  TouchPhase phase;
  std::vector<std::pair<int, Vec2>> touches;
};

// Opens an offscreen app whose hooks only record what they are given. A test pushes SDL events
// with the helpers, lets the app poll them with frame() or loopOnce(), then reads the records.
class DesktopInput : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::sdl::DesktopOptions o;
    o.offscreen = true;
    // One frame per run() lets frame() be called again and again, each call polling what was
    // pushed since the last.
    o.frames = 1;
    DesktopHooks h;
    h.touches = [this](TouchPhase p, const std::vector<std::pair<int, Vec2>>& t) {
      events_.push_back({p, t});
    };
    h.screenshot = [this](const std::filesystem::path& f) {
      shots_.push_back(f);
      return true;
    };
    h.step = [this] { ++steps_; };
    h.draw = [this](engine::RenderDevice&) { ++draws_; };
    h.visibility = [this](bool shown) { shownCalls_.push_back(shown); };
    app_ = std::make_unique<DesktopApp>(o, h);
    ASSERT_TRUE(app_->open());
    int w = 0, hgt = 0;
    SDL_GetWindowSize(app_->window(), &w, &hgt);
    ASSERT_EQ(w, 1334);  // offscreen windows are not shrunk: window pixels = design pixels
    ASSERT_EQ(hgt, 750);
    windowId_ = SDL_GetWindowID(app_->window());
    SDL_PumpEvents();
    // Opening a window queues events of its own. They are dropped here so that the counts in the
    // tests cover only what the tests push.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId_;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId_;
    // The state claims a held left button even when a test moves the mouse after releasing it, so
    // the app has to go by the button events it has seen.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window, not pixels: x = 0.25 is 333.5 of
    // 1334.
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = windowId_;
    SDL_PushEvent(&e);
  }
  void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId_;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId_;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  // Polls what was pushed, as one rendered frame does.
  void frame() { EXPECT_EQ(app_->run(), 0); }

  std::unique_ptr<DesktopApp> app_;
  Uint32 windowId_ = 0;
  std::vector<Event> events_;
  std::vector<std::filesystem::path> shots_;
  int steps_ = 0;
  int draws_ = 0;
  std::vector<bool> shownCalls_;
};

TEST_F(DesktopInput, TheLeftButtonIsTouchZeroInDesignCoordinates) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
  mouseMotion(110, 60);
  mouseMotion(120, 70);  // both motions of one poll make one move, at the latest place
  mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // other buttons do nothing
  mouseButton(SDL_MOUSEBUTTONUP, 130, 80);
  mouseMotion(140, 90);  // no button held: no touch
  frame();
  EXPECT_EQ(steps_, 1);
  // Six pushed events make three calls: the press, one merged move and the release. The move has
  // to go out before the release, or the touch would end at a place it had not reached.
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[0].phase, TouchPhase::Began);
  EXPECT_EQ(events_[0].touches[0].first, 0);
  EXPECT_EQ(events_[0].touches[0].second, Vec2(100, 700));  // y flipped: 750 - 50
  EXPECT_EQ(events_[1].phase, TouchPhase::Moved);
  ASSERT_EQ(events_[1].touches.size(), 1u);
  EXPECT_EQ(events_[1].touches[0].second, Vec2(120, 680));
  EXPECT_EQ(events_[2].phase, TouchPhase::Ended);
  EXPECT_EQ(events_[2].touches[0].second, Vec2(130, 670));
}

TEST_F(DesktopInput, LosingFocusCancelsWhatIsHeld) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
  finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  mouseButton(SDL_MOUSEBUTTONUP, 100, 50);  // already cancelled: no end
  frame();
  // Two presses and one cancel. The cancel carries the mouse and the finger together, and the
  // later button release adds nothing.
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[2].phase, TouchPhase::Cancelled);
  EXPECT_EQ(events_[2].touches.size(), 2u);
}

TEST_F(DesktopInput, FingersGetTheirOwnIdsAndMoveTogether) {
  finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f);
  finger(SDL_FINGERMOTION, 501, 0.20f, 0.5f);
  finger(SDL_FINGERMOTION, 502, 0.80f, 0.5f);
  finger(SDL_FINGERUP, 501, 0.20f, 0.5f);
  finger(SDL_FINGERUP, 502, 0.80f, 0.5f);
  frame();
  // Presses and releases come one call per finger, while the two motions share one: 2 + 1 + 2.
  ASSERT_EQ(events_.size(), 5u);
  int a = events_[0].touches[0].first, b = events_[1].touches[0].first;
  EXPECT_NE(a, 0);  // touch 0 stays the mouse's
  EXPECT_NE(a, b);
  EXPECT_NEAR(events_[0].touches[0].second.x, 1334 * 0.25f, 0.01);
  EXPECT_NEAR(events_[0].touches[0].second.y, 375, 0.01);
  EXPECT_EQ(events_[2].phase, TouchPhase::Moved);
  EXPECT_EQ(events_[2].touches.size(), 2u) << "moves of one poll arrive as one event";
  EXPECT_EQ(events_[3].phase, TouchPhase::Ended);
  EXPECT_EQ(events_[3].touches[0].first, a);
  EXPECT_EQ(events_[4].touches[0].first, b);
}

TEST_F(DesktopInput, TheWheelPinchesAboutTheCursorTouchingNothingOnScreen) {
  struct Case {
    float notches;
    bool spreads;
  };
  // One notch each way, a fast spin down, and a fraction of a notch as a smooth wheel or touchpad
  // sends it.
  for (Case c : {Case{1, true}, Case{-1, false}, Case{-6, false}, Case{0.25f, true}}) {
    events_.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId_;
    // The cast turns 0.25 into 0, so in that case only preciseY carries the movement, and code
    // reading the whole-number field would see no turn at all.
    e.wheel.y = static_cast<Sint32>(c.notches);
    e.wheel.preciseY = c.notches;
    e.wheel.mouseX = 1300;  // near the right edge, where a short spread stays on screen
    e.wheel.mouseY = 350;
    SDL_PushEvent(&e);
    frame();
    ASSERT_EQ(events_.size(), 3u) << c.notches;
    EXPECT_EQ(events_[0].phase, TouchPhase::Began);
    ASSERT_EQ(events_[1].phase, TouchPhase::Moved);
    EXPECT_EQ(events_[2].phase, TouchPhase::Ended);
    for (const Event& ev : events_) {
      ASSERT_EQ(ev.touches.size(), 2u) << "both touches in every event";
      Vec2 p = ev.touches[0].second, q = ev.touches[1].second;
      EXPECT_NEAR((p.x + q.x) / 2, 1300, 0.5) << "centred on the cursor";
      // The cursor's y is flipped like any other: 750 - 350.
      EXPECT_NEAR(p.y, 400, 0.01);
      EXPECT_FALSE(ev.touches[0].first == 0 || ev.touches[1].first == 0)
          << "the mouse's touch 0 is not used";
      // A wheel is no finger on anything: neither touch may land on the screen.
      EXPECT_TRUE(p.x < 0 && q.x > 1334) << c.notches << ": " << p.x << ", " << q.x;
    }
    // With the centre at 1300, the left touch is off screen only while half the distance exceeds
    // 1300. Six notches down shrink it to 0.564 of its start, so it must begin above about 2303
    // for both touches to stay outside.
    float before = events_[0].touches[0].second.distance(events_[0].touches[1].second);
    float after = events_[1].touches[0].second.distance(events_[1].touches[1].second);
    EXPECT_EQ(after > before, c.spreads) << c.notches << ": wheel up spreads the fingers";
    // Each notch multiplies the distance by 1.1, so notches compound: 0.25 of one gives about
    // 1.024, and six down about 0.564.
    EXPECT_NEAR(after / before, std::pow(1.1f, c.notches), 1e-3) << c.notches;
  }
}

TEST_F(DesktopInput, F11TogglesFullscreenAndBack) {
  auto fullscreen = [&] {
    // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and includes SDL_WINDOW_FULLSCREEN.
    // Comparing with the whole mask keeps plain fullscreen from passing as the desktop kind.
    return (SDL_GetWindowFlags(app_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  ASSERT_FALSE(fullscreen());
  key(SDLK_F11);
  frame();
  EXPECT_TRUE(fullscreen());
  key(SDLK_F11);
  frame();
  EXPECT_FALSE(fullscreen());
  EXPECT_TRUE(events_.empty()) << "keys make no touches";
}

TEST_F(DesktopInput, LeavingFullscreenGivesTheWindowItsSizeBack) {
  int w0 = 0, h0 = 0;
  SDL_GetWindowSize(app_->window(), &w0, &h0);
  // The second round catches a remembered size that the first trip spoiled.
  for (int round = 0; round < 2; ++round) {
    app_->setFullscreen(true);
    frame();
    ASSERT_TRUE(app_->isFullscreen());
    app_->setFullscreen(false);
    frame();
    int w = 0, h = 0;
    SDL_GetWindowSize(app_->window(), &w, &h);
    EXPECT_EQ(w, w0) << "round " << round;
    EXPECT_EQ(h, h0) << "round " << round;
  }
}

TEST_F(DesktopInput, AWindowAwayNeitherStepsNorDrawsAndComesBackWithoutCatchingUp) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
  window(SDL_WINDOWEVENT_MINIMIZED);
  // The first argument is the time passed in nanoseconds, the second how many milliseconds a pass
  // may wait for an event. Zero keeps the test from sleeping.
  ASSERT_TRUE(app_->loopOnce(1'000'000'000, 0));
  EXPECT_FALSE(app_->isShown());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app_->loopOnce(10'000'000'000, 0));
  EXPECT_EQ(steps_, 0);
  EXPECT_EQ(draws_, 0);
  // The press came before the minimise in the same poll, so it is still reported, and its cancel
  // follows.
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1].phase, TouchPhase::Cancelled) << "the held touch ends as the window goes";

  window(SDL_WINDOWEVENT_RESTORED);
  // Thirty seconds went by in the passes away and ten more are handed in here, yet a single step
  // is allowed.
  ASSERT_TRUE(app_->loopOnce(10'000'000'000, 0));
  EXPECT_TRUE(app_->isShown());
  EXPECT_EQ(steps_, 1) << "the time away is not played as catch-up steps";
  EXPECT_EQ(draws_, 1);
  // The hook reports changes only: the repeated passes away added no further calls.
  EXPECT_EQ(shownCalls_, (std::vector<bool>{false, true}));

  window(SDL_WINDOWEVENT_HIDDEN);
  ASSERT_TRUE(app_->loopOnce(0, 0));
  EXPECT_FALSE(app_->isShown()) << "hidden counts as away too";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(app_->loopOnce(0, 0)) << "a quit still ends the loop while away";
}

TEST_F(DesktopInput, F12WritesAScreenshotIntoTheSaveFolder) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tr-shots-" + std::to_string(::getpid()));
  app_->setScreenshotFolder(folder);
  key(SDLK_F12);
  frame();
  // The hook writes no file, so what is checked is the path the app chose: its folder and its
  // extension, with the name left open.
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0].parent_path(), folder);
  EXPECT_EQ(shots_[0].extension(), ".png");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
