#pragma once
// The block bag: every block found in the level in play, in arrival order, shown on a
// panel that slides up from the bottom of the play screen. A tap on an entry's picture
// takes that entry into the hand; the panel's undo button gives back the entry dropped
// last, its reset button gives back every entry. While a block is in hand a dimming
// mask darkens the far landscape.
//
// Node names, for whoever drives the panel by touch: the panel "bagPanel", the strip
// "bagStrip", the menu "bagMenu" with "undoButton" and "resetButton", the mask
// "sceneMask".
#include <map>
#include <memory>
#include <optional>

#include <engine/input/Menu.h>
#include <engine/scene/ClippingNode.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/List.h"

class LBlockNode;

class BlockBagLayer : public engine::Layer {
 public:
  static engine::Ptr<BlockBagLayer> create();

  // The entries of this level in arrival order (in the Christmas scene also those kept
  // from its earlier levels); each is the very record the bag was given. Entries are
  // appended or removed by identity only, so an entry's index is its position from 0.
  List<std::shared_ptr<GameDataTable>> _BlockData;
  // Entry index -> its strip picture. A picture's visibility flag of the bag is kept in
  // inBag_: true while the entry is in the bag, false from its take until it is given back.
  std::map<int, engine::Ptr<engine::Sprite>> BagTable;

  // True while the bag panel is open or opening.
  bool _isOpen = false;
  // The summed widths of the pictures of the entries in the bag.
  float _zongchang = 0;

  // The panel that slides, its strip area, frame, clip and scrolling strip.
  engine::Ptr<engine::Layer> alllayer;
  engine::Ptr<engine::Sprite> _spritebg;
  engine::Ptr<engine::Sprite> _bagbg;
  engine::Ptr<engine::ClippingNode> _ClipNode;
  engine::Ptr<engine::Layer> _BlockLayer;
  // The panel's menu with its undo and reset buttons.
  engine::Ptr<engine::Menu> menu;
  engine::Ptr<engine::MenuItemImage> button_return;
  engine::Ptr<engine::MenuItemImage> button_reset;
  // The bag tip "block_tip.png", and the level's tip, made when first needed.
  engine::Ptr<engine::Sprite> tipsprite;
  engine::Ptr<engine::Sprite> _tishiSprite;

  // The index of the entry taken last; none at creation and after a level's end.
  std::optional<int> _indexBlock;
  // The indices of the entries confirmed on the field, oldest first.
  List<int> _lastControlTable;

  // ---- entries ----
  // A found block joins the bag: its material's first-found flag "is<material>" is
  // stored, the HUD counts it, it counts towards its clue (not in scenes 500 and 1000),
  // the last hidden block of levels 1-2 and 1-3 starts the road hint, the strip is laid
  // again and the block's number leaves the list of blocks still to find.
  void addBagList(std::shared_ptr<GameDataTable> data);
  // Takes the entry whose picture lies under a point of the strip into the hand; false
  // when no entry in the bag is there or a block is in hand already.
  bool isTouchRect(engine::Vec2 location);
  // The entries used: those whose picture is marked taken (in hand or on the field).
  int getUseBlockNum() const;
  // Whether an entry is in the bag (its picture marked in the bag).
  bool isInBag(int index) const;

  // ---- the panel ----
  // The panel jumps below the screen and slides up in 0.3 s; then its menu and tips show
  // and the strip is laid again.
  void openTheBag();
  // Outside level 1-1 (where the bag stays as it is) the panel slides down in 0.3 s and
  // hides with its menu and tips. A running slide always stops.
  void closeTheBag();
  // Scrolls the strip to its start, shows or hides the level tip, makes the missing
  // pictures and lays the pictures of the entries in the bag edge to edge.
  void refreshTheNewBag();
  // The dimming mask of the block in hand: made (and shown) at the first call, shown or
  // hidden by turns at every later one.
  void MohuLayerManager();
  engine::Ptr<engine::Sprite> mohuLayer() const { return mohu_.lock(); }

  // ---- giving entries back ----
  // The entry in hand goes back to the bag (shown at the next laying of the strip).
  void returnTheBlock();
  // The entry dropped last goes back to the bag in its arrival place.
  void returnLastBlock();
  // Every entry goes back to the bag with a new picture; the undo stack empties.
  void refreshAllSprite();
  // The level's end outside the Christmas scene: the bag empties.
  void resetAllData();
  // The level's end in the Christmas scene: the entries still in the bag stay, from
  // index 0; those dropped on the field leave.
  void reCreateTheBlockData();

  // The panel's buttons, as their menu items run them.
  void pressUndo();
  void pressReset();

  // The strip's scroll offset (x; y stays 0).
  float stripOffset() const;

 protected:
  void initBag();
  void addStripTouch();

 private:
  void discardAllPictures();
  // The block of an entry, its picture name made again from its shape and material;
  // null for an entry of no known shape.
  engine::Ptr<LBlockNode> makeHandBlock(int index);
  void takeIntoHand(const engine::Ptr<LBlockNode>& block);

  std::map<int, bool> inBag_;
  engine::WeakPtr<engine::Sprite> mohu_;
  float lastX_ = 0;
  bool dragged_ = false;
};

// The number of keys of a map, 0 for none.
template <class Map>
int getTableNum(const Map* table) {
  return table ? static_cast<int>(table->size()) : 0;
}
