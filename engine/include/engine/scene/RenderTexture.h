#pragma once
// A picture the program draws into: a CPU RGBA8 buffer with its own compositor, so
// custom blends (a "hole" that clears alpha) are exact and identical headless and on
// the desktop. Nodes drawn into it need no parent and are placed by their own
// transform, in the buffer's space (origin bottom-left, y up, 1 unit = 1 pixel).
//
// The node shows the buffer like a sprite centred on its position (anchor 0.5, 0.5),
// with the blend of getSprite() (source alpha, one minus source alpha by default).
// Back ends re-upload the buffer only when its texture's revision changed.
#include "engine/backend/RenderDevice.h"
#include "engine/res/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTexture : public Node {
 public:
  static Ptr<RenderTexture> create(int width, int height);

  // Colour channels 0..1. Writes every channel whatever the colour mask (a GL clear
  // would honour it), so each clear starts the buffer afresh.
  void clear(float r, float g, float b, float a);
  void beginWithClear(float r, float g, float b, float a);
  void begin();
  // Draws n and its subtree into the buffer with n's own transform (its parents, if
  // any, are ignored). Works between begin() and end() and outside them alike.
  void draw(const Node& n);
  void end();
  bool isDrawing() const { return drawing_; }

  // The channels drawing may change (the clear is not masked).
  void setColorMask(bool r, bool g, bool b, bool a);

  // Test hook: the buffer pixel at (x, y), x from the left and y from the bottom.
  Color4B pixelAt(int x, int y) const;
  const Ptr<Texture>& getTexture() const { return texture_; }
  // The sprite that shows the buffer (its blend function and flips apply).
  const Ptr<Sprite>& getSprite() const { return sprite_; }
  // True when the buffer changed since it was last shown.
  bool isDirty() const { return dirty_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  void changed();

  Ptr<Texture> texture_;
  Ptr<Sprite> sprite_;
  bool mask_[4] = {true, true, true, true};
  bool drawing_ = false;
  mutable bool dirty_ = true;
};

}  // namespace engine
