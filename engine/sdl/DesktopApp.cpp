#include "engine/sdl/DesktopApp.h"

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "SdlLibraries.h"

#include "engine/sdl/SdlRenderDevice.h"

namespace engine::sdl {
namespace {

// Wheel pinch: the spread ratio per notch. Its two touches lie on either side of the
// cursor at least two design widths away: only their midpoint and spread mean anything,
// and so far off the screen they can press no button or pick no piece on it.
constexpr float kPinchHalfSpanInWidths = 2.0f;
constexpr float kPinchPerNotch = 1.1f;
constexpr int kPinchIdA = 1000, kPinchIdB = 1001;

bool isHeadlessDriver(const char* d) {
  return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

volatile std::sig_atomic_t hangup = 0;

void onHangup(int) { hangup = 1; }

}  // namespace

void installDesktopSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction old {};
  if (::sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction act {};
  act.sa_handler = onHangup;
  sigemptyset(&act.sa_mask);
  ::sigaction(SIGHUP, &act, nullptr);
}

bool hangupRequested() { return hangup != 0; }

DesktopApp::DesktopApp(DesktopOptions options, DesktopHooks hooks, std::string title)
    : options_(std::move(options)), hooks_(std::move(hooks)), title_(std::move(title)) {
  installDesktopSignals();
  int w = options_.aspectW > 0 ? options_.aspectW : 16;
  int h = options_.aspectH > 0 ? options_.aspectH : 9;
  design_ = Size(kDesignWidth, static_cast<float>(designHeightFor(kDesignWidth, w, h)));
}

DesktopApp::~DesktopApp() {
  device_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // The desktop run owns SDL as a whole: whatever else was started ends here too.
  if (ownsVideo_) SDL_Quit();
}

bool DesktopApp::open() {
  // Offscreen runs pick a headless driver themselves unless the caller chose one.
  const char* envDriver = std::getenv("SDL_VIDEODRIVER");
  if (options_.offscreen && (!envDriver || !*envDriver))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // A hidden window needs no GPU to show its pixels: without this SDL backs the window's
  // surface with an OpenGL context, which on a machine without a GPU is Mesa's CPU
  // rasteriser and its threads, ten times the work of the drawing itself.
  if (options_.offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Mouse and finger are handled separately; no synthetic copies of either.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // With no display named at all there is nothing to probe; asking SDL anyway only adds
  // its own driver complaints before the same answer. SDL_VIDEODRIVER still lets a
  // console driver be chosen explicitly.
  auto set = [](const char* v) {
    const char* e = std::getenv(v);
    return e && *e;
  };
  if (!options_.offscreen && !set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "no display available; use --offscreen or run under xvfb-run\n");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (options_.offscreen) {
      std::fprintf(stderr, "cannot start video: %s\n", SDL_GetError());
    } else {
      std::fprintf(stderr, "no display available; use --offscreen or run under xvfb-run\n");
    }
    return false;
  }
  ownsVideo_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  driver_ = driver ? driver : "";
  // SDL falls back to a headless driver silently when there is no display; a player
  // would then wait for a window that never appears.
  if (!options_.offscreen && isHeadlessDriver(driver)) {
    std::fprintf(stderr, "no display available; use --offscreen or run under xvfb-run\n");
    return false;
  }

  // Default 1334 x H, shrunk to fit 90 % of the display.
  float scale = 1.0f;
  SDL_Rect usable;
  if (!options_.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    scale = std::min({1.0f, 0.9f * usable.w / design_.width, 0.9f * usable.h / design_.height});
  }
  int winW = std::max(1, static_cast<int>(std::lround(design_.width * scale)));
  int winH = std::max(1, static_cast<int>(std::lround(design_.height * scale)));
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                             winH, flags);
  if (!window_) {
    std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, std::max(1, static_cast<int>(320 * design_.height /
                                                                       design_.width)));

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (!options_.offscreen)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
  std::fprintf(stderr, "%s: video %s, renderer %s, window %dx%d, design %gx%g\n",
               title_.empty() ? "window" : title_.c_str(), driver_.c_str(), rendererName_.c_str(), winW, winH,
               static_cast<double>(design_.width), static_cast<double>(design_.height));
  device_ = std::make_unique<SdlRenderDevice>(renderer_, design_);
  updateViewport();
  return true;
}

int FixedStepClock::advance(int64_t elapsedNs) {
  if (elapsedNs > 0) accumulator_ += elapsedNs;
  int steps = 0;
  while (accumulator_ >= kStepNs && steps < kMaxSteps) {
    accumulator_ -= kStepNs;
    ++steps;
  }
  if (accumulator_ >= kStepNs) accumulator_ %= kStepNs;
  return steps;
}

Letterbox Letterbox::fit(int outputW, int outputH, Size design) {
  Letterbox b;
  b.designHeight = design.height;
  if (outputW <= 0 || outputH <= 0 || design.width <= 0 || design.height <= 0) return b;
  b.scale = std::min(outputW / design.width, outputH / design.height);
  b.offX = std::floor((outputW - design.width * b.scale) / 2);
  b.offY = std::floor((outputH - design.height * b.scale) / 2);
  return b;
}

void DesktopApp::updateViewport() {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  Letterbox b = Letterbox::fit(ow, oh, design_);
  device_->setViewport(b.scale, b.offX, b.offY);
}

Vec2 DesktopApp::windowToDesign(float wx, float wy) const {
  // Window coordinates are in points; the renderer may have more pixels (high DPI).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  float px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
  return Letterbox::fit(ow, oh, design_).toDesign(px, py);
}

int DesktopApp::touchIdForFinger(SDL_FingerID f) {
  if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
  int id = 1;
  for (;; ++id) {
    bool taken = false;
    for (const auto& [fid, tid] : fingers_) taken |= tid == id;
    if (!taken) break;
  }
  fingers_[f] = id;
  return id;
}

void DesktopApp::send(TouchPhase p, std::vector<std::pair<int, Vec2>> t) {
  if (t.empty()) return;
  for (const auto& [id, pos] : t) {
    if (p == TouchPhase::Began || p == TouchPhase::Moved)
      active_[id] = pos;
    else
      active_.erase(id);
  }
  if (hooks_.touches) hooks_.touches(p, t);
}

void DesktopApp::cancelAllTouches() {
  std::vector<std::pair<int, Vec2>> all(active_.begin(), active_.end());
  mouseDown_ = false;
  fingers_.clear();
  send(TouchPhase::Cancelled, std::move(all));
}

void DesktopApp::pinch(Vec2 c, float wheelY) {
  if (wheelY == 0) return;
  float factor = std::pow(kPinchPerNotch, wheelY);
  float span = kPinchHalfSpanInWidths * design_.width;
  // The nearer of the two spreads is the minimum, whichever way the wheel turns.
  float from = factor >= 1 ? span : span / factor, to = from * factor;
  auto pair = [&](float half) -> std::vector<std::pair<int, Vec2>> {
    return {{kPinchIdA, {c.x - half, c.y}}, {kPinchIdB, {c.x + half, c.y}}};
  };
  // Both touches begin, move and end together, as the headless driver's pinch does.
  send(TouchPhase::Began, pair(from));
  send(TouchPhase::Moved, pair(to));
  send(TouchPhase::Ended, pair(to));
}

bool DesktopApp::isFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void DesktopApp::setFullscreen(bool on) {
  if (!window_ || on == isFullscreen()) return;
  if (on) {
    WindowedFrame f;
    SDL_GetWindowPosition(window_, &f.x, &f.y);
    SDL_GetWindowSize(window_, &f.w, &f.h);
    f.maximized = SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "cannot go fullscreen: %s\n", SDL_GetError());
      return;
    }
    windowed_ = f;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager the window keeps the desktop's size, most of it off the
    // screen; with one, setting the same frame again changes nothing.
    if (windowed_) {
      if (windowed_->maximized) {
        SDL_MaximizeWindow(window_);
      } else {
        SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
        SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
      }
    }
    windowed_.reset();
  }
  updateViewport();
}

