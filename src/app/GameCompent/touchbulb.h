#pragma once
// The seven-lamp toggle of levels 4-4 (light bulbs) and 7-1 (rune steles): a tap on a
// lamp switches it and its two neighbours between lit and dark. The row starts with the
// odd lamps lit; once all seven are lit the puzzle pays out the level's seven touchables:
// in 4-4 they fly out of the lamps into the bag, in 7-1 the steles sink and seven reward
// bubbles carrying them rise. In any other level it makes no lamps.
#include <memory>
#include <string>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameData/GameDataTable.h"

namespace engine {
struct Touch;
}

class touchbulb : public engine::Layer {
 public:
  class Bulb : public engine::Sprite {
   public:
    bool spriteState = false;  // lit
  };

  static engine::Ptr<touchbulb> create();

  // The lamps 1 to 7 (index 0 is lamp 1).
  std::vector<engine::Ptr<Bulb>> spriteList;
  // Lamps lit.
  int brightNum = 4;
  // The lamp (1 to 7) on which the current touch began; 0 for none.
  int Id = 0;
  // The payout has run.
  bool paidOut = false;
  // The 1-s check that stops the sinking steles of 7-1; 0 while none runs.
  engine::TimerId steleCheck = 0;

  // Judges a touch that has ended: a touch that began and ends on one lamp switches it
  // and its neighbours.
  void setPlay(const engine::Touch& touch);
  // Switches the neighbours of lamp n.
  void changestatus(int n);
  // Switches lamp n + offset.
  void nearbyBulb(int n, int offset);
  // Pays out once all seven lamps are lit.
  void true_or_false_perfectpass();
  // The payout of 4-4: the seven blocks fly out of the seven lamps.
  void block_and_sprite_fly();
  // The payout of 7-1: the steles sink and the reward bubbles rise.
  void bubble();

  // The reward sparkle: from `from`'s position raised by a third of its height, in
  // `layer`, to the HUD's block counter in 1.2 s, where it sets off the bag button.
  static void sprite_fly(engine::Node& layer, const engine::Node& from);
  // The bag button's opening frames, cutting short any it runs.
  static void playBagButton();
  // The block's flight from lamp `from` into the bag button; the entry joins the bag on
  // arrival.
  void block_fly(const std::string& blockPic, const engine::Node& from, const std::string& glowPic, bool flip,
                 std::shared_ptr<GameDataTable> entry);

  void onExit() override;

 private:
  void initlayer();
  void addtouch();
  void switchBulb(int n);
  void checkSteles();
};
