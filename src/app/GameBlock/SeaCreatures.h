#pragma once
// The sea creatures as the rules and the undo meet them: one act per rules step, tried
// in the order the blocks joined the field, and the redrawing of acted creatures after
// a rebuild. Creatures are recognised by their material ("crab", "octopus", "echinus").
#include <engine/base/Types.h>

class LBlockNode;

namespace SeaCreatures {

// True for a block of a creature's material, fillers included.
bool isSeaCreature(const LBlockNode& block);
// The block's act when it is a creature: true when it acted now.
bool act(const engine::Ptr<LBlockNode>& block);
// The blocks of RoadBlockTable from first to last; the first creature that acts ends the
// walk, so at most one acts. True when one acted.
bool actFirst();
// After an undo rebuilt the block: a creature whose act was part of the saved state is
// hidden again and its animation plays again from the first frame.
void redraw(const engine::Ptr<LBlockNode>& block);

}  // namespace SeaCreatures
