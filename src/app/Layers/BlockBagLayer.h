#pragma once
// The block bag: the panel of found blocks at the bottom of the play screen, with its
// opening and closing, its menu (the undo button), its tip pictures, the record of the
// entry in hand and of the entries confirmed on the field, and the dimming mask shown
// while a block is in hand.
#include <optional>

#include <engine/input/Menu.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/List.h"

class BlockBagLayer : public engine::Layer {
 public:
  static engine::Ptr<BlockBagLayer> create();

  // True while the bag panel is open or opening.
  bool _isOpen = false;
  // The panel that slides up and down.
  engine::Ptr<engine::Node> _spritebg;
  // The panel's menu with its undo button (the item named "undoButton").
  engine::Ptr<engine::Menu> menu;
  // The panel's hint picture "block_tip.png", and the level's bag hint picture.
  engine::Ptr<engine::Sprite> tipsprite;
  engine::Ptr<engine::Sprite> _tishiSprite;

  // The index of the bag entry now in hand; none while no entry is in hand.
  std::optional<int> _indexBlock;
  // The indices of the entries confirmed on the field, oldest first.
  List<int> _lastControlTable;

  // The bag is open: the panel is placed one panel height below its place and slides up
  // in 0.3 s, then its menu and (outside scene 500) its tip show.
  void openTheBag();
  // Stops the panel's moves; outside level 1-1 (where the bag stays open) the bag is
  // no longer open and its panel slides down by its height in 0.3 s, then hides with
  // its menu and (outside scene 500) its tips.
  void closeTheBag();
  // The entry in hand is free to be taken again; nothing when no entry is in hand.
  void returnTheBlock();
  // The entry confirmed last is given back to the bag; nothing when none was confirmed.
  void returnLastBlock();
  // The dimming mask of the block in hand: the first call lays "SceneMask.png" over the
  // screen's centre in the play scene, shown; every later call toggles it.
  void MohuLayerManager();
  // The mask, or nothing before the first call.
  engine::Ptr<engine::Sprite> mohuLayer() const { return mohu_.lock(); }

 protected:
  void initBag();

 private:
  engine::WeakPtr<engine::Sprite> mohu_;
};
