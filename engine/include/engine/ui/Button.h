#pragma once
// A button of two pictures: the normal one, and the pressed one while a touch is held
// over it. Its size is the normal picture's.
#include <string>
#include <string_view>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Button : public Widget {
 public:
  // Touch-enabled. An empty pressed name shows the normal picture when pressed.
  static Ptr<Button> create(std::string_view normal, std::string_view pressed = {});
  void loadTextures(std::string_view normal, std::string_view pressed);
  // The picture showing now.
  const std::string& shownPicture() const;

 protected:
  void onHighlightChanged() override;
  void onTransformChanged() override;

 private:
  Ptr<Sprite> normal_, pressed_;
};

}  // namespace engine::ui
