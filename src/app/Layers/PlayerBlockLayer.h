#pragma once
// The field of the level in play: the layer that holds the terrain cells and every block
// on the field. It builds the terrain, keeps the block in hand and its mirror twin, tells
// the rules to settle the level's start blocks, removes the exploding apple, finds the
// levers among its children and shows the bodies of the sea creatures that acted; a
// field is built in its place with the devices and special cells of a record.
#include <map>
#include <optional>
#include <string>

#include <engine/scene/Layer.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/List.h"
#include "GameUtils/RoadGrid.h"

class LBlockNode;
class GameLever;
class GameSpring;
struct LevelRecord;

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

  // The tappable sprites that reactions spawned in the scenery; they live outside the
  // field and are carried over to a field built in its place.
  List<engine::Ptr<engine::Node>> zengjiaTable;

  // ---- a field built in place of this one (the level reset and the undo) ----
  // Stops and removes this field's apple, takes this field off its parent and makes a
  // new field in its place: RoadGridTable becomes a fresh copy of the terrain, the new
  // field lays its terrain cells, is published as the registry's playerBlock, added to
  // this field's parent (the play scene when this field has none) at PlayerBlockZOrder
  // with PlayerBlockLayerTag, gets the still water of scene 2 and this field's
  // zengjiaTable. Devices, special cells and blocks are the caller's to lay.
  engine::Ptr<PlayerBlockLayer> replaceWithNewField(const GridInfoMap& terrain);
  // Lays the devices of a list of device records (run-time copies from an undo snapshot,
  // or a level's entries): RoadOtherBlockTable is refilled from key 1 in key order, one
  // record per spring column and per vine cell, the lever trays and the spring, vine and
  // rescue-vine cells are written into RoadGridTable with their cell blocks on this field,
  // and each device gets its picture or layer. Run-time lists start empty; an entry of an
  // unknown kind makes nothing.
  void createotherRoadGrid(const RoadOtherBlockMap& records);
  // Writes each special cell into RoadGridTable, makes its cell block on this field and
  // stores the block in SpecialBlockTable from key 1 (entries past the new cells go).
  void createSpecialRoadBlock(const GridInfoMap& cells);

  // The first build of a level from its record, the field added to `screen` (the play
  // scene when null) at z `z` (-1 in a walking strip's screen) with PlayerBlockLayerTag
  // and published as playerBlock:
  // RoadGridTable becomes a copy of the terrain, then the devices, the start blocks (laid
  // bottom-up, handed to the rules tick by triggerOtherBlock at the level start), the
  // special cells, the switch and gift-trigger copies and the still water.
  static engine::Ptr<PlayerBlockLayer> buildLevelField(const LevelRecord& level, engine::Node* screen,
                                                        engine::ZOrder z = -1);
  // Lays the start blocks of a record, each column bottom-up, and marks that they must
  // settle first (startHavaBlock).
  void createRoadOtherBlock(const std::map<int, std::map<int, StartBlockInfo>>& blocks);
  // Copies of the cemetery switches of kinds 1 to 5 onto the play scene's SpecialControl.
  void createSpecialRoadGrid(const std::map<int, JiguanInfo>& switches);
  // Copies of the Christmas gift triggers onto the play scene's ChirsControl.
  void createChirsRoadGrid(const std::map<int, ChirsJiguanInfo>& triggers);
  // The level reset: a new field from the stored level's record at z 20 in this field's
  // parent, with fresh devices, start blocks (settled at once) and special cells, this
  // field's zengjiaTable, the still water and a restarted apple; this field goes. Without
  // a record for the stored level nothing changes (logged). The new field, or null.
  engine::Ptr<PlayerBlockLayer> resetSelfLayer();

  // Running number of the spring pictures' tags (SpringTag + 2, + 3, ... on each field).
  int springTag = 1;
  // Lays the devices of a level's own entries.
  void createotherRoadGrid(const std::map<int, otherBlockInfo>& entries);
  // The spring picture of a column with its top row, tagged SpringTag + the next number.
  engine::Ptr<GameSpring> createSpring(int r, int c);
  // ---- a found block on its way into the bag (PlayerBlockLayerFlight.cpp) ----
  // A find: the sparkle and the picture flight start together from `location` (a point
  // of the play scene). The record joins the bag when the sparkle reaches the HUD's block
  // counter after 1.2 s; the picture is flipped when `isflip` is set (the record keeps
  // its own isFlip). Every touch is swallowed for the 1.75 s of the picture's flight.
  void flyFoundBlock(const GameDataTable& data, engine::Vec2 location, bool isflip);
  // The same for a touchable's record (a scenery node's copy or a catalogue record): the
  // block-data record is built from its block fields, and a cloud opens the first-cloud tip.
  void flyFoundBlock(const TouchBlockFields& record, engine::Vec2 location);
  // The sparkle: it flies to the HUD's block counter in 1.2 s and there hands the record
  // to the bag; the tide takes its step at once.
  void createMoveJingLingFly(const GameDataTable& data, engine::Vec2 location);
  // The picture flight into the bag button (BlockActionSprite), on the landscape
  // container at z 100; the idle hint starts again.
  void createBlockActionToBag(const std::string& blockPicName, engine::Vec2 location, bool isflip = false);

  // The lever of a device key (the child tagged LeverTag + key), or nothing.
  engine::Ptr<GameLever> getLever(int key) const;
  engine::Ptr<engine::Node> getPulley() const;
  engine::Ptr<engine::Node> getWater() const;
  // A spring's picture by the tag its record keeps, or nothing.
  engine::Ptr<GameSpring> getSpring(int tag) const;
  // Sets the balloons off when the level has a balloon record and the field its balloons.
  void triggerBalloonBlock();
  // Opens the rescue cage, when the field has one.
  void triggerRescue();
  // Starts the exploding apple's cycle, when the field has an apple.
  void ShowAnnex();
  void resetOrgan() { ShowAnnex(); }

  // ---- taps on the level's scenery (PlayerBlockLayerTouch.cpp) ----
  // The field's touch listener: one, not swallowing; its began handler is onTouchBegan.
  void addtouchListener();
  // The tap dispatch at a point of the play scene: only in play (Game_THROUGHBLOCK).
  // The special tip objects come first; then never in the cemetery, not while a drop is
  // resolved. The special tappables come next (clue objects, switches, lamps, swaying scenery, added tappables, the magic stone, gift
  // boxes); one that takes the tap ends it. With a block in hand the touch
  // is claimed when it lies on the block, and nothing is collected. Otherwise the first
  // touchable of the stored level under the point is collected (it leaves the play
  // scene's TouchSpriteTable and its block flies to the bag), a trigger touchable runs
  // its reaction with the miss animation, and a tap on none plays the miss animation.
  // True when claimed.
  bool onTouchBegan(engine::Vec2 point);
  // True when a touchable of the stored scene and level has its scaled rectangle over
  // the point.
  bool isTouchSprite(engine::Vec2 point) const;
  // The first touchable of the stored level under the point, or nothing.
  engine::Ptr<engine::Node> touchableAt(engine::Vec2 point) const;
  // Takes the first touchable of the stored level under the point out of
  // TouchSpriteTable and gives the block-data record of its block; nothing when none.
  std::optional<GameDataTable> returnNodeIndex(engine::Vec2 point);
  // The miss: an umbrella opening at the point above everything in the play scene, with
  // its click.
  void playMissAnimation(engine::Vec2 point);
  // The notice that every block of the level has been found ("BlockFindEnd.png" at a
  // third of the screen's width, half its height, z 1000 on the field), replacing one
  // still showing; it fades out over 1.8 s and goes.
  void showBlockNumTishi();
  // The notice while it shows, or nothing.
  engine::Ptr<engine::Node> BlockNumTishi;
  // Where the dispatch hands a collected block: its flight into the bag from the point.
  void flyFoundBlockToBag(const GameDataTable& record, engine::Vec2 from);

  // ---- the special tappables of the scenery (PlayerBlockLayerTappables.cpp) ----
  // Each takes a tap point of the play scene, walks its list of the play scene (or the
  // field's zengjiaTable) first to last and gives true when a node of it took the tap.
  // Lamp switches (unscaled rectangle): the first tap lights the switch's lamp, the next
  // puts it out, and so on; taken also when the lamp is gone.
  bool TouchTheControlLight(engine::Vec2 point);
  // Lamps of the stored level (unscaled rectangle): a lit lamp gives its block and leaves
  // its list with its switch; an unlit one is passed over.
  bool TouchTheLight(engine::Vec2 point);
  // Swaying scenery (scaled rectangle): the node rocks; taken also while it still rocks.
  bool isTouchYaoHuangSprite(engine::Vec2 point);
  // Added tappables (unscaled rectangle): the first under the point leaves the list and
  // gives the block of the record it carries; it stays on screen.
  bool isTouchZengjiaSprite(engine::Vec2 point);
  // The magic stone (scaled rectangle), once: with the coral "shanhu" among its siblings
  // the screen quakes for 5 s while it rains and the coral sinks, then the coral plants
  // grow. A stone without a coral only leaves its list.
  bool TouchMagicStone(engine::Vec2 point);
  // Gift boxes (scaled rectangle), one at a time: the box leaves its list, plays its
  // opening and then gives its block from its own place, with a firework. False while
  // another box opens.
  bool isTouchChrisSprite(engine::Vec2 point);
  // True from a gift box's tap until the end of its opening.
  bool _ChirsTouch = false;

  // ---- the clue objects of the scenery (PlayerBlockLayerClues.cpp) ----
  // Each walks its list of the play scene first to last and takes the tap of the first
  // object whose box (in its screen's coordinates) holds the point and that may react
  // now: a mailbox ("you", "xue") while its own animation does not run, a bookshelf
  // ("shu", "Min") while its page does not turn. The object opens the clue pop-up above
  // everything in the play scene and animates. True when taken.
  // The special tip objects of scenes 500 and 1000 (the special pop-up).
  bool isTouchSpecialTishiTable(engine::Vec2 point);
  // The level's clue objects (the level's pop-up).
  bool isTouchCluesSprite(engine::Vec2 point);

  // ---- the bodies of the sea creatures that have acted (PlayerBlockLayerCreatures.cpp) ----
  // A square of a fixed kind standing on cell (R, C), written into the grid as landed,
  // with its support mark, on this field and in RoadBlockTable: "crab", "octopus" and
  // "echinus" (invisible stone-mass creature cells whose act is already done, so they
  // never act), "water" (the tide's cell), "none" (an invisible terrain filler) and
  // "SpecialBlock" (the cemetery floor). It never displaces a block: for a cell holding
  // one, or an unknown kind (which stops a debug build), nothing is made and the answer
  // is null.
  engine::Ptr<LBlockNode> cloneSpecialBlock(int R, int C, const std::string& kind);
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
