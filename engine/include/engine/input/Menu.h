#pragma once
// Menus: a layer of items that takes a touch beginning on an enabled, visible item.
//
// A menu is a swallowing one-by-one listener. It claims a touch only if it tracks no
// other touch, it is enabled, it and all its ancestors are visible, and the touch
// begins inside the bounding box of an enabled, visible item (top-most first).
// Claiming selects that item; a move selects the item under the finger, or none; the
// end unselects and then activates the item under the finger when it lifts.
// Items are placed in the menu's own space; the menu's default position is (0, 0).
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem&)>;
  static Ptr<MenuItem> create(Callback cb = {});
  MenuItem();

  void setCallback(Callback cb) { callback_ = std::move(cb); }
  void setEnabled(bool e);
  bool isEnabled() const { return enabled_; }
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  // Runs the call-back (when enabled).
  void activate();

 protected:
  virtual void onEnabledChanged() {}

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

// An item showing one picture normally and another while selected (and, if given, a
// third while disabled). Its content size is the normal picture's.
class MenuItemImage : public MenuItem {
 public:
  static Ptr<MenuItemImage> create(std::string_view normal, std::string_view selected, Callback cb = {});
  static Ptr<MenuItemImage> create(Ptr<Sprite> normal, Ptr<Sprite> selected, Callback cb = {});

  void setNormalImage(Ptr<Sprite> s);
  void setSelectedImage(Ptr<Sprite> s);
  void setDisabledImage(Ptr<Sprite> s);
  Sprite* getNormalImage() const { return normal_.get(); }
  Sprite* getSelectedImage() const { return selectedImage_.get(); }
  Sprite* getDisabledImage() const { return disabled_.get(); }

  void selected() override;
  void unselected() override;

 protected:
  void onEnabledChanged() override { updateImages(); }

 private:
  void replaceImage(Ptr<Sprite>& slot, Ptr<Sprite> s);
  void updateImages();
  Ptr<Sprite> normal_, selectedImage_, disabled_;
};

class Menu : public Layer {
 public:
  static Ptr<Menu> create(std::vector<Ptr<MenuItem>> items = {});
  Menu();

  void addItem(Ptr<MenuItem> item, ZOrder z = 0);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  // The item selected by the touch in progress, or nullptr.
  MenuItem* selectedItem() const { return selected_.lock().get(); }
  bool isTracking() const { return tracking_; }
  // The enabled, visible item under a world point, top-most first.
  MenuItem* itemAt(Vec2 world) const;

 protected:
  void onEnter() override;
  void onExit() override;
  void onCleanup() override;

 private:
  void listen();
  bool listening_ = false;
  bool visibleChain() const;
  bool enabled_ = true;
  bool tracking_ = false;
  int trackingId_ = 0;
  WeakPtr<MenuItem> selected_;
};

}  // namespace engine
