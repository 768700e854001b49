// The tutorial's step lists and the road-hint points: counts and kinds, the steps with
// data of their own, and their agreement with the touchables, the clue pictures and the
// terrain of the levels they lead through.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameData/GuideData.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"

// Cells read as "(x, y)" in failure messages.
void PrintTo(const GuidePoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

std::string kinds(const std::vector<GuideMission>& steps) {
  std::string out;
  for (const auto& s : steps) out += (out.empty() ? "" : " ") + s.type;
  return out;
}

TEST(GuideData, StepListsByLevel) {
  ASSERT_EQ(returnTheGuideData(1), &GuideData_1);
  ASSERT_EQ(returnTheGuideData(2), &GuideData_2);
  for (int level : {0, 3, -1, 1000}) EXPECT_EQ(returnTheGuideData(level), nullptr) << level;
  EXPECT_EQ(GuideData_1.size(), 33u);
  EXPECT_EQ(GuideData_2.size(), 10u);
  EXPECT_EQ(kinds(GuideData_1),
            "OpenTishi OpenClues CloseTishi CloseClues FindSprite "
            "OpenTishi OpenBag CloseTishi ChooseBlock TuodongBlock BlockMove QueRenBlock "
            "OpenTishi OpenClues CloseTishi CloseClues FindSprite "
            "OpenTishi OpenClues CloseTishi CloseClues FindSprite "
            "OpenTishi OpenBag CloseTishi ChooseBlock BlockMove QueRenBlock "
            "OpenBag ChooseBlock Rotate BlockMove QueRenBlock");
  EXPECT_EQ(kinds(GuideData_2),
            "OpenClues CloseClues FindSprite FindSprite OpenClues CloseClues FindSprite "
            "OpenClues CloseClues FindSprite");
}

TEST(GuideData, StepFieldsFollowTheirKind) {
  const std::set<std::string> known = {"OpenTishi", "CloseTishi", "OpenClues", "CloseClues",
                                       "FindSprite", "OpenBag", "ChooseBlock", "TuodongBlock",
                                       "BlockMove", "QueRenBlock", "Rotate"};
  for (const auto* steps : {&GuideData_1, &GuideData_2}) {
    for (size_t i = 0; i < steps->size(); ++i) {
      const GuideMission& s = (*steps)[i];
      SCOPED_TRACE("list " + std::to_string(steps == &GuideData_1 ? 1 : 2) + " step " +
                   std::to_string(i + 1) + " " + s.type);
      EXPECT_EQ(known.count(s.type), 1u);
      const bool find = s.type == GuideStepKind::FindSprite;
      EXPECT_EQ(s.TouchName.has_value(), find);
      EXPECT_EQ(s.mubiaopoint.has_value(), !find);
      EXPECT_EQ(s.scale.has_value(), !find);
      if (s.type != GuideStepKind::TuodongBlock && s.type != GuideStepKind::BlockMove && !find) {
        EXPECT_EQ(s.mubiaopoint, (GuidePoint{1, 1}));
      }
      if (s.type != GuideStepKind::TuodongBlock && !find) {
        EXPECT_EQ(s.scale, std::optional<float>(1.0f));
      }
      const bool clues = s.type == GuideStepKind::CloseClues;
      EXPECT_EQ(s.isWenziMask, clues);
      EXPECT_EQ(s.MaskTexture.has_value(), clues);
      const bool indexed = s.type == GuideStepKind::OpenTishi || s.type == GuideStepKind::ChooseBlock ||
                           s.type == GuideStepKind::Rotate;
      EXPECT_EQ(s.index.has_value(), indexed);
      if (s.type == GuideStepKind::ChooseBlock) {
        EXPECT_EQ(s.index, std::optional<int>(0));
      }
    }
  }
  // The tip pictures 1 to 5 come in order, and the one drag stretches its hole threefold.
  std::vector<int> tips;
  for (const auto& s : GuideData_1) {
    if (s.type == GuideStepKind::OpenTishi) tips.push_back(*s.index);
  }
  EXPECT_EQ(tips, (std::vector<int>{1, 2, 3, 4, 5}));
  const GuideMission& drag = GuideData_1[9];
  EXPECT_EQ(drag.type, GuideStepKind::TuodongBlock);
  EXPECT_EQ(drag.mubiaopoint, (GuidePoint{5, 6}));
  EXPECT_EQ(drag.scale, std::optional<float>(3.0f));
  EXPECT_EQ(GuideData_1[30].index, std::optional<int>(2));  // the turn step's slot, unread
  EXPECT_EQ(GuideData_1[3].MaskTexture, std::optional<std::string>("Clues_1_1.png"));
  EXPECT_EQ(GuideData_1[4].TouchName, std::optional<std::string>("Touch1_1_1"));
  EXPECT_EQ(GuideData_2[8].MaskTexture, std::optional<std::string>("Clues_2_3.png"));
  EXPECT_EQ(GuideData_2[9].TouchName, std::optional<std::string>("Touch1_2_4"));
}

// Each find names a touchable of its level, all of them once, and the clue picture shown
// before it is the picture of that touchable's clue.
TEST(GuideData, FindsMatchTheTouchablesAndClues) {
  for (int level : {1, 2}) {
    SCOPED_TRACE("level 1-" + std::to_string(level));
    const auto& steps = *returnTheGuideData(level);
    const TouchLevelTable* touchables = returnTouchTable(touchLevelKey(1, level));
    ASSERT_NE(touchables, nullptr);
    std::set<std::string> found;
    std::optional<std::string> shownClue;
    for (const auto& s : steps) {
      if (s.type == GuideStepKind::CloseClues) shownClue = s.MaskTexture;
      if (s.type != GuideStepKind::FindSprite) continue;
      auto it = touchables->find(*s.TouchName);
      ASSERT_NE(it, touchables->end()) << *s.TouchName;
      EXPECT_TRUE(found.insert(*s.TouchName).second) << *s.TouchName;
      const std::string picture = "Clues_" + std::to_string(getLevelNum(1, level)) + "_" +
                                  std::to_string(*it->second.CluesIndex) + ".png";
      EXPECT_EQ(shownClue, picture) << *s.TouchName;
    }
    EXPECT_EQ(found.size(), touchables->size());
  }
  // The finds come in the order of the touchables' numbers, which fixes their bag slots.
  for (const auto* steps : {&GuideData_1, &GuideData_2}) {
    std::vector<std::string> names;
    for (const auto& s : *steps) {
      if (s.TouchName) names.push_back(*s.TouchName);
    }
    const int level = steps == &GuideData_1 ? 1 : 2;
    std::vector<std::string> expected;
    for (int n = 1; n <= static_cast<int>(names.size()); ++n) {
      expected.push_back(touchRecordKey(1, level, n));
    }
    EXPECT_EQ(names, expected) << "level 1-" << level;
  }
}

// The blocks of level 1-1 go into empty cells: the gap of its ground and the two sides
// of the raised column 10.
TEST(GuideData, DropTargetsAreFreeCellsOfTheLevel) {
  const GridInfoMap& terrain = Level1_1().GameGridPoint;
  auto filled = [&](GuidePoint p) {
    auto column = terrain.find(p.x);
    return column != terrain.end() && column->second.count(p.y) > 0;
  };
  std::vector<GuidePoint> targets;
  for (const auto& s : GuideData_1) {
    if (s.type == GuideStepKind::BlockMove) targets.push_back(*s.mubiaopoint);
  }
  ASSERT_EQ(targets, (std::vector<GuidePoint>{{6, 2}, {9, 3}, {11, 3}}));
  for (GuidePoint p : targets) {
    EXPECT_FALSE(filled(p)) << p.x << "," << p.y;
    EXPECT_TRUE(filled({p.x, p.y - 1})) << "ground under " << p.x << "," << p.y;
  }
  EXPECT_TRUE(filled({10, 3}));
}

TEST(GuideData, RoadHintPoints) {
  EXPECT_EQ(returnTheGuideLooperPoint(1), nullptr);
  EXPECT_EQ(returnTheGuideLooperPoint(4), nullptr);
  EXPECT_EQ(returnTheGuideLooperPoint(0), nullptr);
  const GuideLooperPoint* two = returnTheGuideLooperPoint(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->point, (std::vector<GuidePoint>{{2, 2}, {7, 2}, {10, 5}, {12, 5}, {15, 2}}));
  EXPECT_TRUE(two->isShow);
  EXPECT_EQ(two->showTexture, "guidehelp_2.png");
  EXPECT_EQ(two->showRC, (GuidePoint{12, 3}));
  const GuideLooperPoint* three = returnTheGuideLooperPoint(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->point,
            (std::vector<GuidePoint>{{2, 2}, {3, 2}, {7, 6}, {8, 6}, {10, 4}, {11, 4}, {13, 2}}));
  EXPECT_FALSE(three->isShow);
  EXPECT_EQ(three->showTexture, "");
  EXPECT_FALSE(three->showRC);

  // Read as top-left cell corners the points of level 1-3 run from (107, 175) to
  // (987, 175), and the picture of level 1-2 centres on the cell up and right of its cell.
  ASSERT_EQ(GRIDPOINT_X, 27);
  std::vector<engine::Vec2> corners;
  for (GuidePoint p : three->point) corners.push_back(DirectorUtils::getGameShowGirlGridPoint(p.x - 1, p.y));
  EXPECT_EQ(corners.front(), engine::Vec2(107, 175));
  EXPECT_EQ(corners[3], engine::Vec2(587, 495));
  EXPECT_EQ(corners.back(), engine::Vec2(987, 175));
  const engine::Vec2 picture =
      DirectorUtils::getGameShowGirlGridPoint(two->showRC->x, two->showRC->y) + engine::Vec2(40, 40);
  EXPECT_EQ(picture, engine::Vec2(1027, 295));
}

}  // namespace
