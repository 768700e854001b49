// A level's frames on SDL's software renderer against the same pictures drawn bare.
//
// The game runs a level (default 1-3: its scenery, terrain halves and touchables)
// and draws each frame through the SDL device into a window of the dummy video driver.
// One frame's SDL calls are recorded and replayed twice: exactly as they were made, and
// as a bare SDL_RenderCopyF loop of the same pictures and rectangles. Printed, from
// medians over interleaved rounds (the machine is noisy, so every figure is a ratio):
//   frame / bare loop      what the engine and the game add to the drawing itself
//   frame / exact replay   what they add to their own SDL calls
//   first frame / steady   the cost of painting and uploading a scene's pictures
//   the frame-time histogram of the level (p50, p99, max) and the peak RSS.
// Usage: render_bench [SCENE LEVEL] [ROUNDS]
#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <engine/director/Director.h>
#include <engine/res/TextureCache.h>
#include <engine/sdl/SdlRenderDevice.h>
#include <engine/sdl/Snapshot.h>

#include "support/BootedGame.h"

namespace {

using Clock = std::chrono::steady_clock;
using SdlCall = engine::sdl::SdlRenderDevice::SdlCall;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

void beginReplay(SDL_Renderer* r) {
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
}

// The recorded calls, state changes included, as the device made them.
void replayExactly(SDL_Renderer* r, const std::vector<SdlCall>& calls) {
  beginReplay(r);
  for (const SdlCall& c : calls) {
    switch (c.kind) {
      case SdlCall::Copy:
      case SdlCall::CopyEx:
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (c.kind == SdlCall::Copy)
          SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
        else
          SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        break;
      case SdlCall::Geometry:
        if (!c.texture) SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                           c.indices.empty() ? nullptr : c.indices.data(),
                           static_cast<int>(c.indices.size()));
        break;
      case SdlCall::FillRect:
        SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
        break;
      case SdlCall::ClipRect:
        SDL_RenderSetClipRect(r, c.clipOff ? nullptr : &c.src);
        break;
    }
  }
  SDL_RenderPresent(r);
}

// The same pictures at the same rectangles and clips, copied straight: no turns, no
// colour or blend changes; shapes and fills are drawn as they were.
void replayBare(SDL_Renderer* r, const std::vector<SdlCall>& calls) {
  beginReplay(r);
  for (const SdlCall& c : calls) {
    if (c.kind == SdlCall::Copy || c.kind == SdlCall::CopyEx) {
      SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
    } else if (c.kind == SdlCall::Geometry) {
      SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                         c.indices.empty() ? nullptr : c.indices.data(),
                         static_cast<int>(c.indices.size()));
    } else if (c.kind == SdlCall::FillRect) {
      SDL_SetRenderDrawBlendMode(r, c.blend);
      SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(r, &c.dst);
    } else if (c.kind == SdlCall::ClipRect) {
      SDL_RenderSetClipRect(r, c.clipOff ? nullptr : &c.src);
    }
  }
  SDL_RenderPresent(r);
}

}  // namespace

int main(int argc, char** argv) {
  int scene = 1, level = 3, rounds = 15;
  if (argc >= 3) {
    scene = std::atoi(argv[1]);
    level = std::atoi(argv[2]);
  }
  if (argc >= 4) rounds = std::max(1, std::atoi(argv[3]));
  if (argc == 2 || scene <= 0 || level <= 0) {
    std::fprintf(stderr, "usage: render_bench [SCENE LEVEL] [ROUNDS]\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("render_bench", 0, 0, 1334, 750, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }

  auto gamePtr = std::make_unique<BootedGame>();
  BootedGame& game = *gamePtr;
  auto devicePtr = std::make_unique<engine::sdl::SdlRenderDevice>(renderer, engine::Size(1334, 750));
  engine::sdl::SdlRenderDevice& device = *devicePtr;
  // As the desktop runner does: pictures are painted and uploaded as they load, here all
  // at once where the loading screen's frames would take them a few at a time.
  engine::TextureCache::get().setLoadHook(
      [&device](const engine::Ptr<engine::Texture>& t) { device.queuePreparation(t); });
  if (!game.boot() || !game.enterPlay(scene, level)) {
    std::fprintf(stderr, "level %d-%d did not start\n", scene, level);
    return 1;
  }
  device.prepareQueued(-1);
  auto frame = [&] {
    game.app->step(1);
    device.beginFrame();
    engine::sdl::drawRunningScene(device);
    device.endFrame();
    SDL_RenderPresent(renderer);
  };

  Clock::time_point t = Clock::now();
  frame();
  const double firstFrame = msSince(t);
  for (int i = 0; i < 60; ++i) frame();

  constexpr int kFramesPerRound = 60;
  std::vector<double> frames, exact, bare;
  std::vector<SdlCall> calls;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < kFramesPerRound; ++i) {
      t = Clock::now();
      frame();
      frames.push_back(msSince(t));
    }
    calls.clear();
    device.setCallLog(&calls);
    frame();
    device.setCallLog(nullptr);
    for (int i = 0; i < kFramesPerRound; ++i) {
      t = Clock::now();
      replayExactly(renderer, calls);
      exact.push_back(msSince(t));
      t = Clock::now();
      replayBare(renderer, calls);
      bare.push_back(msSince(t));
    }
  }
  size_t copies = 0, turned = 0, shapes = 0;
  for (const SdlCall& c : calls) {
    copies += c.kind == SdlCall::Copy || c.kind == SdlCall::CopyEx;
    turned += c.kind == SdlCall::CopyEx;
    shapes += c.kind == SdlCall::Geometry;
  }

  const double f = median(frames), e = median(exact), b = median(bare);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("level %d-%d, software renderer, %d rounds of %d frames\n", scene, level, rounds,
              kFramesPerRound);
  std::printf("  a frame draws %zu copies (%zu turned off the quarters) and %zu shapes\n", copies,
              turned, shapes);
  std::printf("  frame (update + draw + present)   %8.3f ms\n", f);
  std::printf("  exact replay of its SDL calls     %8.3f ms   frame / replay    %.2fx (target <= 1.05)\n",
              e, f / e);
  std::printf("  bare SDL_RenderCopyF loop         %8.3f ms   frame / bare loop %.2fx (target <= 1.15)\n",
              b, f / b);
  std::printf("  first frame of the level          %8.3f ms   first / steady    %.2fx (target <= 1.5)\n",
              firstFrame, firstFrame / f);
  std::printf("  frame times: p50 %.3f ms, p99 %.3f ms, max %.3f ms (target: none over 8.3)\n",
              percentile(frames, 0.5), percentile(frames, 0.99),
              *std::max_element(frames.begin(), frames.end()));
  std::printf("  peak RSS %.1f MiB (target <= 40)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

  engine::TextureCache::get().setLoadHook(nullptr);
  devicePtr.reset();
  gamePtr.reset();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
