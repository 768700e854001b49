#pragma once
// The play scene: it holds the lists of the level in play that the field, the bag, the
// walker and the rules read and fill, and the idle-hint marker the rules tick moves.
#include <engine/scene/Scene.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/List.h"
#include "scenes/GameSceneLists.h"

class GameScene : public engine::Scene, public GameSceneLists {
 public:
  // The play scene, published as the registry's gameScene before anything is built on
  // it; leaving it stops the rules tick.
  static engine::Ptr<GameScene> create();

  // The idle-hint marker on its own layer, and whether it is marking a touchable now.
  engine::Ptr<engine::Node> FindLayer;
  engine::Ptr<engine::Node> _FindSprite;
  bool _FindSpriteVisible = false;

  // Copies of the cemetery switches and the Christmas gift triggers of the level in
  // play; the switch rules read and write only these, never the level record.
  List<JiguanInfo> SpecialControl;
  List<ChirsJiguanInfo> ChirsControl;

  void onExit() override;

 protected:
  void initScene();
};
