/*
 * Turns raw touches into highlight changes and Began, Moved, Ended or Canceled reports. A widget
 * tracks one touch at a time, from an accepted began until it ends, is cancelled or the widget
 * leaves the scene. Each step is also passed to the owning list view, which may claim the touch as
 * a scroll and cancel it here.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/ui/ListView.h"

namespace engine::ui {

namespace {
// The list view that scrolls for a touch on w: w itself when it is one, else the
// nearest list view holding it.
ListView* scrollOwner(Widget& w) {
  if (auto* l = dynamic_cast<ListView*>(&w)) return l;
  return w.enclosingListView();
}
}  // namespace

Ptr<Widget> Widget::create() {
  auto w = std::make_shared<Widget>();
  return w;
}

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

// Call this once a shared pointer owns the widget; inside a constructor the weak pointer would be
// empty and the listener would ignore every touch. Switching off keeps the listener, and
// touchBegan then refuses new touches.
void Widget::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  if (!on) {
    if (tracking_) cancelTouch();
    return;
  }
  if (listener_) return;
  listener_ = TouchListenerOneByOne::create();
  listener_->swallow = swallow_;
  // The widget owns the listener, so a strong reference in its call-backs would form a cycle and
  // keep both alive.
  WeakPtr<Node> weak = weak_from_this();
  auto self = [weak]() -> Widget* {
    auto n = weak.lock();
    return static_cast<Widget*>(n.get());
  };
  listener_->onBegan = [self](Touch& t) {
    Widget* w = self();
    return w && w->touchBegan(t);
  };
  listener_->onMoved = [self](Touch& t) {
    if (Widget* w = self()) w->touchMoved(t);
  };
  listener_->onEnded = [self](Touch& t) {
    if (Widget* w = self()) w->touchEnded(t);
  };
  listener_->onCancelled = [self](Touch& t) {
    if (Widget* w = self()) w->touchCancelled(t);
  };
  addTouchListener(listener_);
}

void Widget::setSwallowTouches(bool on) {
  swallow_ = on;
  if (listener_) listener_->swallow = on;
}

bool Widget::hitTest(Vec2 world) const {
  Vec2 p = convertToNodeSpace(world);
  Size s = getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

ListView* Widget::enclosingListView() const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* l = dynamic_cast<ListView*>(p)) return l;
  return nullptr;
}

// Checks every list view above, so with nested lists the point must lie inside all of them.
bool Widget::isInsideClipping(Vec2 world) const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* l = dynamic_cast<ListView*>(p))
      if (!l->worldRect().containsPoint(world)) return false;
  return true;
}

bool Widget::shownInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

void Widget::report(TouchEventType t) {
  if (!callback_) return;
  // A copy, and a reference held: the call-back may replace itself or remove the widget.
  auto keep = shared_from_this();
  auto cb = callback_;
  cb(*this, t);
}

void Widget::setHighlighted(bool h) {
  if (h == highlighted_) return;
  highlighted_ = h;
  onHighlightChanged();
}

bool Widget::touchBegan(Touch& t) {
  // Refusing while tracking makes a second finger on the same widget go unanswered.
  if (tracking_ || !touchEnabled_ || !enabled_ || !shownInTree()) return false;
  Vec2 p = t.getLocation();
  if (!hitTest(p) || !isInsideClipping(p)) return false;
  tracking_ = true;
  touchId_ = t.id;
  setHighlighted(true);
  if (auto* l = scrollOwner(*this)) l->interceptBegan(t);
  report(TouchEventType::Began);
  return true;
}

void Widget::touchMoved(Touch& t) {
  auto keep = shared_from_this();
  // The list follows the drag even after it has taken the touch from this widget.
  if (auto* l = scrollOwner(*this)) l->interceptMoved(t, this);
  // The list may just have cancelled this touch, in which case no Moved follows the Canceled.
  if (!tracking_ || t.id != touchId_) return;
  setHighlighted(hitTest(t.getLocation()));
  report(TouchEventType::Moved);
}

void Widget::touchEnded(Touch& t) {
  auto keep = shared_from_this();
  if (auto* l = scrollOwner(*this)) l->interceptEnded(t);
  if (!tracking_ || t.id != touchId_) return;
  bool inside = hitTest(t.getLocation());
  // State is cleared before the report, so the call-back finds the widget idle and may disable or
  // remove it without a second Canceled.
  tracking_ = false;
  touchId_ = -1;
  setHighlighted(false);
  report(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::touchCancelled(Touch& t) {
  auto keep = shared_from_this();
  if (auto* l = scrollOwner(*this)) l->interceptEnded(t);
  if (!tracking_ || t.id != touchId_) return;
  cancelTouch();
}

void Widget::onEnter() {
  Node::onEnter();
  if (touchEnabled_ && listener_ && !Director::get().touches().hasListeners(this)) {
    // Without the reset, setTouchEnabled would see the old listener and return before registering
    // one.
    listener_.reset();
    setTouchEnabled(true);
  }
}

// Drops a running touch silently: leaving the scene sends no Canceled report.
void Widget::onExit() {
  Node::onExit();
  tracking_ = false;
  touchId_ = -1;
  setHighlighted(false);
}

// Clearing the tracking first makes a nested call from the call-back return at once.
void Widget::cancelTouch() {
  if (!tracking_) return;
  tracking_ = false;
  touchId_ = -1;
  setHighlighted(false);
  report(TouchEventType::Canceled);
}

}  // namespace engine::ui
