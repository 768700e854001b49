#pragma once
// Touchable UI nodes. A widget claims a touch that begins inside its rectangle while
// it and its parents are visible, it is enabled and touch-enabled, and the point lies
// inside the visible rectangle of every list view holding it. It reports Began, then
// Moved, and at the end Ended only when the touch lifts inside the same widget;
// otherwise (lifted elsewhere, cancelled, or taken over by a scrolling list) Canceled.
#include <functional>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine::ui {

class ListView;

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Widget&, TouchEventType)>;

  static Ptr<Widget> create();
  Widget();

  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Swallowing (the default) hides a claimed touch from the listeners behind.
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallow_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  void addTouchEventListener(TouchCallback cb) { callback_ = std::move(cb); }

  // While a claimed touch is over the widget (a button shows its pressed picture).
  bool isHighlighted() const { return highlighted_; }
  // The touch this widget follows, if any.
  bool isTracking() const { return tracking_; }
  // Ends the followed touch with Canceled; its later events are ignored here.
  void cancelTouch();

  // The world point is inside the widget's own rectangle (edges included).
  bool hitTest(Vec2 world) const;
  // Inside the visible rectangle of every list view that holds the widget.
  bool isInsideClipping(Vec2 world) const;
  ListView* enclosingListView() const;

 protected:
  // A widget removed with cleanup loses its listener; entering again restores it, so
  // touch-enabled stays a property of the widget.
  void onEnter() override;
  // Leaving the scene drops the followed touch: its end will not come here.
  void onExit() override;
  virtual void onHighlightChanged() {}
  void report(TouchEventType t);

 private:
  bool shownInTree() const;
  bool touchBegan(Touch& t);
  void touchMoved(Touch& t);
  void touchEnded(Touch& t);
  void touchCancelled(Touch& t);
  void setHighlighted(bool h);

  Ptr<TouchListenerOneByOne> listener_;
  TouchCallback callback_;
  bool touchEnabled_ = false;
  bool swallow_ = true;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool tracking_ = false;
  int touchId_ = -1;
};

}  // namespace engine::ui
