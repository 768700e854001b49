#include "GameBlock/LEchinusBlock.h"

#include <memory>

engine::Ptr<LEchinusBlock> LEchinusBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LEchinusBlock>();
  block->initWithRecord(data);
  return block;
}
