/*
 * Hands each creature block to the act or redraw of its own class. The material picks the branch
 * and the cast confirms the class, so a block that has the material but not the class does nothing
 * and counts as not having acted.
 */
#include "GameBlock/SeaCreatures.h"

#include <memory>

#include "GameBlock/LCrabBlock.h"
#include "GameBlock/LEchinusBlock.h"
#include "GameBlock/LOctopusBlock.h"
#include "GameUtils/GameGlobals.h"

namespace SeaCreatures {

bool isSeaCreature(const LBlockNode& block) {
  return block.material == "crab" || block.material == "octopus" || block.material == "echinus";
}

bool act(const engine::Ptr<LBlockNode>& block) {
  if (!block) return false;
  if (block->material == "crab") {
    if (auto crab = std::dynamic_pointer_cast<LCrabBlock>(block)) return crab->crabBlockLift();
  } else if (block->material == "octopus") {
    if (auto octopus = std::dynamic_pointer_cast<LOctopusBlock>(block)) return octopus->checkBothPartiesGetCaught();
  } else if (block->material == "echinus") {
    if (auto urchin = std::dynamic_pointer_cast<LEchinusBlock>(block)) return urchin->searchEatBlock();
  }
  return false;
}

bool actFirst() {
  const auto& blocks = registry().RoadBlockTable;
  // Empty entries are skipped. The local pointer keeps the block alive while it acts, and
  // returning straight after an act means the walk never goes on over a list that the act has
  // changed.
  for (int i = blocks.first(); i <= blocks.last(); ++i) {
    // An act can take blocks off the list (an urchin eats), so each entry is read anew.
    engine::Ptr<LBlockNode> block = registry().RoadBlockTable.get(i);
    if (block && act(block)) return true;
  }
  return false;
}

// Unlike act, this gives no result; each creature decides from its own saved state whether there
// is anything to draw.
void redraw(const engine::Ptr<LBlockNode>& block) {
  if (!block) return;
  if (block->material == "crab") {
    if (auto crab = std::dynamic_pointer_cast<LCrabBlock>(block)) crab->backCrabBlockLift();
  } else if (block->material == "octopus") {
    if (auto octopus = std::dynamic_pointer_cast<LOctopusBlock>(block)) octopus->backCheckBothPartiesGetCaught();
  } else if (block->material == "echinus") {
    if (auto urchin = std::dynamic_pointer_cast<LEchinusBlock>(block)) urchin->backGenerationBlock();
  }
}

}  // namespace SeaCreatures
