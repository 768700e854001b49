// Presentation helpers of DirectorUtils: debug outlines of cell shapes and the cached
// light-ball animation.
#include <string>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/res/AnimationCache.h>
#include <engine/scene/DrawNode.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/RoadGrid.h"

namespace DirectorUtils {

namespace {
// Half transparent, so what lies under the outline can still be seen.
const engine::Color4F kFill{1, 0, 0, 0.5f};
const engine::Color4F kBorder{0, 0, 1, 1};

// The points must follow the edge of the shape in order, as they are joined one after another; a
// full cell listed corner to opposite corner would cross itself.
void outline(engine::DrawNode& node, std::vector<engine::Vec2> points) {
  node.drawPolygon(points, kFill, 1, kBorder);
}
}  // namespace

void drawFullLattice(engine::DrawNode& node, engine::Vec2 p) {
  const float h = HALF_GRIDWIDTH;
  outline(node, {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}});
}

// Same corners as getSemiLatticeLeftUpVertexPoint, with the right angle at the bottom left.
void drawSemiLatticeLeftUp(engine::DrawNode& node, engine::Vec2 p) {
  const float h = HALF_GRIDWIDTH;
  outline(node, {{p.x - h, p.y + h}, {p.x - h, p.y - h}, {p.x + h, p.y - h}});
}

void drawSemiLatticeLeftDown(engine::DrawNode& node, engine::Vec2 p) {
  const float h = HALF_GRIDWIDTH;
  outline(node, {{p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x - h, p.y - h}});
}

// Right angle at the bottom right; together with drawSemiLatticeLeftDown around the same centre it
// fills the whole cell.
void drawSemiLatticeRightUp(engine::DrawNode& node, engine::Vec2 p) {
  const float h = HALF_GRIDWIDTH;
  outline(node, {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}});
}

void drawSemiLatticeRightDown(engine::DrawNode& node, engine::Vec2 p) {
  const float h = HALF_GRIDWIDTH;
  outline(node, {{p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}});
}

engine::Ptr<engine::Action> GameAnimate(std::string_view type, bool restoreFirstFrame, bool forever,
                                        engine::Seconds delayPerUnit) {
  // Start-up caches every sheet's animation as "<sheet>_animate".
  const std::string name = std::string(type) + "_animate";
  // The animation must already be cached under this name, because the result is used at once. It
  // is the shared object and not a copy: a call with delay 0.1 followed by one with 0.05 leaves
  // the cached animation at 0.05.
  engine::Ptr<engine::Animation> animation = engine::AnimationCache::get().getAnimation(name);
  animation->setDelayPerUnit(delayPerUnit);
  animation->setRestoreOriginalFrame(restoreFirstFrame);
  engine::Ptr<engine::Action> animate = engine::Animate::create(animation);
  if (forever) return engine::RepeatForever::create(animate);
  return animate;
}

}  // namespace DirectorUtils
