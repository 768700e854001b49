#pragma once
// The field of the level in play: the layer that holds the terrain cells and every block
// on the field. It builds the terrain, keeps the block in hand and its mirror twin, tells
// the rules to settle the level's start blocks, removes the exploding apple, finds the
// levers among its children and shows the bodies of the sea creatures that acted; a
// field is built in its place with the devices and special cells of a record.
#include <optional>
#include <string>

#include <engine/scene/Layer.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/List.h"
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
  // Lays the devices of a list of device records (a level's own or run-time copies from
  // RoadOtherBlockTable): RoadOtherBlockTable is refilled from key 1 with copies of the
  // records in key order, and the cells of the springs, vines and rescue vines are
  // written into RoadGridTable with their cell blocks on this field.
  void createotherRoadGrid(const RoadOtherBlockMap& records);
  // Writes each special cell into RoadGridTable, makes its cell block on this field and
  // stores the block in SpecialBlockTable from key 1 (entries past the new cells go).
  void createSpecialRoadBlock(const GridInfoMap& cells);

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