bool DesktopApp::setWindowIcon(const std::filesystem::path& file) {
  if (!window_) return false;
  const detail::ImageLibrary* img = detail::imageLibrary();
  SDL_Surface* icon = img ? img->Load(file.string().c_str()) : nullptr;
  if (!icon) {
    std::fprintf(stderr, "no window icon from %s: %s\n", file.string().c_str(),
                 img ? SDL_GetError() : "SDL_image cannot be opened");
    return false;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

void DesktopApp::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // A touch held as the window went away would otherwise never end.
  if (!shown) cancelAllTouches();
  // Back from the background: the time away is not played as catch-up frames.
  if (shown) clock_ = FixedStepClock();
  if (hooks_.visibility) hooks_.visibility(shown);
}

void DesktopApp::screenshotToSaveFolder() {
  if (!hooks_.screenshot) return;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::error_code ec;
  std::filesystem::create_directories(screenshotFolder_, ec);
  std::filesystem::path file = screenshotFolder_ / (std::string("screenshot-") + stamp + ".png");
  for (int n = 1; std::filesystem::exists(file, ec); ++n)
    file = screenshotFolder_ / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  if (hooks_.screenshot(file))
    std::fprintf(stderr, "screenshot written to %s\n", file.string().c_str());
  else
    std::fprintf(stderr, "could not write the screenshot %s\n", file.string().c_str());
}

void DesktopApp::handleEvent(const SDL_Event& e, std::vector<std::pair<int, Vec2>>& moved) {
  auto flushMoved = [&] {
    if (!moved.empty()) send(TouchPhase::Moved, std::move(moved));
    moved.clear();
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          flushMoved();
          cancelAllTouches();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateViewport();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          flushMoved();
          setShown(false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          setShown(true);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) setFullscreen(!isFullscreen());
      if (e.key.keysym.sym == SDLK_F12) screenshotToSaveFolder();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseDown_) break;
      flushMoved();
      mouseDown_ = true;
      send(TouchPhase::Began, {{0, windowToDesign(e.button.x, e.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      // Several motions of one poll make one move, at the latest position.
      moved.erase(std::remove_if(moved.begin(), moved.end(), [](auto& t) { return t.first == 0; }),
                  moved.end());
      moved.push_back({0, windowToDesign(e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (!mouseDown_) break;
      flushMoved();
      mouseDown_ = false;
      send(TouchPhase::Ended, {{0, windowToDesign(e.button.x, e.button.y)}});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      flushMoved();
      float y = e.wheel.preciseY;
      if (y == 0) y = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      pinch(windowToDesign(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      Vec2 p = windowToDesign(e.tfinger.x * ww, e.tfinger.y * wh);
      if (e.type == SDL_FINGERDOWN) {
        flushMoved();
        send(TouchPhase::Began, {{touchIdForFinger(e.tfinger.fingerId), p}});
      } else if (e.type == SDL_FINGERMOTION) {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        int id = it->second;
        moved.erase(std::remove_if(moved.begin(), moved.end(),
                                   [id](auto& t) { return t.first == id; }),
                    moved.end());
        moved.push_back({id, p});
      } else {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        int id = it->second;
        flushMoved();
        fingers_.erase(it);
        send(TouchPhase::Ended, {{id, p}});
      }
      break;
    }
    default:
      break;
  }
}

void DesktopApp::pollEvents() {
  // Moves are gathered over the whole poll so that fingers moving together arrive as
  // one event; any other event in between first delivers what was gathered.
  std::vector<std::pair<int, Vec2>> moved;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e, moved);
  if (hangupRequested()) quit_ = true;
  if (!moved.empty()) send(TouchPhase::Moved, std::move(moved));
}

void DesktopApp::renderFrame() {
  updateViewport();
  device_->beginFrame();
  if (hooks_.draw) hooks_.draw(*device_);
  device_->endFrame();
  SDL_RenderPresent(renderer_);
  // What has loaded meanwhile is made ready in the rest of the frame's time.
  device_->prepareQueued(kPrepareBudgetMs);
}

bool DesktopApp::loopOnce(int64_t elapsedNs, int waitMs) {
  if (!shown_) {
    // Away: sleep until the window manager or the player says something.
    SDL_Event e;
    std::vector<std::pair<int, Vec2>> moved;
    if (SDL_WaitEventTimeout(&e, waitMs)) handleEvent(e, moved);
    if (!moved.empty()) send(TouchPhase::Moved, std::move(moved));
    if (hangupRequested()) quit_ = true;
    if (quit_) return false;
    if (!shown_) return true;
    elapsedNs = 0;  // the first frame back starts the clock afresh
  }
  pollEvents();
  if (quit_) return false;
  if (!shown_) return true;
  int steps = clock_.advance(elapsedNs);
  for (int i = 0; i < steps; ++i)
    if (hooks_.step) hooks_.step();
  if (steps > 0) {
    renderFrame();
  } else {
    SDL_Delay(1);  // nothing new to show; without vsync this would spin
  }
  return true;
}

int DesktopApp::run() {
  if (!renderer_) return 1;
  if (options_.frames) {
    // Scripted runs: one simulation step per rendered frame, as fast as possible, so
    // the outcome does not depend on the machine's speed.
    for (int64_t i = 0; i < *options_.frames && !quit_; ++i) {
      pollEvents();
      if (hooks_.step) hooks_.step();
      renderFrame();
    }
    if (options_.screenshot && hooks_.screenshot && !hooks_.screenshot(*options_.screenshot)) {
      std::fprintf(stderr, "could not write the screenshot %s\n",
                   options_.screenshot->string().c_str());
      return 1;
    }
    return 0;
  }

  const double ticksPerNs = SDL_GetPerformanceFrequency() / 1e9;
  Uint64 last = SDL_GetPerformanceCounter();
  clock_ = FixedStepClock();
  for (;;) {
    Uint64 nowTicks = SDL_GetPerformanceCounter();
    int64_t elapsed = static_cast<int64_t>((nowTicks - last) / ticksPerNs);
    last = nowTicks;
    if (!loopOnce(elapsed)) break;
  }
  if (options_.screenshot && hooks_.screenshot) hooks_.screenshot(*options_.screenshot);
  return 0;
}

}  // namespace engine::sdl
