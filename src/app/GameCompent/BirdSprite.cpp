#include "GameCompent/BirdSprite.h"

#include <memory>

engine::Ptr<BirdSprite> BirdSprite::create(int index, const TouchInfo& record) {
  auto node = std::make_shared<BirdSprite>();
  node->index = index;
  node->record = record;
  node->setExtra(std::make_shared<TouchInfo>(record));
  return node;
}
