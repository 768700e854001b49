#pragma once
// The desktop driver: one SDL window, a renderer, the fixed-step frame loop and the
// translation of mouse, finger and wheel input into touches in design coordinates.
// The engine is reached through DesktopHooks so the loop itself stays testable and
// knows nothing of what a frame does.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/sdl/DesktopOptions.h"

namespace engine {
class RenderDevice;
}

namespace engine::sdl {

class SdlRenderDevice;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The fixed 60 Hz simulation against the display's own rate: real time accumulates,
// and each rendered frame runs the whole steps it covers, at most kMaxSteps; a longer
// stall (a dragged window, a breakpoint) is dropped, so the game slows rather than jumps.
class FixedStepClock {
 public:
  static constexpr int64_t kStepNs = 16'666'667;
  static constexpr int kMaxSteps = 5;
  // The first call steps at once.
  FixedStepClock() : accumulator_(kStepNs) {}
  // Steps to run for a rendered frame that began elapsedNs after the previous one.
  int advance(int64_t elapsedNs);

 private:
  int64_t accumulator_;
};

// Where the design area lies in the renderer's output: the largest uniform scale that
// fits, centred, with black bars on the two remaining sides.
struct Letterbox {
  float scale = 1, offX = 0, offY = 0;
  float designHeight = 0;
  static Letterbox fit(int outputW, int outputH, Size design);
  // Output pixel (y down) to design point (y up); points in the bars fall outside.
  Vec2 toDesign(float px, float py) const {
    return {(px - offX) / scale, designHeight - (py - offY) / scale};
  }
};

struct DesktopHooks {
  std::function<void()> step;                  // one fixed simulation frame
  std::function<void(RenderDevice&)> draw;     // draws the running scene
  // One event of touches that changed together; positions in design coordinates.
  std::function<void(TouchPhase, const std::vector<std::pair<int, Vec2>>&)> touches;
  // Writes a PNG of the running scene at design size; false on failure.
  std::function<bool(const std::filesystem::path&)> screenshot;
  // The window was minimised or hidden (false) or came back (true). While it is away the
  // loop neither steps nor draws, as a phone host stops a game in the background.
  std::function<void(bool shown)> visibility;
};

// A closed output pipe must not end the game (writes then just fail), and a hang-up
// ends it the way a window close does, through the loop and so with the final flush.
// SIGTERM and SIGINT already reach the loop as a quit event. A signal the starting
// process ignores (nohup) stays ignored. Safe to call more than once.
void installDesktopSignals();
// True once a hang-up arrived.
bool hangupRequested();

class DesktopApp {
 public:
  static constexpr int kDesignWidth = 1334;
  // Time after each present spent painting and uploading pictures that have loaded.
  static constexpr double kPrepareBudgetMs = 4.0;

  // title: the window's title (the application names it).
  DesktopApp(DesktopOptions options, DesktopHooks hooks, std::string title = {});
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Design size fixed at start-up: width 1334, height from the window aspect.
  Size designSize() const { return design_; }

  // Initialises video, opens the window and the renderer. Prints the reason and
  // returns false when there is no usable display (or SDL fails).
  bool open();
  // Runs until the window closes (or --frames frames ran). Returns the exit code.
  int run();

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // The window's drawing device, once open.
  SdlRenderDevice* device() const { return device_.get(); }
  const std::string& videoDriver() const { return driver_; }
  const std::string& rendererName() const { return rendererName_; }

  // One pass of the real-time loop for a frame begun elapsedNs after the previous one:
  // the events, the whole steps the time covers, a draw when anything stepped. While the
  // window is away it waits for an event instead, up to waitMs. Returns false on quit.
  bool loopOnce(int64_t elapsedNs, int waitMs = 250);
  bool isShown() const { return shown_; }

  // Fullscreen at the desktop's resolution, and back to the window's own size and place
  // (SDL restores neither without a window manager).
  void setFullscreen(bool on);
  bool isFullscreen() const;

  // The window's icon from a picture file; false (and the window keeps SDL's) when the
  // file cannot be read.
  bool setWindowIcon(const std::filesystem::path& file);

  // Where F12 pictures go (the save folder).
  void setScreenshotFolder(std::filesystem::path p) { screenshotFolder_ = std::move(p); }

 private:
  void pollEvents();
  void handleEvent(const SDL_Event& e, std::vector<std::pair<int, Vec2>>& moved);
  void renderFrame();
  void updateViewport();
  Vec2 windowToDesign(float wx, float wy) const;
  int touchIdForFinger(SDL_FingerID f);
  void cancelAllTouches();
  void pinch(Vec2 centre, float wheelY);
  void setShown(bool shown);
  void screenshotToSaveFolder();
  void send(TouchPhase p, std::vector<std::pair<int, Vec2>> t);

  DesktopOptions options_;
  DesktopHooks hooks_;
  std::string title_;
  Size design_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderDevice> device_;
  std::string driver_, rendererName_;
  bool ownsVideo_ = false;
  bool quit_ = false;
  bool shown_ = true;
  FixedStepClock clock_;
  // The windowed frame to return to from fullscreen.
  struct WindowedFrame {
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = false;
  };
  std::optional<WindowedFrame> windowed_;
  std::filesystem::path screenshotFolder_;

  // Input state: the mouse is touch 0; fingers get ids from 1; the wheel pinch uses
  // its own pair of ids so it never collides with a held button.
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  std::map<int, Vec2> active_;  // touch id -> last design position
};

}  // namespace engine::sdl
