#pragma once
// The retained node tree. Every visible or scheduled thing of the game is a Node.
// Ownership: a parent holds its children through Ptr; a child keeps a raw pointer to
// its parent. A removed node stays a valid, inert object while anyone still holds it.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Scene;
struct TouchListenerOneByOne;
struct TouchListenerAllAtOnce;
class DrawContext;  // defined by the drawing back end

enum class Cleanup { No, Yes };

// Game records attached to a node (the node's "extra" data).
struct NodeExtra {
  virtual ~NodeExtra() = default;
};

constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

class Node : public std::enable_shared_from_this<Node> {
 public:
  static Ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Number of Node objects alive in the process (tests assert a replaced scene is freed).
  static int64_t liveCount();

  // ---- tree ----
  void addChild(Ptr<Node> child, ZOrder z = 0, int tag = kNoTag);
  void addChild(Ptr<Node> child, ZOrder z, std::string name);
  // Stops the subtree's actions (their completions never run), cancels its node-bound
  // timers and updates, unregisters its touch listeners and calls onExit.
  void removeFromParent(Cleanup c = Cleanup::Yes);
  void removeChild(Node& child, Cleanup c = Cleanup::Yes);
  void removeChildByTag(int tag, Cleanup c = Cleanup::Yes);
  void removeAllChildren(Cleanup c = Cleanup::Yes);
  Node* getParent() const { return parent_; }
  const std::vector<Ptr<Node>>& getChildren() const { return children_; }  // insertion order
  size_t getChildrenCount() const { return children_.size(); }
  Ptr<Node> getChildByTag(int tag) const;             // first-added match
  Ptr<Node> getChildByName(std::string_view) const;   // first-added direct child
  Ptr<Node> findByName(std::string_view) const;       // depth-first, insertion order
  // The scene this node belongs to, or nullptr.
  Scene* getScene() const;
  Ptr<Node> self() { return shared_from_this(); }

  // ---- identity ----
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& getName() const { return name_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  void setUserData(std::optional<std::string> d) { userData_ = std::move(d); }
  const std::optional<std::string>& userData() const { return userData_; }
  void setExtra(std::shared_ptr<NodeExtra> e) { extra_ = std::move(e); }
  template <class T> T* extra() const { return dynamic_cast<T*>(extra_.get()); }

  // ---- geometry ----
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Anchor changes keep the position.
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  void setIgnoreAnchorPointForPosition(bool b);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }  // meaningful when both agree
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }

  // ---- appearance ----
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  // Own opacity times the parent's displayed opacity / 255 when cascading (default on).
  uint8_t getDisplayedOpacity() const;
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeOpacityEnabled(bool b) { cascadeOpacity_ = b; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool b) { cascadeColor_ = b; }

  // ---- drawing order ----
  // Changing z to a different value re-stamps the node as the latest arrival.
  void setLocalZOrder(ZOrder z);
  ZOrder getLocalZOrder() const { return z_; }
  uint64_t getArrivalStamp() const { return arrival_; }
  // A nonzero global order draws the subtree after all order-0 content.
  void setGlobalZOrder(float g) { globalZ_ = g; }
  float getGlobalZOrder() const { return globalZ_; }
  // Children sorted by (z, arrival): the drawing order among siblings.
  std::vector<Node*> sortedChildren() const;
  // Visits root's subtree in drawing order: children with z < 0, the node, then the
  // children with z >= 0; subtrees with a nonzero global z after all order-0 content,
  // in ascending global z, tree order within a group. With includeHidden false a hidden
  // node hides its whole subtree. world is the node's node-to-world transform.
  static void visitInDrawOrder(Node& root, bool includeHidden,
                               const std::function<void(Node&, const Affine& world)>& fn);
  static std::vector<Node*> collectInDrawOrder(Node& root, bool includeHidden);

  // ---- transforms ----
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpaceAR(Vec2 local) const;  // relative to the anchor point
  Vec2 convertToNodeSpaceAR(Vec2 world) const;
  // Axis-aligned box, in the parent's space, of (0, 0, w, h) under nodeToParentTransform.
  Rect getBoundingBox() const;

  // ---- lifecycle ----
  // Running: the chain of parents reaches the running (or the leaving) scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  void setOnEnter(std::function<void()> f) { onEnterHook_ = std::move(f); }
  void setOnExit(std::function<void()> f) { onExitHook_ = std::move(f); }
  // Stops actions, timers, updates and listeners of this node and its subtree.
  void cleanup();

  // ---- actions (run only while the node is running; added earlier, they wait) ----
  Ptr<Action> runAction(Ptr<Action> action);
  void stopAction(const Ptr<Action>& action);
  void stopActionByTag(int tag);
  void stopAllActions();
  Ptr<Action> getActionByTag(int tag) const;
  // Every attached action not yet finished, paused or waiting ones included.
  size_t getNumberOfRunningActions() const;

  // ---- node-bound scheduling (cancelled by cleanup, paused while not running) ----
  void schedule(std::string key, std::function<void(Seconds)> fn, Seconds interval,
                unsigned repeat = kForever, Seconds delay = 0);
  void scheduleOnce(std::string key, std::function<void(Seconds)> fn, Seconds delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Per-frame update, ordered by ascending priority, ties by registration order.
  void scheduleUpdate(std::function<void(Seconds)> fn, int priority = 0);
  void unscheduleUpdate();

  // ---- touch (priority = the node's drawing order, front to back) ----
  void addTouchListener(Ptr<TouchListenerOneByOne> l);
  void addTouchListener(Ptr<TouchListenerAllAtOnce> l);
  void removeTouchListeners();

  // ---- drawing (back ends call this for the node's own content only) ----
  virtual void draw(DrawContext& /*ctx*/, const Affine& /*world*/, uint8_t /*opacity*/) const {}

  // Frame index at which the node was last added to a parent.
  uint64_t addedFrame() const { return addedFrame_; }

 protected:
  // Called when the content size or anchor changes.
  virtual void onTransformChanged() {}
  // Called on each node of a subtree being cleaned up, after its actions, timers and
  // listeners are gone (subclasses drop their own registrations here).
  virtual void onCleanup() {}

 private:
  friend class Scene;
  friend class Director;
  void setParent(Node* p) { parent_ = p; }
  void enterTree();  // onEnter on this node, then the children in insertion order
  void exitTree();   // onExit children first, then this node
  void insertChild(Ptr<Node> child, ZOrder z);
  void detachChild(size_t index, Cleanup c);

  Node* parent_ = nullptr;
  std::vector<Ptr<Node>> children_;
  std::string name_;
  int tag_ = kNoTag;
  std::optional<std::string> userData_;
  std::shared_ptr<NodeExtra> extra_;

  Vec2 position_;
  Vec2 anchor_;
  bool ignoreAnchor_ = false;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = true;
  bool cascadeColor_ = false;

  ZOrder z_ = 0;
  uint64_t arrival_ = 0;
  float globalZ_ = 0;
  uint64_t addedFrame_ = 0;

  bool running_ = false;
  std::function<void()> onEnterHook_, onExitHook_;
};

}  // namespace engine
