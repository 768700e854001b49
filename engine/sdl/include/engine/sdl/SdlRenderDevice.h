#pragma once
// RenderDevice on an SDL renderer: a window's renderer (GPU or software) or a software
// renderer on a surface (snapshots). Pictures are uploaded from their CPU pixels once
// and cached. Quarter turns and mirrors are drawn as plain copies of a turned copy of
// the picture (the software renderer turns and flips a picture on every copy otherwise);
// other rotations go through SDL_RenderCopyExF; only sheared quads need
// SDL_RenderGeometry, which is far slower on the software renderer.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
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

  // Pictures to upload ahead of their first draw (painting placeholders first), a few
  // at a time between frames: loading screens get them ready while they show, and a
  // start-up pays only for what its first frame shows.
  void queuePreparation(const Ptr<Texture>& t) { toPrepare_.push_back(t); }
  // Prepares queued pictures for up to `budgetMs` (all of them when negative); false
  // once the queue is empty.
  bool prepareQueued(double budgetMs);

  // Counters for tests: how quads were drawn, and the live SDL textures.
  struct Stats {
    uint64_t copies = 0;      // SDL_RenderCopyF or SDL_RenderCopyExF
    uint64_t turnedCopies = 0;  // of them, SDL_RenderCopyExF (an angle off the quarters)
    uint64_t geometries = 0;  // SDL_RenderGeometry (sheared quads, polygons)
    uint64_t uploads = 0;
  };
  const Stats& stats() const { return stats_; }
  size_t cachedTextureCount() const { return cache_.size(); }

  // The SDL calls of the frames drawn while a log is set, as they were made, so that a
  // benchmark can replay them bare and compare.
  struct SdlCall {
    enum Kind { Copy, CopyEx, Geometry, FillRect, ClipRect } kind = Copy;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{255, 255, 255, 255};  // colour and alpha mod, or the fill colour
    SDL_Rect src{};                        // Copy, CopyEx; ClipRect's rectangle
    SDL_FRect dst{};                       // Copy, CopyEx, FillRect
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;  // Geometry
    std::vector<int> indices;
    bool clipOff = false;  // ClipRect: no clip at all
  };
  void setCallLog(std::vector<SdlCall>* log) { log_ = log; }
  // Frames a cached picture may go undrawn before its SDL texture is freed.
  static constexpr uint64_t kEvictAfterFrames = 600;

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t revision = 0;
    uint64_t lastUsed = 0;
  };
  // The picture as uploaded, or (orientation 1-7) mirrored when orientation & 4 and then
  // turned clockwise by (orientation & 3) quarter turns.
  SDL_Texture* textureFor(const Texture& t, int orientation = 0);
  SDL_FPoint toPixels(Vec2 design) const;
  bool applyBlend(SDL_Texture* t, BlendFunc b);
  SDL_BlendMode blendMode(BlendFunc b) const;
  void applyClip();
  const std::vector<Vec2>& trianglesOf(const std::vector<Vec2>& points);
  void logCopy(int kind, SDL_Texture* tex, const TextureQuad& q, SDL_Rect src, SDL_FRect dst,
               double angle, SDL_RendererFlip flip);

  SDL_Renderer* renderer_;
  Size design_;
  float scale_ = 1, offX_ = 0, offY_ = 0;
  std::optional<Rect> clip_;
  std::unordered_map<uint64_t, Cached> cache_;  // by Texture::id() * 8 + orientation
  uint64_t frame_ = 0;
  Stats stats_;
  std::vector<SdlCall>* log_ = nullptr;
  std::deque<std::weak_ptr<Texture>> toPrepare_;
  struct Triangulation {
    std::vector<Vec2> outline, triangles;
  };
  static constexpr size_t kKeptTriangulations = 512;
  std::unordered_map<uint64_t, Triangulation> triangles_;  // by a hash of the outline
  std::vector<SDL_Vertex> vertices_;                       // reused from shape to shape
};

}  // namespace engine::sdl
