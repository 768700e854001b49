#include "GameBlock/LOctopusBlock.h"

#include <memory>

engine::Ptr<LOctopusBlock> LOctopusBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LOctopusBlock>();
  block->initWithRecord(data);
  return block;
}
