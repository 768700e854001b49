#pragma once
// The block-data record: what a found block is while it travels from the scenery through
// the bag to the field, and what any block is made from. A block copies every field the
// record holds; a field the record leaves empty keeps the block's own default.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Node.h>

#include "GameData/LevelRecord.h"

// The cell record of a sea creature's animation: the cell it plays at, and for the
// octopus its side, for the sea urchin the shape it grew into.
struct ChangeSpriteInfo {
  int r = 0;
  int c = 0;
  std::optional<bool> FilpX;
  std::optional<int> eatEndShapeType;  // eatEndShapeTypeEnum

  bool operator==(const ChangeSpriteInfo& o) const {
    return r == o.r && c == o.c && FilpX == o.FilpX && eatEndShapeType == o.eatEndShapeType;
  }
};

struct GameDataTable {
  std::optional<int> BlockType;      // BlockTypeEnum; none when the source's shape was unknown
  std::optional<int> BlockMassType;  // BlockMassTypeEnum; none when the source had none
  std::string blockPicName;          // "" for a block without a picture
  std::optional<std::string> material;
  std::optional<bool> isFlip;    // a parallelogram shown mirrored top to bottom
  std::optional<int> blockIndex; // the touchable's number within its level
  std::optional<int> CluesIndex;

  // Fields that a saved block (the undo) or a device's own record adds; a block made from
  // a record that holds rc, GridType or blockRotation takes them as they stand and is
  // neither turned nor placed by its making.
  std::optional<std::vector<GridRC>> rc;
  std::optional<std::vector<int>> GridType;
  std::optional<int> blockRotation;
  std::optional<int> moveType;  // BlockMoveTypeEnum
  std::optional<engine::Vec2> pos;
  std::optional<bool> flippedY;
  std::optional<bool> isEatBlock;
  std::optional<int> eatEndShapeType;
  std::optional<ChangeSpriteInfo> changeSprite;
  std::optional<bool> isCrabLift;
  std::optional<bool> isLeftGetCaught;
  std::optional<bool> isRightGetCaught;
  std::optional<bool> changeSpriteInRight;
};

// The defaults of each shape, by shape number 1 to 4 (read with find).
extern const std::map<int, GameDataTable> GameSample;

// The word that names a shape in picture names: "square", "smallTriangle",
// "parallelogram", "bigTriangle"; "" for any other number.
std::string getBlockShapeWord(int blockType);

// The fields of a touchable that make its block. A touchable's record carries them, and
// a scenery node that shows a touchable holds its record as the node's extra data.
struct TouchBlockFields : engine::NodeExtra {
  int TouchBlockType = 0;  // shape number 1 to 4
  std::string Touchcaizhi; // material word
  std::optional<int> BlockMassType;
  std::optional<bool> isFlip;
  int BlockData = 0;
  std::optional<int> CluesIndex;
};
