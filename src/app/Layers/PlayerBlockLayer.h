#pragma once
// The field of the level in play: the layer that holds the terrain cells and every block
// on the field. It builds the terrain, keeps the block in hand and its mirror twin, tells
// the rules to settle the level's start blocks, removes the exploding apple, finds the
// levers among its children and shows the bodies of the sea creatures that acted.
#include <optional>
#include <string>

#include <engine/scene/Layer.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/RoadGrid.h"

class LBlockNode;
class GameLever;

class PlayerBlockLayer : public engine::Layer {
 public:
  // A field with a terrain cell block for every record of the grid that is no lever
  // placeholder; each block registers itself in the registry's RoadGridTable. Installs
  // the field presenter, through which the blocks and the rules reach the field.
  static engine::Ptr<PlayerBlockLayer> create(const RoadGrid& grid);

  // The block in hand, or nothing.
  engine::Ptr<LBlockNode> touchNode;
  // The mirror twin of the block in hand, or nothing.
  engine::Ptr<LBlockNode> moveMirrorBlock;

  // True while the level's start blocks wait to be settled by the rules tick.
  bool startHavaBlock = false;
  // When start blocks were laid, the rules tick is told to settle them first (touch
  // off, waiting on); the flag is cleared. Nothing otherwise.
  void triggerOtherBlock();
  // Stops and removes the field's exploding apple (the child tagged BoomAppleTag), if
  // there is one.
  void removeAnnex();

  // The lever of a device key (the child tagged LeverTag + key), or nothing.
  engine::Ptr<GameLever> getLever(int key) const;

  // ---- the bodies of the sea creatures that have acted (PlayerBlockLayerCreatures.cpp) ----
  // An invisible stone square of the creature's class ("crab", "octopus", "echinus") in
  // cell (R, C), its act already done, so it never acts: it joins RoadBlockTable, is
  // written into the grid and gets its support mark. It never displaces a block: when
  // the cell holds one, nothing is made and the answer is null.
  engine::Ptr<LBlockNode> cloneSpecialBlock(int R, int C, const std::string& material);
  // The crab's lift, played once over its cell and the one above.
  ChangeSpriteInfo cloneCrabSpecialSprite(int R, int C);
  // The octopus stretching to its right, or to its left (flipped) when isFilpX is set.
  ChangeSpriteInfo cloneOctopusSpecialSprite(int R, int C, bool isFilpX);
  // The sea urchin growing into an end shape (eatEndShapeTypeEnum); nothing for any other
  // value.
  std::optional<ChangeSpriteInfo> cloneEchinusSpecialSprite(int R, int C, int eatEndShapeType);

 protected:
  void initLayer(const RoadGrid& grid);
};
