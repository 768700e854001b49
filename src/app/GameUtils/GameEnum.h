#pragma once
// Shared vocabulary of the game: fixed integer values that level data, stored
// keys and ordered comparisons depend on. Each enum is unscoped inside a
// namespace of its own name, so `BlockMassTypeEnum::Block_Stone_Mass` reads as
// written and `mass < 100` still works. The enum type itself is `Type` in each
// namespace; record fields may hold either the type or a plain int.
#include <vector>

// Shape of what fills one grid cell. A half cell is a right triangle; the `_Up`
// members are the lower halves and the `_Down` members the upper halves.
// Complementary halves: 2 with 5, 4 with 3.
namespace GridTypeEnum {
enum Type : int {
    Full_Lattice = 1,
    Semi_Lattice_Left_Up = 2,     // lower-left half (bottom and left edges)
    Semi_Lattice_Left_Down = 3,   // upper-left half (top and left edges)
    Semi_Lattice_Right_Up = 4,    // lower-right half (bottom and right edges)
    Semi_Lattice_Right_Down = 5,  // upper-right half (top and right edges)
    Lever_Full_Lattice = 6,       // only ever in AdditionalGridType: no block may go there
    Pulley_Full_Lattice = 7,      // a full cell of a pulley's pan
};
}

// Shape of a block; 1..4 also index the per-shape defaults of block records.
namespace BlockTypeEnum {
enum Type : int {
    Block_Square = 1,
    Block_Small_Triangle = 2,
    Block_Parallelogram = 3,
    Block_Big_Triangle = 4,
};
}

// Material class. Below 100 the values are ordered by weight (crushing
// compares them); 100 and above name terrain and devices.
namespace BlockMassTypeEnum {
enum Type : int {
    Block_Cloud_Mass = 1,
    Block_Firefly_Mass = 2,
    Block_Mogu_Mass = 3,
    Block_Brushwood_Mass = 4,
    Block_Board_Mass = 5,
    Block_Stone_Mass = 6,
    Block_Special_Mass = 20,
    Block_Common_Mass = 100,
    Block_Water_Mass = 101,
    Block_Spring_Mass = 102,
    Block_Lever_Mass = 103,
    Block_Pulley_Mass = 104,
    Block_Boom_Mass = 105,
    Block_Mirror_Mass = 106,
    Block_rattan_Mass = 107,
    Block_Balloon_Mass = 108,
    Block_Rescue_Mass = 109,
};
}

namespace BlockMoveTypeEnum {
enum Type : int {
    Block_Static = 1,
    Block_fall = 2,
    Block_Submerged = 3,
};
}

namespace BlockMoveEffectTypeEnum {
enum Type : int {
    Block_Move_Not_Effect = 1,
    Block_Move_Effect2 = 2,
    Block_Move_Effect3 = 3,
    Block_Move_Effect2_Effect1 = 4,
    Block_Move_Effect3_Effect1 = 5,
};
}

// One-row moves of a pile (levers, pulleys, tide, switches, crab lift).
namespace BlockLeverMoveTypeEnum {
enum Type : int {
    Block_Lever_normal = 1,
    Block_Left_Lever_Up = 2,
    Block_Left_Lever_Down = 3,
    Block_Right_Lever_Up = 4,
    Block_Right_Lever_Down = 5,
};
}

namespace CalculatingWeightEnum {
enum Type : int {
    Calculating_Not_Judged = 1,
    Calculating_Have_Judged = 2,
    Calculating_Support = 3,
};
}

namespace GamePlayerTypeEnum {
enum Type : int {
    Game_Player_Type_1 = 1,
    Game_Player_Type_2 = 2,
    Game_Player_Type_3 = 3,
    Game_Player_Type_4 = 4,
    Game_Player_Type_5 = 5,
    Game_Player_Type_6 = 6,
    Game_Player_Type_7 = 7,
    Game_Player_Type_8 = 8,
    Game_Player_Type_Spec = 100,  // Christmas costume of scene 500, never stored
};
}

namespace GamePlayerMoveTypeEnum {
enum Type : int {
    GamePlayer_Ready = 1,
    GamePlayer_Walk = 2,
    GamePlayer_Idle = 3,
};
}

// Play state. Counts from 0: Game_RUNING is a real state, not "no state".
namespace EnumGameRunType {
enum Type : int {
    Game_RUNING = 0,
    Game_PAUSE = 1,
    Game_ISCHANGELEVEL = 2,
    Game_CHANGELEVELEND = 3,
    Game_THROUGHBLOCK = 4,
};
}

