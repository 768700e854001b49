#pragma once
// What a drawing back end must do. The drawing traversal (scene/DrawContext.h) walks
// the tree and turns each node's draw() into these few primitives, all given in
// design coordinates (origin bottom-left, y up). Two devices exist: the CPU
// SoftwareDevice below (render textures, tests) and the SDL device of the desktop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/ImageDecoder.h"
#include "engine/base/Types.h"

namespace engine {

class Texture;

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };

struct BlendFunc {
  BlendFactor src = BlendFactor::SrcAlpha;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  static constexpr BlendFunc normal() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
  static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  static constexpr BlendFunc opaque() { return {BlendFactor::One, BlendFactor::Zero}; }
  constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
  constexpr bool isNormal() const { return *this == normal(); }
};

// A picture (or part of it) laid onto a node's local rectangle (0, 0, size) and then
// carried into design space by `world`. `source` is in texture pixels, origin at the
// picture's top-left corner; the source's top-left lands on the local point (0, h).
struct TextureQuad {
  const Texture* texture = nullptr;
  Rect source;
  Size size;
  Affine world;
  Color4B tint{255, 255, 255, 255};  // rgb multiplies the picture, a is the opacity
  BlendFunc blend;
  bool flipX = false;  // mirrors the picture inside the rectangle only
  bool flipY = false;

  // The four corners in design space: bottom-left, bottom-right, top-right, top-left.
  std::vector<Vec2> corners() const;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // The target's size in design pixels.
  virtual Size targetSize() const = 0;
  virtual void clear(Color4B c) = 0;
  virtual void drawQuad(const TextureQuad& q) = 0;
  // A simple polygon (convex or not, either winding) in design space.
  virtual void fillPolygon(const std::vector<Vec2>& points, Color4B c, BlendFunc blend) = 0;
  // A segment of the given width; the default lays a quad through fillPolygon.
  virtual void drawLine(Vec2 a, Vec2 b, float width, Color4B c, BlendFunc blend);
  // Limits later drawing to a design-space rectangle (nullopt: the whole target).
  virtual void setClipRect(std::optional<Rect> r) = 0;
  // Frame bracket; a device that presents or uploads does it in endFrame.
  virtual void beginFrame() {}
  virtual void endFrame() {}
};

// Splits a simple polygon into triangles (ear clipping), three points per triangle,
// for devices that draw only triangles.
std::vector<Vec2> triangulatePolygon(const std::vector<Vec2>& points);

// The CPU device: RGBA8, straight alpha, nearest sampling, integer blending, so its
// output is byte-stable. It draws into its own image or into one it is lent.
class SoftwareDevice : public RenderDevice {
 public:
  // Owns a transparent image of w x h pixels (1 pixel per design pixel).
  SoftwareDevice(int w, int h);
  // Draws into an image owned by someone else (a render texture's buffer).
  explicit SoftwareDevice(Image& target);

  Size targetSize() const override;
  void clear(Color4B c) override;
  void drawQuad(const TextureQuad& q) override;
  void fillPolygon(const std::vector<Vec2>& points, Color4B c, BlendFunc blend) override;
  void setClipRect(std::optional<Rect> r) override;

  // Channels that drawing may change (clear ignores the mask, as on a GPU it does not).
  void setColorMask(bool r, bool g, bool b, bool a);

  const Image& image() const { return *target_; }
  Image& image() { return *target_; }
  // Design-space pixel (x from the left, y from the bottom).
  Color4B pixelAt(int x, int y) const;

  // One entry per primitive drawn: a texture's name, or "fill #rrggbbaa". Lets tests
  // see the drawing order without reading pixels.
  struct TraceEntry {
    enum Kind { Quad, Fill } kind;
    std::string what;
  };
  void setTracing(bool on) { tracing_ = on; }
  const std::vector<TraceEntry>& trace() const { return trace_; }
  void clearTrace() { trace_.clear(); }

  // Writes one pixel through the blend and the colour mask (pixel coords, y down).
  void blendPixel(int px, int py, Color4B src, BlendFunc blend);

 private:
  // Pixel-space clip: [x0, x1) x [y0, y1), y down.
  void clipBounds(int& x0, int& y0, int& x1, int& y1) const;

  Image own_;
  Image* target_;
  std::optional<Rect> clip_;
  bool mask_[4] = {true, true, true, true};
  bool tracing_ = false;
  std::vector<TraceEntry> trace_;
};

}  // namespace engine
