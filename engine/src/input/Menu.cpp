/*
 * Turns touches into presses of menu items. A Menu registers one listener, follows a single touch
 * from begin to end or cancel, and keeps the item under the finger highlighted; lifting the finger
 * activates the item at that spot. MenuItem holds the enabled and selected state and the
 * call-back, while MenuItemImage shows one of up to three child sprites for that state. The menu
 * refers to the highlighted item weakly, so an item removed during a press is not kept alive.
 */
#include "engine/input/Menu.h"

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

namespace engine {

// ---------------------------------------------------------------- MenuItem

Ptr<MenuItem> MenuItem::create(Callback cb) {
  auto i = std::make_shared<MenuItem>();
  i->setCallback(std::move(cb));
  return i;
}

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

// The hook runs only on a real change; setting the same value again does nothing.
void MenuItem::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  onEnabledChanged();
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The call-back may remove the item or replace its call-back.
  Ptr<Node> keep = weak_from_this().lock();
  // Running a copy keeps the function object alive if the call-back assigns a new one to
  // callback_.
  Callback cb = callback_;
  cb(*this);
}

// ---------------------------------------------------------------- MenuItemImage

Ptr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected, Callback cb) {
  // Without a selected picture the normal one stays up while the item is pressed.
  return create(Sprite::create(normal), selected.empty() ? nullptr : Sprite::create(selected), std::move(cb));
}

Ptr<MenuItemImage> MenuItemImage::create(Ptr<Sprite> normal, Ptr<Sprite> selected, Callback cb) {
  auto i = std::make_shared<MenuItemImage>();
  i->setCallback(std::move(cb));
  i->setNormalImage(std::move(normal));
  i->setSelectedImage(std::move(selected));
  return i;
}

// The slot is one of the three image members. The old sprite must leave the tree before the slot
// is overwritten, and a null sprite just empties the slot.
void MenuItemImage::replaceImage(Ptr<Sprite>& slot, Ptr<Sprite> s) {
  if (slot == s) return;
  if (slot) removeChild(*slot);
  slot = std::move(s);
  if (slot) {
    slot->setAnchorPoint({0, 0});
    slot->setPosition({0, 0});
    addChild(slot);
  }
}

void MenuItemImage::setNormalImage(Ptr<Sprite> s) {
  replaceImage(normal_, std::move(s));
  // Only the normal image sets the item's size; clearing it keeps the last size.
  if (normal_) setContentSize(normal_->getContentSize());
  updateImages();
}

void MenuItemImage::setSelectedImage(Ptr<Sprite> s) {
  replaceImage(selectedImage_, std::move(s));
  updateImages();
}

void MenuItemImage::setDisabledImage(Ptr<Sprite> s) {
  replaceImage(disabled_, std::move(s));
  updateImages();
}

void MenuItemImage::selected() {
  MenuItem::selected();
  updateImages();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  updateImages();
}

// Disabled wins over selected, and a state without its own sprite falls back to the normal one.
void MenuItemImage::updateImages() {
  Sprite* show = normal_.get();
  if (!isEnabled() && disabled_) show = disabled_.get();
  else if (isEnabled() && isSelected() && selectedImage_) show = selectedImage_.get();
  for (Sprite* s : {normal_.get(), selectedImage_.get(), disabled_.get()})
    if (s) s->setVisible(s == show);
}

// ---------------------------------------------------------------- Menu

Ptr<Menu> Menu::create(std::vector<Ptr<MenuItem>> items) {
  auto m = std::make_shared<Menu>();
  for (auto& i : items) m->addItem(std::move(i));
  m->listen();
  return m;
}

Menu::Menu() { setPosition({0, 0}); }

void Menu::addItem(Ptr<MenuItem> item, ZOrder z) {
  if (item) addChild(std::move(item), z);
}

// One hidden ancestor is enough to make the menu refuse new touches.
bool Menu::visibleChain() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Goes through the children in reverse draw order, so the topmost hit wins. Disabled and hidden
// items are passed over and do not shield an item beneath them.
MenuItem* Menu::itemAt(Vec2 world) const {
  Vec2 local = convertToNodeSpace(world);
  auto kids = sortedChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isEnabled() || !item->isVisible()) continue;
    if (item->getBoundingBox().containsPoint(local)) return item;
  }
  return nullptr;
}

static Ptr<MenuItem> lockItem(MenuItem* i) {
  return i ? std::static_pointer_cast<MenuItem>(i->weak_from_this().lock()) : nullptr;
}

void Menu::listen() {
  auto l = TouchListenerOneByOne::create();
  l->swallow = true;
  // The listener is unregistered when the menu is cleaned up or destroyed, so the
  // raw pointer never outlives the menu.
  Menu* self = this;
  l->onBegan = [self](Touch& t) {
    // A second finger is refused while one is being followed.
    if (self->tracking_ || !self->enabled_ || !self->visibleChain()) return false;
    Ptr<MenuItem> item = lockItem(self->itemAt(t.getLocation()));
    if (!item) return false;
    self->tracking_ = true;
    self->trackingId_ = t.id;
    self->selected_ = item;
    item->selected();
    return true;
  };
  l->onMoved = [self](Touch& t) {
    if (!self->tracking_ || t.id != self->trackingId_) return;
    Ptr<MenuItem> item = lockItem(self->itemAt(t.getLocation()));
    Ptr<MenuItem> old = self->selected_.lock();
    // Also covers moving about outside every item, where both are null. Tracking goes on there, so
    // sliding back highlights an item again.
    if (item == old) return;
    if (old) old->unselected();
    self->selected_ = item;
    if (item) item->selected();
  };
  l->onEnded = [self](Touch& t) {
    if (!self->tracking_ || t.id != self->trackingId_) return;
    // The press is fully cleared before activate, because the call-back may remove the menu; self
    // is not used afterwards.
    self->tracking_ = false;
    if (Ptr<MenuItem> old = self->selected_.lock()) old->unselected();
    self->selected_.reset();
    if (Ptr<MenuItem> item = lockItem(self->itemAt(t.getLocation()))) item->activate();
  };
  l->onCancelled = [self](Touch& t) {
    if (!self->tracking_ || t.id != self->trackingId_) return;
    self->tracking_ = false;
    if (Ptr<MenuItem> old = self->selected_.lock()) old->unselected();
    self->selected_.reset();
  };
  addTouchListener(l);
  listening_ = true;
}

// A menu cleaned up on removal and added again listens again.
void Menu::onEnter() {
  Layer::onEnter();
  if (!listening_) listen();
}

// A menu taken out mid-press (even without cleanup) never hears that touch end, so it
// lets go of it here; otherwise it would refuse every later touch.
void Menu::onExit() {
  Layer::onExit();
  tracking_ = false;
  if (Ptr<MenuItem> old = selected_.lock()) old->unselected();
  selected_.reset();
}

// Clearing listening_ is what makes the next onEnter register a new listener.
void Menu::onCleanup() {
  listening_ = false;
  tracking_ = false;
  selected_.reset();
}

}  // namespace engine
