/*
 * Gives buttons, image views and layouts their pictures, sizes and anchors. Buttons and image
 * views hold sprites as children, take their size from the loaded picture and centre the sprites
 * again when their transform changes. A button also swaps its two sprites as its highlight
 * changes.
 */
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

namespace {
void centre(Node& parent, Node& child) {
  Size s = parent.getContentSize();
  child.setPosition(s.width / 2, s.height / 2);
}
}  // namespace

// ---- Button ----
Ptr<Button> Button::create(std::string_view normal, std::string_view pressed) {
  auto b = std::make_shared<Button>();
  b->loadTextures(normal, pressed);
  b->setTouchEnabled(true);
  return b;
}

void Button::loadTextures(std::string_view normal, std::string_view pressed) {
  if (normal_) removeChild(*normal_);
  if (pressed_) removeChild(*pressed_);
  normal_ = Sprite::create(normal);
  pressed_ = pressed.empty() ? nullptr : Sprite::create(pressed);
  // The normal picture alone sets the size and so the touch area; a larger pressed picture does
  // not widen it.
  setContentSize(normal_->getContentSize());
  addChild(normal_, -1);
  centre(*this, *normal_);
  if (pressed_) {
    addChild(pressed_, -1);
    centre(*this, *pressed_);
  }
  // Brings new sprites in line with the current highlight, so both are not shown together.
  onHighlightChanged();
}

void Button::onHighlightChanged() {
  // Without a pressed picture the normal one stays visible while held.
  bool down = isHighlighted() && pressed_;
  if (normal_) normal_->setVisible(!down);
  if (pressed_) pressed_->setVisible(down);
}

// A resized button keeps its pictures centred.
void Button::onTransformChanged() {
  if (normal_) centre(*this, *normal_);
  if (pressed_) centre(*this, *pressed_);
}

// Needs loadTextures to have run, as create ensures.
const std::string& Button::shownPicture() const {
  if (pressed_ && pressed_->isVisible()) return pressed_->pictureName();
  return normal_->pictureName();
}

// ---- ImageView ----
Ptr<ImageView> ImageView::create(std::string_view picture) {
  auto v = std::make_shared<ImageView>();
  v->loadTexture(picture);
  return v;
}

// Replaces the old sprite and resizes the view to the new picture, overriding any size set before.
void ImageView::loadTexture(std::string_view picture) {
  if (sprite_) removeChild(*sprite_);
  sprite_ = Sprite::create(picture);
  setContentSize(sprite_->getContentSize());
  addChild(sprite_, -1);
  centre(*this, *sprite_);
}

void ImageView::onTransformChanged() {
  if (sprite_) centre(*this, *sprite_);
}

const std::string& ImageView::pictureName() const { return sprite_->pictureName(); }

// ---- UiLayout ----
Ptr<UiLayout> UiLayout::create() {
  auto l = std::make_shared<UiLayout>();
  // With this anchor, a layout's position is its bottom-left corner.
  l->setAnchorPoint({0, 0});
  return l;
}

Ptr<UiLayout> UiLayout::create(Size size) {
  auto l = create();
  l->setContentSize(size);
  return l;
}

}  // namespace engine::ui
