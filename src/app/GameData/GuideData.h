#pragma once
// The tutorial's step lists of levels 1-1 and 1-2 and the road-hint points of levels
// 1-2 and 1-3. Fixed data, read by the step machine, the level start and the road hint;
// no reader writes into them, so every start of a level walks its list from step 1.
#include <map>
#include <optional>
#include <string>
#include <vector>

// A cell: x the column from the left, y the row from the bottom, both from 1.
struct GuidePoint {
  int x = 1;
  int y = 1;
  bool operator==(const GuidePoint& o) const { return x == o.x && y == o.y; }
};

// The step kinds, as the `type` of a step holds them.
namespace GuideStepKind {
inline constexpr const char* OpenTishi = "OpenTishi";      // show tip picture `index`; no touch
inline constexpr const char* CloseTishi = "CloseTishi";    // hide the tip panel; no touch
inline constexpr const char* OpenClues = "OpenClues";      // touch the clue object
inline constexpr const char* CloseClues = "CloseClues";    // touch the pop-up's close button
inline constexpr const char* FindSprite = "FindSprite";    // touch the touchable `TouchName`
inline constexpr const char* OpenBag = "OpenBag";          // touch the bag button
inline constexpr const char* ChooseBlock = "ChooseBlock";  // touch bag slot `index`
inline constexpr const char* TuodongBlock = "TuodongBlock";  // drag in the hole over `mubiaopoint`
inline constexpr const char* BlockMove = "BlockMove";      // move the block onto `mubiaopoint`
inline constexpr const char* QueRenBlock = "QueRenBlock";  // touch the confirm button
inline constexpr const char* Rotate = "Rotate";            // touch the block in hand
}  // namespace GuideStepKind

// One tutorial step. A "FindSprite" step carries no target cell and no stretch; every
// other step carries them ({1, 1} and 1 unless it needs others).
struct GuideMission {
  std::string type;  // a GuideStepKind
  std::optional<GuidePoint> mubiaopoint;
  std::optional<float> scale;  // horizontal stretch of the see-through hole
  // Tip picture number ("OpenTishi"), or bag slot from 0 at the left ("ChooseBlock").
  std::optional<int> index;
  std::optional<std::string> TouchName;  // the touchable's record key ("FindSprite")
  bool isWenziMask = false;  // show MaskTexture over the dimmed screen during the step
  std::optional<std::string> MaskTexture;  // the clue picture leading to the next block
};

extern const std::vector<GuideMission> GuideData_1;  // level 1-1, 33 steps
extern const std::vector<GuideMission> GuideData_2;  // level 1-2, 10 steps

// The road hint of a level: the cells whose top-left corners the light passes, in
// order, and a fixed picture beside the road.
struct GuideLooperPoint {
  std::vector<GuidePoint> point;
  bool isShow = false;
  std::string showTexture;           // "" when there is none
  std::optional<GuidePoint> showRC;  // only when isShow
};

// By level number of scene 1 (2 and 3).
extern const std::map<int, GuideLooperPoint> GuideLooperPointTable;

// The step list of level 1 or 2 of scene 1; nullptr for any other number.
const std::vector<GuideMission>* returnTheGuideData(int level);

// The road hint of level 2 or 3 of scene 1; nullptr for any other number.
const GuideLooperPoint* returnTheGuideLooperPoint(int level);
