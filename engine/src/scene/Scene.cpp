/*
 * Creates a scene as large as the director's visible area, centre-anchored but positioned without
 * regard to the anchor.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::get().getVisibleSize());
}

}  // namespace engine
