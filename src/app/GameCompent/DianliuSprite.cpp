#include "GameCompent/DianliuSprite.h"

#include <memory>

engine::Ptr<DianliuSprite> DianliuSprite::create(const engine::Node& at) {
  auto node = std::make_shared<DianliuSprite>();
  const engine::Rect box = at.getBoundingBox();
  node->setPosition(box.origin.x, box.origin.y + box.size.height);
  return node;
}
