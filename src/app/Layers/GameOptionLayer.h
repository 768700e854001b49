#pragma once
// The HUD and pause menu of the play scene (the registry's oplayer), with the energy
// history of the cemetery scene: what a note pillar spent, newest last, which the undo
// button gives back.
#include <vector>

#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
}

class GameOptionLayer : public engine::Layer {
 public:
  static engine::Ptr<GameOptionLayer> create();

  // The energy amounts spent, newest last.
  std::vector<int> _PowerTable;
  // The two energy digits of the cemetery row (tens, units), once the row is built.
  engine::Ptr<engine::Sprite> _powerTens;
  engine::Ptr<engine::Sprite> _powerUnits;

  // Gives the last amount spent back to the stored "energyNum" (flushed) and redraws
  // the digits; nothing when nothing was spent.
  void returnThePower();
  // Redraws the energy digits ("qianShine_%d.png") from the stored "energyNum"; nothing
  // while the cemetery row is not built.
  void refreshTheSpecialUI();

  // The row's count of blocks found (tens, units) and the level's total of blocks to
  // find; the total is -1 while no row is built for the level, so nothing is all found.
  int blockshiwei = 0;
  int blockgewei = 0;
  int _maxblocknum = -1;
  // Every block of the level has been found: the found count equals the total.
  bool JudgeTheBlockNum() const { return blockshiwei * 10 + blockgewei == _maxblocknum; }

 protected:
  void initLayer();
};
