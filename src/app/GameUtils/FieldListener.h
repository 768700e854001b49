#pragma once
// What the blocks and the rules object tell the layers that show the field: the cells
// and the bodies of the sea creatures that have acted, the confirmation state of the
// block in hand and the route the road check found. The blocks and the rules know only
// this interface; the layers install the one listener that answers it, so no rule and
// no block depends on a layer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/GameDataTable.h"

class LBlockNode;

class FieldListener {
 public:
  virtual ~FieldListener() = default;

  // ---- the sea creatures that have acted ----
  // An invisible stone square of the creature's class ("crab", "octopus", "echinus") in
  // cell (R, C), its act already done; null when the cell holds a block.
  virtual engine::Ptr<LBlockNode> cloneSpecialBlock(int R, int C, const std::string& material) = 0;
  // The crab's lift over its cell and the one above.
  virtual ChangeSpriteInfo cloneCrabSpecialSprite(int R, int C) = 0;
  // The octopus stretching to its right, or to its left when isFilpX is set.
  virtual ChangeSpriteInfo cloneOctopusSpecialSprite(int R, int C, bool isFilpX) = 0;
  // The sea urchin growing into an end shape; nothing for a value that is none.
  virtual std::optional<ChangeSpriteInfo> cloneEchinusSpecialSprite(int R, int C, int eatEndShapeType) = 0;

  // ---- the rules' overlays ----
  // The block in hand may (true) or may not be dropped where it stands; told on changes.
  virtual void collisionStateChanged(bool isNoCollision) = 0;
  // The road check found this route; its end point is added after the call.
  virtual void routeFound(const std::vector<engine::Vec2>& route) = 0;
};

// Installs the listener in place of any earlier one.
void setFieldListener(std::shared_ptr<FieldListener> listener);
// The installed listener, or null while none is installed.
FieldListener* fieldListener();
// The listener while a level's field is in play (the registry names one), else null:
// what the creatures ask for needs a field to show it on.
FieldListener* fieldInPlay();
