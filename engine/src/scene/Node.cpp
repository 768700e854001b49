/*
 * Implements the scene tree: owning children, entering and leaving a running scene, transforms,
 * drawing order, and the link to the director's services. A parent owns its children through
 * shared pointers, and a child points back with a raw pointer that is cleared on removal or when
 * the parent dies. Call-backs may change the tree at almost any step, so loops that run them work
 * on copies of the child list and check the parent again before acting. Actions, timers and touch
 * listeners are held by the director under the node's address, and cleanup or destruction takes
 * them out.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
std::atomic<int64_t> gLiveNodes{0};
// Arrival stamps order equal-z siblings; one process-wide counter keeps them unique.
uint64_t gNextArrival = 1;

uint64_t currentFrame() {
  Director* d = Director::instanceIfAny();
  // Frame 0 stands in when there is no director.
  return d ? d->frameIndex() : 0;
}
}  // namespace

Ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() { ++gLiveNodes; }

Node::~Node() {
  --gLiveNodes;
  // A node dropped while still registered (never added, or held only by a call-back)
  // must not leave dangling pointers behind in the services.
  if (Director* d = Director::instanceIfAny()) {
    d->actions().removeAll(this);
    d->scheduler().unscheduleAllFor(this);
    d->touches().removeListenersFor(this);
  }
  // Children can outlive their parent when someone else holds them, so their raw back pointer must
  // be cleared.
  for (auto& c : children_) c->parent_ = nullptr;
}

int64_t Node::liveCount() { return gLiveNodes.load(); }

// ---------------------------------------------------------------- tree

void Node::insertChild(Ptr<Node> child, ZOrder z) {
  // Shared end of both addChild forms; the child must have no parent by now. List and back pointer
  // are set before the child enters, so its enter call-back already sees the finished tree.
  child->z_ = z;
  child->arrival_ = gNextArrival++;
  child->addedFrame_ = currentFrame();
  child->parent_ = this;
  children_.push_back(child);
  if (running_) child->enterTree();
}

void Node::addChild(Ptr<Node> child, ZOrder z, int tag) {
  if (!child || child.get() == this) return;
  if (child->parent_) {
    Log::warn("addChild: the node already has a parent; it is moved");
    // Moving without cleanup keeps the node's actions, timers and listeners. The child argument
    // holds a reference, so the node survives the gap between parents.
    child->removeFromParent(Cleanup::No);
  }
  // Without a tag argument the child keeps the tag it had.
  if (tag != kNoTag) child->tag_ = tag;
  insertChild(std::move(child), z);
}

void Node::addChild(Ptr<Node> child, ZOrder z, std::string name) {
  if (!child || child.get() == this) return;
  if (child->parent_) {
    Log::warn("addChild: the node already has a parent; it is moved");
    child->removeFromParent(Cleanup::No);
  }
  child->name_ = std::move(name);
  insertChild(std::move(child), z);
}

void Node::detachChild(size_t index, Cleanup c) {
  // This copy keeps the child alive while its call-backs run, even if one of them removes it from
  // the list.
  Ptr<Node> child = children_[index];
  // Exit and clean up while the child is still in the tree, as a running node; the
  // call-backs may change the tree, so the index is looked up again afterwards.
  if (child->running_) child->exitTree();
  if (c == Cleanup::Yes) child->cleanup();
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  // A call-back may have given the child to another parent already; that newer link must stay.
  if (child->parent_ == this) child->parent_ = nullptr;
  // Kept alive until the release phase, so a node is never destroyed inside its own
  // call-back.
  if (Director* d = Director::instanceIfAny()) d->deferRelease(std::move(child));
}

void Node::removeFromParent(Cleanup c) {
  if (parent_) parent_->removeChild(*this, c);
}

void Node::removeChild(Node& child, Cleanup c) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == &child) {
      detachChild(i, c);
      return;
    }
  }
}

void Node::removeChildByTag(int tag, Cleanup c) {
  if (auto n = getChildByTag(tag)) removeChild(*n, c);
}

void Node::removeAllChildren(Cleanup c) {
  // Children added by an exit call-back meanwhile stay.
  std::vector<Ptr<Node>> old = children_;
  // The copy keeps the loop valid while removal changes the list, and the parent check passes over
  // children that a call-back has already taken out.
  for (auto& ch : old) {
    if (ch->parent_ == this) removeChild(*ch, c);
  }
}

Ptr<Node> Node::getChildByTag(int tag) const {
  // With duplicate tags the child added first wins; the search follows the order of adding, not
  // the z order.
  for (auto& c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Ptr<Node> Node::getChildByName(std::string_view n) const {
  for (auto& c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

Ptr<Node> Node::findByName(std::string_view n) const {
  // Depth first: a match deep below an earlier child comes before a later direct child. The node
  // itself is not tested.
  for (auto& c : children_) {
    if (c->name_ == n) return c;
    if (auto f = c->findByName(n)) return f;
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Gives null when the topmost node is not a scene, as in a tree that has not been attached to
  // one.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(Vec2 p) { position_ = p; }

void Node::setAnchorPoint(Vec2 a) {
  // An unchanged value returns early, so the change hook runs only on a real change.
  if (a == anchor_) return;
  anchor_ = a;
  onTransformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool b) { ignoreAnchor_ = b; }

void Node::setContentSize(Size s) {
  if (s == contentSize_) return;
  contentSize_ = s;
  onTransformChanged();
}

void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
}
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float d) { rotation_ = d; }

uint8_t Node::getDisplayedOpacity() const {
  if (parent_ && parent_->cascadeOpacity_) {
    // The recursion climbs for as long as parents cascade: own opacity 128 under a displayed 128
    // gives 64. A parent that does not cascade ends the chain, whatever stands above it.
    return static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parent_->getDisplayedOpacity() / 255);
  }
  return opacity_;
}

Color3B Node::getDisplayedColor() const {
  if (parent_ && parent_->cascadeColor_) {
    Color3B p = parent_->getDisplayedColor();
    // Channels multiply as fractions of 255, so a white parent changes nothing and a black one
    // turns the child black.
    return Color3B{static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                   static_cast<uint8_t>(color_.b * p.b / 255)};
  }
  return color_;
}

// ---------------------------------------------------------------- drawing order

void Node::setLocalZOrder(ZOrder z) {
  if (z == z_) return;
  z_ = z;
  // A fresh stamp puts the node on top of the siblings that already have its new z.
  arrival_ = gNextArrival++;
}

std::vector<Node*> Node::sortedChildren() const {
  // A sorted copy of raw pointers: the child list keeps its own order, and the result must not
  // outlive the children.
  std::vector<Node*> v;
  v.reserve(children_.size());
  for (auto& c : children_) v.push_back(c.get());
  // Stamps are unique, so a plain sort is stable on (z, arrival).
  std::sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  });
  return v;
}

namespace {
// A node waiting for its global z group, with the transform of its parent; its own transform is
// applied when it is visited.
struct Deferred {
  Node* node;
  Affine parentWorld;
};

void visitRec(Node& n, const Affine& parentWorld, float group, bool includeHidden,
              std::multimap<float, Deferred>& later,
              const std::function<void(Node&, const Affine&)>& fn) {
  // Visits children with negative local z, then the node, then the rest. A child with another
  // non-zero global z goes to the later map, while one with zero stays in the group of its parent.
  if (!includeHidden && !n.isVisible()) return;
  Affine world = parentWorld * n.nodeToParentTransform();
  auto kids = n.sortedChildren();
  size_t i = 0;
  auto visitChild = [&](Node* c) {
    float g = c->getGlobalZOrder();
    if (g != 0 && g != group) {
      if (!includeHidden && !c->isVisible()) return;
      later.emplace(g, Deferred{c, world});
    } else {
      visitRec(*c, world, group, includeHidden, later, fn);
    }
  };
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitChild(kids[i]);
  fn(n, world);
  for (; i < kids.size(); ++i) visitChild(kids[i]);
}
}  // namespace

void Node::visitInDrawOrder(Node& root, bool includeHidden,
                            const std::function<void(Node&, const Affine&)>& fn) {
  std::multimap<float, Deferred> later;  // equal keys keep insertion (tree) order
  // For a root inside a larger tree the transforms above it are included, so the call-back gets
  // real world transforms.
  Affine parentWorld = root.parent_ ? root.parent_->nodeToWorldTransform() : Affine::identity();
  visitRec(root, parentWorld, root.getGlobalZOrder(), includeHidden, later, fn);
  // Order-0 content first; then the groups. Negative groups would belong before it,
  // but no use needs that: they are drawn first among the deferred.
  while (!later.empty()) {
    // The map is sorted by z, so its first entry is the lowest group still waiting.
    auto it = later.begin();
    Deferred d = it->second;
    float g = it->first;
    later.erase(it);
    std::multimap<float, Deferred> nested;
    visitRec(*d.node, d.parentWorld, g, includeHidden, nested, fn);
    // Groups found inside this one join the queue behind waiting entries of the same z. With 5 and
    // 8 waiting, a nested 6 is drawn between them.
    for (auto& e : nested) later.emplace(e.first, e.second);
  }
}

std::vector<Node*> Node::collectInDrawOrder(Node& root, bool includeHidden) {
  std::vector<Node*> out;
  visitInDrawOrder(root, includeHidden, [&](Node& n, const Affine&) { out.push_back(&n); });
  return out;
}

// ---------------------------------------------------------------- transforms

Affine Node::nodeToParentTransform() const {
  // The steps apply from right to left: move the anchor to the origin, scale, rotate, then move to
  // the position. With size 100 by 50, anchor (0.5, 0.5), scale 2 and position (200, 100), the
  // corner (0,0) goes to (-50,-25), then (-100,-50), and ends at (100,50).
  Vec2 ap = getAnchorPointInPoints();
  // Adding the anchor offset cancels the last shift, so the position then means the unscaled (0,0)
  // corner, with the anchor still the pivot.
  Vec2 p = ignoreAnchor_ ? position_ + ap : position_;
  Affine m = Affine::translate(p.x, p.y);
  if (rotation_ != 0) m = m * Affine::rotate(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::scale(scaleX_, scaleY_);
  if (ap.x != 0 || ap.y != 0) m = m * Affine::translate(-ap.x, -ap.y);
  return m;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  // Multiplies on the left up to the root. Nothing is cached, so the cost grows with the depth of
  // the node.
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
  // The AR forms measure from the anchor point instead of the (0,0) corner.
  return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
  // The box is in the parent's coordinates and covers this node's content size only, not its
  // children. All four corners are needed because rotation or a negative scale can make any of
  // them the extreme one.
  Affine m = nodeToParentTransform();
  float w = contentSize_.width, h = contentSize_.height;
  Vec2 pts[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (auto& q : pts) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
  if (onEnterHook_) onEnterHook_();
}

void Node::onExit() {
  if (onExitHook_) onExitHook_();
}

void Node::enterTree() {
  if (running_) return;
  // Holds the node through its own call-backs, which may drop the last outside reference. For a
  // node not owned by a shared pointer this is null.
  Ptr<Node> keep = weak_from_this().lock();
  // Set before onEnter, so that a child added by the call-back enters at once through insertChild.
  running_ = true;
  onEnter();
  // Children added during onEnter entered already; removed ones are skipped.
  std::vector<Ptr<Node>> kids = children_;
  for (auto& c : kids) {
    // The running flag is read again for each child, because entering one child may take this node
    // out of the tree.
    if (c->parent_ == this && running_ && !c->running_) c->enterTree();
  }
}

void Node::exitTree() {
  if (!running_) return;
  Ptr<Node> keep = weak_from_this().lock();
  std::vector<Ptr<Node>> kids = children_;
  // Children leave before their parent, the reverse of entering, so onExit finds them already
  // stopped.
  for (auto& c : kids) {
    if (c->parent_ == this && c->running_) c->exitTree();
  }
  onExit();
  // Cleared only after onExit, so the node still counts as running inside its own call-back.
  running_ = false;
  // A child added by the exit call-back entered at once; it leaves with its parent.
  kids = children_;
  for (auto& c : kids) {
    if (c->parent_ == this && c->running_) c->exitTree();
  }
}

void Node::cleanup() {
  if (Director* d = Director::instanceIfAny()) {
    // Clears the services before onCleanup, so whatever that call-back registers is not removed by
    // this node's pass.
    d->actions().removeAll(this);
    d->scheduler().unscheduleAllFor(this);
    d->touches().removeListenersFor(this);
  }
  onCleanup();
  // Goes through the whole subtree, whether or not the nodes are running; the copy guards against
  // changes made meanwhile.
  std::vector<Ptr<Node>> kids = children_;
  for (auto& c : kids) c->cleanup();
}

// ---------------------------------------------------------------- actions

Ptr<Action> Node::runAction(Ptr<Action> action) {
  if (!action) return nullptr;
  // Starting an action asks for the director outright, while stopping and counting do nothing or
  // report none without one, so they can be called during shutdown.
  Director& d = Director::get();
  return d.actions().add(this, std::move(action), d.frameIndex());
}

void Node::stopAction(const Ptr<Action>& action) {
  if (!action) return;
  if (Director* d = Director::instanceIfAny()) d->actions().remove(this, action.get());
}

void Node::stopActionByTag(int tag) {
  if (Director* d = Director::instanceIfAny()) d->actions().removeByTag(this, tag);
}

void Node::stopAllActions() {
  if (Director* d = Director::instanceIfAny()) d->actions().removeAll(this);
}

Ptr<Action> Node::getActionByTag(int tag) const {
  Director* d = Director::instanceIfAny();
  return d ? d->actions().getByTag(this, tag) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  Director* d = Director::instanceIfAny();
  return d ? d->actions().count(this) : 0;
}

// ---------------------------------------------------------------- scheduling

void Node::schedule(std::string key, std::function<void(Seconds)> fn, Seconds interval,
                    unsigned repeat, Seconds delay) {
  // Timers are held under this node and the key, and the same pair is needed to cancel or query
  // them.
  Director::get().scheduler().scheduleFor(this, std::move(key), std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(std::string key, std::function<void(Seconds)> fn, Seconds delay) {
  // No interval and no repeats: the function runs a single time after the delay.
  Director::get().scheduler().scheduleFor(this, std::move(key), std::move(fn), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
  if (Director* d = Director::instanceIfAny()) d->scheduler().unscheduleFor(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  Director* d = Director::instanceIfAny();
  return d && d->scheduler().isScheduledFor(this, key);
}

void Node::scheduleUpdate(std::function<void(Seconds)> fn, int priority) {
  Director::get().scheduler().scheduleUpdateFor(this, std::move(fn), priority);
}

void Node::unscheduleUpdate() {
  if (Director* d = Director::instanceIfAny()) d->scheduler().unscheduleUpdateFor(this);
}

// ---------------------------------------------------------------- touch

void Node::addTouchListener(Ptr<TouchListenerOneByOne> l) {
  if (!l) return;
  // The listener is registered under this node, so cleanup and the destructor drop it along with
  // the others.
  Director::get().touches().addListener(this, std::move(l));
}

void Node::addTouchListener(Ptr<TouchListenerAllAtOnce> l) {
  if (!l) return;
  Director::get().touches().addListener(this, std::move(l));
}

void Node::removeTouchListeners() {
  if (Director* d = Director::instanceIfAny()) d->touches().removeListenersFor(this);
}

}  // namespace engine