namespace TouchMoveType {
enum Type : int {
    TouchButton = 1,
    TouchMove = 2,
};
}

// Reaction kind of a touchable (its `tigger` field).
namespace TouchAppearEnum {
enum Type : int {
    NORMAL_MODE = 1,
    ACTION_AND_TOUCH_AGAIN = 2,
    ACTION_MOVE_AND_TOUCH_AGAIN = 3,
    ACTION_AND_POINT_TOUCH_AGAIN = 4,
    ACTION_AND_MOVE_TOUCH_AGAIN = 5,
    ACTION_AND_OTHER_ACATION_TOUCH_AGAIN = 6,
    ACTION_MOUNTAIN_TOUCH = 7,
    ACTION_CLOUD_TOUCH = 8,
    ACTION_GROW_TREE_TOUCH = 9,
    ACTION_AND_MOVE_TOUCH_AGAIN_21 = 10,
    TOUCH_MOVE_AND_ACTION_TOUCH_21 = 11,
    TOUCH_ACTION_AND_ALLMOVE_TOUCH_22 = 12,
    TOUCH_AND_MOVE_TOUCH_23 = 13,
    TOUCH_MOVE_AND_MOVE_TOUCH_23 = 14,
    TOUCH_MOVE_AND_TOUCH_23 = 15,
    TOUCH_AND_MOVE_TOUCH_24 = 16,
    TOUCH_AND_TWO_TOUCH_24 = 17,
    TOUCH_MOVE_AND_ACTION_TOUCH_25 = 18,
    TOUCH_MOVE_DOWN_OR_UP_FROM_TWO = 19,
    TOUCH_CLOUD_AND_FOUR_TREE = 222,
};
}

// Switch kinds of the cemetery scene.
namespace SpecialJiGuanType {
enum Type : int {
    ControlSelf_Move_Down_Rect = 1,
    ControlSelf_Move_Up_Rect = 2,
    ControlOther_Move_Down = 3,
    ControlOther_Move_Up = 4,
    ControlSelfDown_AndOther_Move_Up = 5,
};
}

namespace RescueTypeEnum {
enum Type : int {
    Rescue_end = 2,
};
}

// End shapes of a sea urchin after eating, tried in the order of the values.
namespace eatEndShapeTypeEnum {
enum Type : int {
    Shape_Right_all = 1,
    Shape_Left_all = 2,
    Shape_Right_three = 3,
    Shape_Left_three = 4,
    Shape_vertical_three = 5,
    Shape_vertical_two = 6,
};

// A cell an end shape adds to the urchin's own cell (r, c), as column and row offsets.
struct AddedCell {
    int dr;
    int dc;
};

// The cells the shape adds to the urchin's own; none for a value outside 1..6.
inline std::vector<AddedCell> addedCells(int shape) {
    switch (shape) {
        case Shape_Right_all: return {{0, 1}, {1, 0}, {1, 1}};
        case Shape_Left_all: return {{0, 1}, {-1, 0}, {-1, 1}};
        case Shape_Right_three: return {{1, 0}, {1, 1}};
        case Shape_Left_three: return {{-1, 0}, {-1, 1}};
        case Shape_vertical_three: return {{0, 1}, {0, 2}};
        case Shape_vertical_two: return {{0, 1}};
        default: return {};
    }
}
}

namespace LayerZOrderEnum {
enum Type : int {
    ProspectLayerZOrder = -2,
    BGLayerZOrder = -1,
    PLayerZOrder = 10,
    TestLineLayerZOrder = 11,
    TestRoadLineLayerZOrder = 13,
    PlayerBlockZOrder = 20,
    LeverZOrder = 21,
    PulleyZOrder = 22,
    BoomAppleZOrder = 23,
    OutsideLayerZOrder = 100,
    PhotosphereZOrder = 150,
};
}

namespace LayerTagEnum {
enum Type : int {
    PlayerBlockLayerTag = 12,
    PulleyTag = 13,
    BoomAppleTag = 23,
    BalloonBlockTag = 24,
    RescueTag = 25,
    TestLineLayerTag = 50,
    TestRoadLineLayerTag = 51,
    SpringTag = 100,  // base: springs take 100 + n with n from 2, so never WaterTag
    WaterTag = 101,
    pgEffectTag = 401,
    LeverTag = 550,   // base: 550 + the lever's device key
    jinglingspriteTag = 580,
};
}
