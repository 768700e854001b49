#pragma once
// The touchable record: one block hidden in a level's scenery, with what a tap on its
// carrier does. The catalogue holds these; a carrier (a scenery node, a balloon, a bird,
// a sprite a giver or reaction makes) takes a copy as its extra data, so the block-data
// builders read the block fields straight off the carrier.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/GameDataTable.h"

// A field that holds either one record key or editor name, or a list of them.
using TouchNameOrList = std::variant<std::string, std::vector<std::string>>;
// A field that holds either one point or a list of points.
using TouchPointOrList = std::variant<engine::Vec2, std::vector<engine::Vec2>>;
// A field that holds either one strip index or a list of them.
using TouchTagOrList = std::variant<int, std::vector<int>>;

// The block fields (TouchBlockType, Touchcaizhi, BlockMassType, isFlip, BlockData,
// CluesIndex) come from TouchBlockFields; BlockMassType is set in every catalogue record.
struct TouchInfo : TouchBlockFields {
  // How many records of the level share this CluesIndex; none: the block counts towards
  // no clue.
  std::optional<int> SameIndex;
  int curScene = 0;  // the first number of the record's key
  int curLevel = 0;  // the second number of the record's key
  // A tap plays the trigger reaction instead of giving the block at once.
  bool isAction = false;
  std::optional<int> tigger;  // TouchAppearEnum; none selects the default reaction
  // Stem of the reaction's frame pictures "%s_%d.png", or a node or picture name.
  std::optional<std::string> ScActionName;
  std::optional<int> ScNum;  // frames of that animation
  bool isLoopTouch = false;  // false in every record, read by nothing
  bool isdisappear = false;  // false in every record, read by nothing

  // Trigger fields, read only by the reactions; names differing in case are different
  // fields. "NoTouch" in otherTouchNode stands for no record.
  std::optional<TouchNameOrList> otherTouchNode;  // record key(s)
  std::optional<TouchNameOrList> OtherTouchNode;  // a record key, or three
  std::optional<std::string> AnOtherTouchNode;    // a record key
  std::optional<std::string> TouchName;           // a record key
  std::optional<std::vector<std::string>> OtherTouchName;  // three editor names
  std::optional<std::string> AnOtherScName;       // an editor name
  std::optional<TouchNameOrList> OtherName;       // an editor name, or picture stems
  std::optional<std::string> OtherScName;         // a picture stem
  std::optional<int> OtherScNum;                  // a frame count
  std::optional<int> otherNum;                    // a count
  std::optional<std::string> MubiaoName;          // a picture file name
  std::optional<std::string> mubiaoName;          // a picture file name
  std::optional<TouchPointOrList> mubiaopoint;
  std::optional<engine::Vec2> mubiaoend;
  std::optional<engine::Vec2> endpoint;
  std::optional<std::string> movetype;       // "Up" or "Down"
  std::optional<std::string> otherMoveType;  // "Up" or "Down"
  std::optional<int> TouchBlockNum;          // a count; a reaction lowers it on its carrier
  std::optional<bool> istouchSprite;         // a reaction changes it on its carrier
  std::optional<int> MaxNum;                 // a tap count
  std::optional<int> treenum;                // a count
  std::optional<TouchTagOrList> NodeTag;     // index(es) into the play scene's strips

  // Taps counted so far: written on a carrier's copy by a reaction, never in the catalogue.
  std::optional<int> TouchNum;
};
