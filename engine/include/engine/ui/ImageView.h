#pragma once
// A picture as a widget; its size is the picture's. Not touch-enabled unless asked.
#include <string>
#include <string_view>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ImageView : public Widget {
 public:
  static Ptr<ImageView> create(std::string_view picture);
  void loadTexture(std::string_view picture);
  const std::string& pictureName() const;
  Sprite& sprite() const { return *sprite_; }

 protected:
  void onTransformChanged() override;

 private:
  Ptr<Sprite> sprite_;
};

}  // namespace engine::ui
