#include "GameCompent/Balloon.h"

#include <memory>

engine::Ptr<Balloon> Balloon::create(int index, const TouchInfo& record) {
  auto node = std::make_shared<Balloon>();
  node->index = index;
  node->record = record;
  node->setExtra(std::make_shared<TouchInfo>(record));
  return node;
}
