/*
 * Stacks items top to bottom in a container inside a clipping node and scrolls that container
 * vertically. Adding, clearing, resizing or changing the margin runs a relayout, which places the
 * items, clamps the offset and moves the container. Touches arrive through the intercept calls
 * made by widgets, and one touch id at a time owns the drag.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ClippingNode.h"

namespace engine::ui {

Ptr<ListView> ListView::create() {
  auto l = std::make_shared<ListView>();
  l->setTouchEnabled(true);
  return l;
}

ListView::ListView() : stencil_(Node::create()), container_(Node::create()) {
  setAnchorPoint({0, 0});
  stencil_->setAnchorPoint({0, 0});
  clipper_ = ClippingNode::create(stencil_);
  clipper_->setAnchorPoint({0, 0});
  container_->setAnchorPoint({0, 0});
  container_->setName("ListView.container");
  clipper_->addChild(container_);
  addChild(clipper_);
}

void ListView::setContentSize(Size s) {
  Widget::setContentSize(s);
  if (clipper_) clipper_->setContentSize(s);
  if (stencil_) stencil_->setContentSize(s);
  relayout();
}

void ListView::setItemsMargin(float m) {
  margin_ = m;
  relayout();
}

void ListView::pushBackCustomItem(Ptr<Widget> item) {
  if (!item) return;
  if (item->getParent()) item->removeFromParent(Cleanup::No);
  container_->addChild(item);
  items_.push_back(std::move(item));
  relayout();
}

void ListView::removeAllItems() {
  for (auto& i : items_) container_->removeChild(*i);
  items_.clear();
  offset_ = 0;
  relayout();
}

// Margins go only between items: three 40-high items with a margin of 10 give 140, not 150.
float ListView::contentHeight() const {
  float h = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& it = items_[i];
    h += it->getContentSize().height * std::fabs(it->getScaleY());
    if (i + 1 < items_.size()) h += margin_;
  }
  return h;
}

float ListView::maxScroll() const {
  return std::max(0.0f, contentHeight() - getContentSize().height);
}

void ListView::relayout() {
  if (!container_) return;
  Size own = getContentSize();
  float total = contentHeight();
  // Never shorter than the list, so a few items sit at its top: 100 of content in a list 300 high
  // still starts at y 300.
  float h = std::max(total, own.height);
  container_->setContentSize({own.width, h});
  // From the container's top down; each item's anchor is honoured so its box sits
  // left-aligned in its slot.
  float top = h;
  for (auto& it : items_) {
    Size s = it->getContentSize();
    float sx = std::fabs(it->getScaleX()), sy = std::fabs(it->getScaleY());
    Vec2 a = it->isIgnoreAnchorPointForPosition() ? Vec2(0, 0) : it->getAnchorPoint();
    // With top 300, height 40 and a vertical anchor of 0.5, y is 280 and the box spans 260 to 300.
    it->setPosition(a.x * s.width * sx, top - (1 - a.y) * s.height * sy);
    top -= s.height * sy + margin_;
  }
  // Content may have shrunk, so the old offset can lie past the new end.
  offset_ = std::clamp(offset_, 0.0f, maxScroll());
  applyOffset();
}

void ListView::applyOffset() {
  float h = container_->getContentSize().height;
  // Offset 0 lines up the two tops. For a list 300 high over 500 of content, y runs from -200 to 0
  // as the offset goes from 0 to 200.
  container_->setPosition(0, getContentSize().height - h + offset_);
}

void ListView::setScrollOffset(float y) {
  offset_ = std::clamp(y, 0.0f, maxScroll());
  applyOffset();
}

Rect ListView::worldRect() const {
  Size s = getContentSize();
  Vec2 corners[4] = {convertToWorldSpace({0, 0}), convertToWorldSpace({s.width, 0}),
                     convertToWorldSpace({s.width, s.height}), convertToWorldSpace({0, s.height})};
  // Taking the extremes of all four corners keeps the rectangle valid when a parent rotates or
  // flips the list; a rotated list gets its larger bounding box.
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ListView::interceptBegan(const Touch& t) {
  // The item and the list itself may both report the same touch. A newer touch takes
  // the drag over: the end of an older one may never come (its item was removed).
  if (dragId_ == t.id) return;
  dragId_ = t.id;
  dragStartY_ = t.getLocation().y;
  offsetAtStart_ = offset_;
  scrolling_ = false;
}

void ListView::interceptMoved(const Touch& t, Widget* from) {
  if (t.id != dragId_) return;
  float dy = t.getLocation().y - dragStartY_;
  if (!scrolling_ && std::fabs(dy) > kScrollThreshold) {
    scrolling_ = true;
    // Cancelling the pressed widget keeps its later release from counting as a click.
    if (from && from != this) from->cancelTouch();
  }
  // Measured from the start of the drag, so a repeated report of one move does not scroll twice.
  if (scrolling_) setScrollOffset(offsetAtStart_ + dy);
}

void ListView::interceptEnded(const Touch& t) {
  if (t.id != dragId_) return;
  dragId_ = -1;
  scrolling_ = false;
}

}  // namespace engine::ui
