// The block factory of DirectorUtils and the block-data record builders.
#include <memory>
#include <utility>

#include "GameBlock/LBigTriangle.h"
#include "GameBlock/LCrabBlock.h"
#include "GameBlock/LEchinusBlock.h"
#include "GameBlock/LOctopusBlock.h"
#include "GameBlock/LParallelogram.h"
#include "GameBlock/LSmallTriangle.h"
#include "GameBlock/LSquare.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/Manager.h"

namespace DirectorUtils {

engine::Ptr<LBlockNode> getGameBlock(const GameDataTable& data) {
  // A record without a shape is turned away first, because the switch reads the value without
  // asking again.
  if (!data.BlockType) return nullptr;
  switch (*data.BlockType) {
    case BlockTypeEnum::Block_Parallelogram: return LParallelogram::create(data);
    case BlockTypeEnum::Block_Square: {
      // Only squares become sea creatures.
      const std::string word = data.material.value_or("");
      // The words must match exactly; a missing material or any other word gives a plain square.
      if (word == "crab") return LCrabBlock::create(data);
      if (word == "octopus") return LOctopusBlock::create(data);
      if (word == "echinus") return LEchinusBlock::create(data);
      return LSquare::create(data);
    }
    case BlockTypeEnum::Block_Big_Triangle: return LBigTriangle::create(data);
    case BlockTypeEnum::Block_Small_Triangle: return LSmallTriangle::create(data);
    default: return nullptr;
  }
}

engine::Ptr<LBlockNode> makeGameBlock(const GameDataTable& data) {
  engine::Ptr<LBlockNode> block = getGameBlock(data);
  // The cast also yields null for a null block, so an unknown shape passes through to the caller
  // as null.
  if (auto para = std::dynamic_pointer_cast<LParallelogram>(block)) {
    const bool flip = data.isFlip.value_or(false);
    // The picture is set either way, but changeFlip runs only for a flipped record. A record
    // without isFlip counts as not flipped.
    para->setFlippedY(flip);
    if (flip) para->changeFlip();
  }
  return block;
}

}  // namespace DirectorUtils

namespace {
std::function<void()>& firstCloudTip() {
  static std::function<void()> tip;
  return tip;
}

// Starts from a copy of the shape's GameSample row, so the table itself stays unchanged, then lays
// the source's own fields over it. A type without a row keeps only those fields and gets no
// picture name.
GameDataTable buildRecord(const TouchBlockFields& src) {
  GameDataTable record;
  auto row = GameSample.find(src.TouchBlockType);
  if (row != GameSample.end()) record = row->second;
  record.material = src.Touchcaizhi;
  // The source's mass or none: the row's default mass never survives.
  record.BlockMassType = src.BlockMassType;
  record.isFlip = src.isFlip;
  record.blockIndex = src.BlockData;
  record.CluesIndex = src.CluesIndex;
  if (row != GameSample.end())
    record.blockPicName = getBlockShapeWord(src.TouchBlockType) + "_" + src.Touchcaizhi + ".png";
  return record;
}
}  // namespace

void setFirstCloudTip(std::function<void()> tip) { firstCloudTip() = std::move(tip); }

GameDataTable BlockDataTransferFromNode(const engine::Node& node) {
  const TouchBlockFields* src = node.extra<TouchBlockFields>();
  if (!src) return {};
  GameDataTable record = buildRecord(*src);
  // Called for every cloud record made from a node, after the record is built; nothing here limits
  // it to one showing. Records made by BlockDataTransferFromData do not call it.
  if (src->Touchcaizhi == "cloud" && firstCloudTip()) firstCloudTip()();
  return record;
}

GameDataTable BlockDataTransferFromData(const TouchBlockFields& data) { return buildRecord(data); }
