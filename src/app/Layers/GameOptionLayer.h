#pragma once
// The HUD of the play scene (the registry's oplayer, z 101): one row of picture counters
// along the top-left edge, rebuilt at every level start in the form of its scene (blocks
// found against the level's total, the Christmas row with the blocks carried in the bag,
// or the cemetery's energy), each followed by the spirits against the next multiple of
// five. It grants the spirits of a perfect pass, keeps what the note pillars charged so
// that a cancel or an undo can give it back, shows the spirit introduction when the
// spirit icon is tapped, and owns the pause button and its menu. No text is drawn:
// every digit, slash and sign is a picture.
//
// Node names, for whoever drives the HUD by touch: the row "hudRow" with its button
// "rowButton" and spirit icon "spiritIcon", the pause button "pauseButton"; on the pause
// menu ("pauseMenu") "resumeButton", "musicButton", "homeButton" and "bookButton".
#include <string>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

#include "GameUtils/List.h"

namespace engine {
class MenuItemImage;
class Sprite;
}  // namespace engine

class GameOptionLayer : public engine::Layer {
 public:
  // The material of the blocks the note pillars sell, whose price the energy history
  // holds.
  static constexpr const char* kBoughtMaterial = "guodong";

  // The three forms of the row.
  enum class RowKind { None, Found, Christmas, Energy };

  // The layer with an empty energy history and no row, its pause button and the
  // introduction listener.
  static engine::Ptr<GameOptionLayer> create();

  // ---- the row ----
  engine::Ptr<engine::Layer> _UILayer;
  // The row's hidden anchor, carrying the row's icon picture; found blocks fly to it.
  engine::Ptr<engine::Sprite> blocknum;
  // Tens and units of the first counter: blocks found, or energy left in the cemetery.
  engine::Ptr<engine::Sprite> blocknum_1;
  engine::Ptr<engine::Sprite> blocknum_2;
  int blockshiwei = 0;
  int blockgewei = 0;
  // The level's total of blocks to find (ordinary and Christmas rows); -1 until the
  // first row is built, so that nothing counts as all found before a level starts.
  int _maxblocknum = -1;
  // Blocks already in the bag when a Christmas level starts.
  int _addNum = 0;
  // Energy at the start of a cemetery level.
  int _powMax = 0;
  engine::Ptr<engine::Sprite> jinglingsprite;
  engine::Ptr<engine::Sprite> jinglingshiweisprite;
  engine::Ptr<engine::Sprite> jinglinggeweisprite;
  engine::Ptr<engine::Sprite> jinglingshiweisprite_2;
  engine::Ptr<engine::Sprite> jinglinggeweisprite_2;
  // The energy amounts spent, newest last.
  List<int> _PowerTable;
  // The spirit introduction shown by a tap on the spirit icon.
  engine::Ptr<engine::Sprite> genieSp;

  // ---- the pause button and menu ----
  engine::Ptr<engine::MenuItemImage> button_right;
  // The music switch of the menu opened last.
  engine::Ptr<engine::MenuItemImage> button_right_2;
  // The menu layer while it is open.
  engine::Ptr<engine::Layer> pauseLayer;

  // The kind of the row shown now.
  RowKind rowKind() const { return rowKind_; }
  // The row's pictures after the anchor, left to right, as laid.
  const std::vector<engine::Ptr<engine::Sprite>>& rowPictures() const { return rowPictures_; }

  // ---- the rows, built at the level start ----
  // Scenes 1 to 7: found / total, spirits.
  void initUI();
  // Scene 500: found / total + carried, spirits.
  void initChirsUI();
  // Scene 1000: energy left / energy at the start, spirits.
  void initSpecialUI();
  // Redraws the Christmas row's found count, total and carried count from blockshiwei,
  // blockgewei, _maxblocknum and _addNum; nothing while another row is shown.
  void refreshChirsUI();

  // A found block joined the bag: the found count rises by one, carrying into the tens,
  // and both digits pulse.
  void addTheBlockNum();
  // Every block of the level has been found: the found count equals the total.
  bool JudgeTheBlockNum() const;

  // The spirit of a perfect pass of the stored level, once per level: one, or two in
  // level 7-5 once its caged light ball has been freed. True when the new count is a
  // positive multiple of five (a costume change is due).
  bool addJingLingnum();
  // The cemetery's five spirits, once: true when granted (a costume change is always
  // due then), false when already granted or outside the cemetery.
  bool addSpecialJingLingnum();
  // Redraws the spirit count and target from the stored "jinglingNum".
  void refreshTheJingLingNumStr();

  // ---- the cemetery's energy ----
  // A note pillar charged this much for the block now in hand.
  void pushTheLastPower(int power);
  // Gives the last amount charged back to the stored "energyNum" (flushed) and redraws
  // the energy; nothing when nothing is left to give back.
  void returnThePower();
  // Redraws the energy left from the stored "energyNum"; nothing while the cemetery row
  // is not built.
  void refreshTheSpecialUI();

  // The HUD keeps no other state of a level or a costume: these change nothing.
  void resetTheLayer() {}
  void refreshTheGamePlayerChange() {}

  // ---- the spirit introduction ----
  void showIntroductionInfo();
  void hideIntroductionInfo();

  // ---- the pause menu ----
  // Builds and shows one pause menu over the play scene.
  void openThePauseLayer();

  // The spirit target of a count: the next multiple of five strictly above it.
  static int spiritTarget(int spirits);

 protected:
  // The pause button.
  void initLayer();
  void addIntroductionTouch();

 private:
  // Removes the row and starts an empty one with its anchor and button from the icon
  // picture; the cemetery's button only clicks.
  void beginRow(RowKind kind, const std::string& icon, const std::string& pressedIcon);
  // Lays a picture right of the last one, `gap` pixels off, centred on the anchor's y.
  engine::Ptr<engine::Sprite> addToRow(const std::string& picture, float gap);
  // Lays the spirit icon, count, slash and target.
  void addSpiritPart();
  // Redraws the found count.
  void showFoundCount();
  // The pause menu's buttons.
  void resumeGame();
  void switchMusic();
  void goHome();
  void openBookFromMenu();

  RowKind rowKind_ = RowKind::None;
  std::vector<engine::Ptr<engine::Sprite>> rowPictures_;
  // The Christmas row's total and carried digits.
  engine::Ptr<engine::Sprite> totalTens_, totalUnits_;
  std::vector<engine::Ptr<engine::Sprite>> carriedDigits_;
  bool leaving_ = false;
};
