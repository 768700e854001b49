#pragma once
// The records of the level catalogue: plain values, no nodes. Everything play changes
// (the road grid, device records, switch and gift lists, the walker's route) is made
// from copies of these, so a level entered again starts from the same data.
//
// Enum-valued fields are ints holding the values of the game's enums
// (GridTypeEnum, BlockTypeEnum, BlockMassTypeEnum, ...): the unscoped enum members
// convert to them directly, and ordered tests such as `mass < 100` read naturally.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>

// A grid position: r is the column counted from the left, c the row counted from the
// bottom, both from 1.
struct GridRC {
  int r = 0;
  int c = 0;
  bool operator==(const GridRC& o) const { return r == o.r && c == o.c; }
  bool operator!=(const GridRC& o) const { return !(*this == o); }
  bool operator<(const GridRC& o) const { return r != o.r ? r < o.r : c < o.c; }
};

// One cell of terrain, of a device or of a cemetery platform.
struct gridInfo {
  int GridType = 1;         // GridTypeEnum
  int BlockType = 1;        // BlockTypeEnum
  int BlockMassType = 100;  // BlockMassTypeEnum
  std::string blockPicName;
  std::optional<std::string> material;  // device cells: "spring", "rattan"
  std::optional<bool> isSpeical;        // cemetery platform cells
  std::optional<bool> isControl;        // the see-saw's control block
  std::optional<GridRC> rcTable;        // lever and pulley cells: the cell's own position
  std::optional<int> moveType;          // BlockMoveTypeEnum

  bool operator==(const gridInfo& o) const {
    return GridType == o.GridType && BlockType == o.BlockType &&
           BlockMassType == o.BlockMassType && blockPicName == o.blockPicName &&
           material == o.material && isSpeical == o.isSpeical && isControl == o.isControl &&
           rcTable == o.rcTable && moveType == o.moveType;
  }
  bool operator!=(const gridInfo& o) const { return !(*this == o); }
};

// The reference from which a cell block is built.
struct gridInfoTable {
  int r = 0;
  int c = 0;
  gridInfo info;
};

// Sparse grid data: column -> row -> cell. A missing column holds no cell, a missing
// row of a present column is empty. Read with find(), never operator[].
using GridInfoColumn = std::map<int, gridInfo>;
using GridInfoMap = std::map<int, GridInfoColumn>;

// ---- devices -------------------------------------------------------------------------

// A lever tray: `pointRC` is its inner cell, `length` its width in cells.
struct LeverTrayInfo {
  GridRC pointRC;
  int length = 0;
};

// The cells of a device. Springs, vines and the rescue vine use the map itself
// (column -> row -> cell); a lever lists its trays' cells in leftLever/rightLever and
// a pulley its platforms' cells in leftPulley/rightPulley.
struct DeviceGridInfo : GridInfoMap {
  std::vector<gridInfo> leftLever;
  std::vector<gridInfo> rightLever;
  std::vector<gridInfo> leftPulley;
  std::vector<gridInfo> rightPulley;
};

// One device entry of a level, tagged by `type` (BlockMassTypeEnum 101 to 109). Only
// the fields of its kind are meaningful; one spring entry describes every spring of its
// level and one vine entry every vine cell.
struct otherBlockInfo {
  int type = 0;

  // tide (Block_Water_Mass)
  bool isUp = false;
  int maxHight = 0;
  int minHight = 0;
  int curHight = 0;
  int normalHight = 0;
  std::vector<int> waterHightR;  // the tide's columns

  // springs, vines, rescue vine: the load at which they give way
  int maxMass = 0;

  // springs, vines, rescue vine, lever, pulley
  DeviceGridInfo gridInfo;

  // lever (Block_Lever_Mass)
  int leftLeverIndex = 0;
  int rightLeverIndex = 0;
  int maxLeverIndex = 0;
  LeverTrayInfo leftLeverInfo;
  LeverTrayInfo rightLeverInfo;
  std::vector<GridRC> VertexTable;  // frame corners: upper left, upper right, lower right, lower left

  // pulley (Block_Pulley_Mass)
  GridRC leftPulleyVertex;
  GridRC rightPulleyVertex;
  std::vector<GridRC> leftPulleyTable;
  std::vector<GridRC> rightPulleyTable;

  // exploding apple (Block_Boom_Mass): where it grows
  GridRC point;
  // apple: the blast columns (only r is used); balloons: one balloon per cell
  std::vector<GridRC> boomRc;
  // balloons (Block_Balloon_Mass): where the stone of the balloon of the same index falls from
  std::vector<GridRC> blockRC;

  // mirror (Block_Mirror_Mass)
  int generateType = 0;
  std::string Touchcaizhi;

  // vines and rescue vine: groups of cells that give way together
  std::vector<std::vector<GridRC>> ChainRattanRC;
  std::optional<bool> isRescue;
  // rescue vine (Block_Rescue_Mass): RescueTypeEnum
  int rescueType = 0;
};

// A block lying on the field when the level starts.
struct StartBlockInfo {
  int BlockType = 1;
  int BlockMassType = 100;
  std::string blockPicName;
  std::string material;

  bool operator==(const StartBlockInfo& o) const {
    return BlockType == o.BlockType && BlockMassType == o.BlockMassType &&
           blockPicName == o.blockPicName && material == o.material;
  }
};

// ---- special scenes --------------------------------------------------------------------

// A cemetery switch (SpecialJiGuanType in `type`).
struct JiguanInfo {
  int type = 0;
  std::vector<GridRC> controlGird;
  std::vector<GridRC> effectGird;
  std::vector<GridRC> lasteffectGird;
  std::optional<bool> istrigger;  // kinds 1 to 4 only; a switch without it never fires
  std::optional<int> curHight;    // kind 5 only, read by nothing
  std::optional<int> curHeight;   // kind 5 only, read by nothing
};

// One gift block that a Christmas gift switch drops.
struct ChirsDropInfo {
  int r = 0;
  int c = 0;
  int TouchBlockType = 0;  // BlockTypeEnum
  bool isFlip = false;
  int Rotation = 0;  // degrees: 0, 90, 180 or 270
};

// A Christmas gift switch.
struct ChirsJiguanInfo {
  std::vector<GridRC> controlGird;
  std::optional<bool> isTrigger;
  std::vector<ChirsDropInfo> dropTable;
};

// ---- the walker's route ---------------------------------------------------------------

struct GameShowGirlPointInfo {
  engine::Vec2 startPoint;
  engine::Vec2 endPoint;
};

struct GameShowGirlRCInfo {
  GridRC startRC;
  GridRC endRC;
};

struct GameShowGirlInfo {
  GameShowGirlPointInfo GameShowGirlPoint;
  GameShowGirlRCInfo GameShowGirlRC;
};

// ---- the level record -------------------------------------------------------------------

// An optional part counts as present when it holds at least one entry; the list-like
// parts keep their keys (from 1, not always consecutive) and are walked in key order.
struct LevelRecord {
  GridInfoMap GameGridPoint;                                    // terrain
  std::map<int, otherBlockInfo> otherGrid;                      // devices
  std::map<int, std::map<int, StartBlockInfo>> otherBlock;      // column -> row -> start block
  GridInfoMap SpecialGird;                                      // cemetery platform cells
  std::map<int, JiguanInfo> SpecialotherGrid;                   // cemetery switches
  std::map<int, ChirsJiguanInfo> ChirsTable;                    // Christmas gift switches
  GameShowGirlInfo GameShowGirlData;                            // the walker's route
};
