#include "GameData/GuideData.h"

namespace {

using namespace GuideStepKind;

// A step that needs no data of its own: target cell {1, 1}, stretch 1.
GuideMission step(const char* type) { return {type, GuidePoint{1, 1}, 1.0f, {}, {}, false, {}}; }

GuideMission tip(int picture) {
  GuideMission s = step(OpenTishi);
  s.index = picture;
  return s;
}

// Closing the clue pop-up shows the clue picture that leads to the next block.
GuideMission closeClues(const char* cluePicture) {
  GuideMission s = step(CloseClues);
  s.isWenziMask = true;
  s.MaskTexture = cluePicture;
  return s;
}

GuideMission find(const char* touchName) {
  GuideMission s{FindSprite, {}, {}, {}, touchName, false, {}};
  return s;
}

GuideMission choose(int slot) {
  GuideMission s = step(ChooseBlock);
  s.index = slot;
  return s;
}

GuideMission drag(GuidePoint cell, float stretch) {
  GuideMission s = step(TuodongBlock);
  s.mubiaopoint = cell;
  s.scale = stretch;
  return s;
}

GuideMission moveTo(GuidePoint cell) {
  GuideMission s = step(BlockMove);
  s.mubiaopoint = cell;
  return s;
}

GuideMission rotate() {
  GuideMission s = step(Rotate);
  s.index = 2;  // carried, read by nothing
  return s;
}

}  // namespace

// Level 1-1 leads through the three finds, each after its clue, and builds the road
// with them: the square into the gap at (6, 2), the wooden triangle and the turned
// mushroom triangle to the two sides of column 10.
const std::vector<GuideMission> GuideData_1 = {
    tip(1),
    step(OpenClues),
    step(CloseTishi),
    closeClues("Clues_1_1.png"),
    find("Touch1_1_1"),
    tip(2),
    step(OpenBag),
    step(CloseTishi),
    choose(0),
    drag({5, 6}, 3.0f),
    moveTo({6, 2}),
    step(QueRenBlock),
    tip(3),
    step(OpenClues),
    step(CloseTishi),
    closeClues("Clues_1_2.png"),
    find("Touch1_1_2"),
    tip(4),
    step(OpenClues),
    step(CloseTishi),
    closeClues("Clues_1_3.png"),
    find("Touch1_1_3"),
    tip(5),
    step(OpenBag),
    step(CloseTishi),
    choose(0),
    moveTo({9, 3}),
    step(QueRenBlock),
    step(OpenBag),
    choose(0),
    rotate(),
    moveTo({11, 3}),
    step(QueRenBlock),
};

// Level 1-2 only leads to the four finds, one clue picture before each group.
const std::vector<GuideMission> GuideData_2 = {
    step(OpenClues),
    closeClues("Clues_2_1.png"),
    find("Touch1_2_1"),
    find("Touch1_2_2"),
    step(OpenClues),
    closeClues("Clues_2_2.png"),
    find("Touch1_2_3"),
    step(OpenClues),
    closeClues("Clues_2_3.png"),
    find("Touch1_2_4"),
};

const std::map<int, GuideLooperPoint> GuideLooperPointTable = {
    {2, {{{2, 2}, {7, 2}, {10, 5}, {12, 5}, {15, 2}}, true, "guidehelp_2.png", GuidePoint{12, 3}}},
    {3, {{{2, 2}, {3, 2}, {7, 6}, {8, 6}, {10, 4}, {11, 4}, {13, 2}}, false, "", std::nullopt}},
};

const std::vector<GuideMission>* returnTheGuideData(int level) {
  switch (level) {
    case 1: return &GuideData_1;
    case 2: return &GuideData_2;
    default: return nullptr;
  }
}

const GuideLooperPoint* returnTheGuideLooperPoint(int level) {
  auto it = GuideLooperPointTable.find(level);
  return it == GuideLooperPointTable.end() ? nullptr : &it->second;
}
