#include "GameBlock/LCrabBlock.h"

#include <memory>

engine::Ptr<LCrabBlock> LCrabBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LCrabBlock>();
  block->initWithRecord(data);
  return block;
}
