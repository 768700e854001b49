#pragma once
// A horizontal bar that shows the left p % of its sprite's picture at full height,
// filling from the left edge. The node has the sprite's size and is centred on its
// position like a sprite.
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressBar : public Node {
 public:
  static Ptr<ProgressBar> create(Ptr<Sprite> sprite);

  // Clamped to 0..100.
  void setPercentage(float p);
  float percentage() const { return percentage_; }
  float getPercentage() const { return percentage_; }
  void setSprite(Ptr<Sprite> sprite);
  const Ptr<Sprite>& getSprite() const { return sprite_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  Ptr<Sprite> sprite_;
  float percentage_ = 0;
};

}  // namespace engine
