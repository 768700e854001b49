#pragma once
// RenderDevice on an SDL renderer: a window's renderer (GPU or software) or a software
// renderer on a surface (snapshots). Pictures are uploaded from their CPU pixels once
// and cached. Axis-aligned and rotate-only quads go through SDL_RenderCopyExF; only
// sheared ones need SDL_RenderGeometry, which is far slower on the software renderer.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/RenderDevice.h"

namespace engine::sdl {

class SdlRenderDevice : public RenderDevice {
 public:
  // `design` is the target in design pixels; the mapping to renderer pixels is
  // scale 1 without offset until setViewport.
  SdlRenderDevice(SDL_Renderer* renderer, Size design);
  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  // Design (0, 0)-(w, h) maps to renderer pixels [offX, offX + w*scale) x [offY, ...),
  // y flipped. The letterbox bars lie outside and stay black.
  void setViewport(float scale, float offX, float offY);
  float viewportScale() const { return scale_; }
  Vec2 viewportOffset() const { return {offX_, offY_}; }

  Size targetSize() const override { return design_; }
  void clear(Color4B c) override;
  void drawQuad(const TextureQuad& q) override;
  void fillPolygon(const std::vector<Vec2>& points, Color4B c, BlendFunc blend) override;
  void setClipRect(std::optional<Rect> r) override;
  void beginFrame() override;
  void endFrame() override;

  // Counters for tests: how quads were drawn, and the live SDL textures.
  struct Stats {
    uint64_t copies = 0;      // SDL_RenderCopyExF
    uint64_t geometries = 0;  // SDL_RenderGeometry (sheared quads, polygons)
    uint64_t uploads = 0;
  };
  const Stats& stats() const { return stats_; }
  size_t cachedTextureCount() const { return cache_.size(); }
  // Frames a cached picture may go undrawn before its SDL texture is freed.
  static constexpr uint64_t kEvictAfterFrames = 600;

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t revision = 0;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* textureFor(const Texture& t);
  SDL_FPoint toPixels(Vec2 design) const;
  bool applyBlend(SDL_Texture* t, BlendFunc b);
  SDL_BlendMode blendMode(BlendFunc b) const;
  void applyClip();

  SDL_Renderer* renderer_;
  Size design_;
  float scale_ = 1, offX_ = 0, offY_ = 0;
  std::optional<Rect> clip_;
  std::unordered_map<uint64_t, Cached> cache_;  // by Texture::id()
  uint64_t frame_ = 0;
  Stats stats_;
};

}  // namespace engine::sdl
