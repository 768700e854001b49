#pragma once
// The layers' answer to the blocks and the rules (FieldListener): each call goes to the
// field or overlay the registry names at the moment it comes, so a field or overlay
// built anew is the one that shows it. Every field installs it when it is made.
#include "GameUtils/FieldListener.h"

class FieldPresenter : public FieldListener {
 public:
  // Installs the one presenter as the field listener.
  static void install();

  engine::Ptr<LBlockNode> cloneSpecialBlock(int R, int C, const std::string& material) override;
  ChangeSpriteInfo cloneCrabSpecialSprite(int R, int C) override;
  ChangeSpriteInfo cloneOctopusSpecialSprite(int R, int C, bool isFilpX) override;
  std::optional<ChangeSpriteInfo> cloneEchinusSpecialSprite(int R, int C, int eatEndShapeType) override;
  void collisionStateChanged(bool isNoCollision) override;
  void routeFound(const std::vector<engine::Vec2>& route) override;
};
