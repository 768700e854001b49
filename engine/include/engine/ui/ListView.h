#pragma once
// A vertical list: items stack from its top, one below the other with the items
// margin between them, and are clipped to its rectangle. A vertical drag of more than
// 8 px scrolls it (clamped to the content, no inertia) and cancels the touch of the
// item it began on, so pressing and dragging a row never activates it.
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

class ListView : public Widget {
 public:
  static constexpr float kScrollThreshold = 8;

  static Ptr<ListView> create();
  ListView();

  void setContentSize(Size s) override;
  void setItemsMargin(float m);
  float getItemsMargin() const { return margin_; }
  void pushBackCustomItem(Ptr<Widget> item);
  void removeAllItems();
  // Lays the items out again (after an item changed its size).
  void refreshView() { relayout(); }
  const std::vector<Ptr<Widget>>& getItems() const { return items_; }
  Ptr<Widget> getItem(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  // The node that holds the items and moves when scrolling.
  Node& getInnerContainer() const { return *container_; }

  // How far the content is scrolled up from its top, in [0, maxScroll()].
  float getScrollOffset() const { return offset_; }
  void setScrollOffset(float y);
  float maxScroll() const;
  bool isScrolling() const { return scrolling_; }

  // The list's visible rectangle in world space.
  Rect worldRect() const;

  // Touches of items, forwarded by them: the list follows the drag and may take the
  // touch over (cancelling it for the item).
  void interceptBegan(const Touch& t);
  void interceptMoved(const Touch& t, Widget* from);
  void interceptEnded(const Touch& t);

 private:
  void relayout();
  void applyOffset();
  float contentHeight() const;

  Ptr<Node> clipper_;  // clips the container to the list's rectangle
  Ptr<Node> stencil_;
  Ptr<Node> container_;
  std::vector<Ptr<Widget>> items_;
  float margin_ = 0;
  float offset_ = 0;
  // The followed drag.
  int dragId_ = -1;
  float dragStartY_ = 0;
  float offsetAtStart_ = 0;
  bool scrolling_ = false;
};

}  // namespace engine::ui
