// The level content as a whole: the touchable records of every level the catalogue holds
// against the scenery that carries them and the reactions that hand them out. Every
// record reaches play exactly once (through its node, a reaction that names it, or a
// giver that reads it by number), every touchable node has its record on a screen of its
// own scene, the clue fields agree with the level's clue count, the trigger fields name
// what their reactions look for, and every picture a reaction shows is drawn.
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <engine/layout/Scenery.h>

#include "GameData/SceneryLayouts.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

// The records the givers, puzzles and hints read by number instead of through a node.
const std::map<std::string, std::vector<int>>& readByNumber() {
  static const std::map<std::string, std::vector<int>> table = {
      {"1_4", {1}},                                          // the star hint
      {"3_2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},              // the apple tree
      {"4_3", {1, 2}},                                       // the balloons
      {"4_5", {1, 2, 3, 4, 5, 6}},                           // the birds
      {"4_4", {1, 2, 3, 4, 5, 6, 7}},                        // the lamp toggle
      {"7_1", {1, 2, 3, 4, 5, 6, 7}},                        // the steles and their bubbles
      {"7_3", {1, 2, 3, 4, 5, 6, 7, 8, 9}},                  // the magic frog
      {"7_4", {1, 2, 3, 4, 5, 6, 7, 8, 9}},                  // the coral plants
  };
  return table;
}

// A node of the scenery that carries a record, and where it stands.
struct Carrier {
  std::string screen;
  std::string how;  // its user-data text
};

// The record keys a record's trigger fields hand to sprites the reaction makes.
std::vector<std::string> namedKeys(const TouchInfo& r) {
  std::vector<std::string> keys;
  auto add = [&keys](const std::optional<TouchNameOrList>& f) {
    if (!f) return;
    if (const auto* one = std::get_if<std::string>(&*f)) keys.push_back(*one);
    if (const auto* many = std::get_if<std::vector<std::string>>(&*f))
      for (const auto& k : *many)
        if (k != "NoTouch") keys.push_back(k);
  };
  add(r.otherTouchNode);
  add(r.OtherTouchNode);
  if (r.AnOtherTouchNode) keys.push_back(*r.AnOtherTouchNode);
  if (r.TouchName) keys.push_back(*r.TouchName);
  return keys;
}

size_t listSize(const std::optional<TouchNameOrList>& f) {
  if (!f) return 0;
  if (std::holds_alternative<std::string>(*f)) return 1;
  return std::get<std::vector<std::string>>(*f).size();
}

size_t pointCount(const std::optional<TouchPointOrList>& f) {
  if (!f) return 0;
  if (std::holds_alternative<engine::Vec2>(*f)) return 1;
  return std::get<std::vector<engine::Vec2>>(*f).size();
}

// The reaction kind a trigger runs, with the kinds that run the default growth folded
// into NORMAL_MODE.
int reactionOf(const TouchInfo& r) {
  using namespace TouchAppearEnum;
  const int kind = r.tigger.value_or(NORMAL_MODE);
  switch (kind) {
    case ACTION_AND_TOUCH_AGAIN:
    case ACTION_AND_MOVE_TOUCH_AGAIN:
    case ACTION_MOUNTAIN_TOUCH:
    case ACTION_CLOUD_TOUCH:
    case ACTION_GROW_TREE_TOUCH:
    case ACTION_AND_MOVE_TOUCH_AGAIN_21:
    case TOUCH_MOVE_AND_ACTION_TOUCH_21:
    case TOUCH_ACTION_AND_ALLMOVE_TOUCH_22:
    case TOUCH_AND_MOVE_TOUCH_23:
    case TOUCH_MOVE_AND_MOVE_TOUCH_23:
    case TOUCH_MOVE_AND_TOUCH_23:
    case TOUCH_AND_MOVE_TOUCH_24:
    case TOUCH_AND_TWO_TOUCH_24:
    case TOUCH_MOVE_AND_ACTION_TOUCH_25:
    case TOUCH_MOVE_DOWN_OR_UP_FROM_TWO:
    case TOUCH_CLOUD_AND_FOUR_TREE: return kind;
    default: return NORMAL_MODE;
  }
}

class LevelContent : public GameFixture {
 protected:
  LevelContent() {
    library_.addIndex(kSceneryIndex);
    for (const auto& [name, screen] : library_.screens())
      for (const auto& item : screen.items) {
        const auto& n = item.node;
        namesOnScreen_[name].insert(n.name);
        if (!n.userData) continue;
        if (*n.userData == "istouch") carriers_[n.name].push_back({name, "istouch"});
        if (*n.userData == "TouchLight") carriers_[getTouchNameOfLightName(n.name)].push_back({name, "TouchLight"});
        // A gift box is named after its record of "500_1".
        if (*n.userData == "isChirs") carriers_[n.name].push_back({name, "isChirs"});
      }
  }

  // The screens whose names end in "<scene>-<n>".
  static bool onSceneScreen(const std::string& screen, int scene) {
    const std::string mark = std::to_string(scene) + "-";
    const size_t dash = screen.rfind('-');
    if (dash == std::string::npos) return false;
    size_t start = dash;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(screen[start - 1]))) --start;
    return screen.substr(start, dash - start + 1) == mark;
  }

  // Where a record's reaction looks for its siblings: the screen of its own node, or the
  // screen of the record whose reaction made its carrier.
  std::string homeScreen(const std::string& key, int depth = 0) const {
    if (auto it = carriers_.find(key); it != carriers_.end() && !it->second.empty()) return it->second.front().screen;
    if (depth > 8) return "";
    auto levelKey = getTouchLevelKeyOfName(key);
    const TouchLevelTable* t = levelKey ? returnTouchTable(*levelKey) : nullptr;
    if (!t) return "";
    for (const auto& [other, r] : *t)
      for (const auto& named : namedKeys(r))
        if (named == key) return homeScreen(other, depth + 1);
    return "";
  }

  engine::SceneryLibrary library_;
  std::map<std::string, std::vector<Carrier>> carriers_;
  std::map<std::string, std::set<std::string>> namesOnScreen_;
};

// The records keep the form and key rule of the catalogue and the clue fields agree with
// the level's clue count: a shared clue is found when all its records are in the bag.
TEST_F(LevelContent, RecordsKeepTheKeyRuleAndTheClueCounts) {
  ASSERT_FALSE(touchCatalogueKeys().empty());
  for (const std::string& levelKey : touchCatalogueKeys()) {
    SCOPED_TRACE(levelKey);
    const TouchLevelTable* t = returnTouchTable(levelKey);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->empty());
    const TouchInfo& first = t->begin()->second;
    const int scene = first.curScene, level = first.curLevel;
    EXPECT_EQ(touchLevelKey(scene, level), levelKey);
    const int clues = scene < 500 ? getLevelCluesCount(getLevelNum(scene, level)) : 0;
    if (scene < 500) {
      EXPECT_GT(clues, 0);
    }
    std::map<int, int> byClue;
    for (const auto& [key, r] : *t)
      if (r.CluesIndex) ++byClue[*r.CluesIndex];
    for (int n = 1; n <= static_cast<int>(t->size()); ++n) {
      const std::string key = touchRecordKey(scene, level, n);
      SCOPED_TRACE(key);
      auto it = t->find(key);
      ASSERT_NE(it, t->end());
      const TouchInfo& r = it->second;
      EXPECT_EQ(r.BlockData, n);
      EXPECT_EQ(r.curScene, scene);
      EXPECT_EQ(r.curLevel, level);
      EXPECT_TRUE(r.BlockMassType.has_value());
      EXPECT_GE(r.TouchBlockType, BlockTypeEnum::Block_Square);
      EXPECT_LE(r.TouchBlockType, BlockTypeEnum::Block_Big_Triangle);
      EXPECT_FALSE(r.Touchcaizhi.empty());
      ASSERT_TRUE(r.CluesIndex.has_value());
      EXPECT_GE(*r.CluesIndex, 1);
      if (scene < 500) {
        EXPECT_LE(*r.CluesIndex, clues);
      }
      if (r.SameIndex) {
        EXPECT_EQ(*r.SameIndex, byClue[*r.CluesIndex]) << "clue " << *r.CluesIndex;
      }
      // A record of kind 2 never gives its block: no record of a level's count may be one.
      EXPECT_FALSE(r.isAction && r.tigger == TouchAppearEnum::ACTION_AND_TOUCH_AGAIN);
    }
  }
}

// Every record reaches play exactly once, so the blocks a player can find in a level are
// as many as its records (the HUD's target): a record without a carrier could never be
// found, a record with two would be found twice.
TEST_F(LevelContent, EachRecordHasExactlyOneWayIntoPlay) {
  for (const std::string& levelKey : touchCatalogueKeys()) {
    SCOPED_TRACE(levelKey);
    const TouchLevelTable* t = returnTouchTable(levelKey);
    ASSERT_NE(t, nullptr);
    std::map<std::string, std::vector<std::string>> ways;
    for (const auto& [key, r] : *t) {
      (void)r;
      if (auto it = carriers_.find(key); it != carriers_.end())
        for (const Carrier& c : it->second) ways[key].push_back(c.how + " node on " + c.screen);
      for (const auto& named : namedKeys(r)) ways[named].push_back("named by " + key);
    }
    if (auto it = readByNumber().find(levelKey); it != readByNumber().end()) {
      const TouchInfo& any = t->begin()->second;
      for (int n : it->second) ways[touchRecordKey(any.curScene, any.curLevel, n)].push_back("read by number");
    }
    int found = 0;
    for (const auto& [key, r] : *t) {
      (void)r;
      const auto& w = ways[key];
      std::ostringstream all;
      for (const auto& s : w) all << s << "; ";
      EXPECT_EQ(w.size(), 1u) << key << ": " << all.str();
      if (!w.empty()) ++found;
    }
    EXPECT_EQ(found, getTouchBlockCount(levelKey));
    for (const auto& [key, w] : ways) EXPECT_EQ(t->count(key), 1u) << key << " is named but is no record of the level";
  }
}

// A touchable or lamp of the scenery is named after a record the catalogue holds, and it
// stands on a screen of its record's scene.
TEST_F(LevelContent, EveryTouchableNodeHasItsRecord) {
  ASSERT_FALSE(carriers_.empty());
  for (const auto& [key, carriers] : carriers_) {
    auto numbers = parseTouchRecordKey(key);
    ASSERT_TRUE(numbers) << key;
    EXPECT_NE(returnTouchRecord(numbers->scene, numbers->level, numbers->n), nullptr) << key;
    for (const Carrier& c : carriers) {
      EXPECT_TRUE(onSceneScreen(c.screen, numbers->scene)) << key << " stands on " << c.screen;
      // A gift box opens through its own frames before it gives its block.
      const TouchInfo* r = returnTouchRecord(numbers->scene, numbers->level, numbers->n);
      if (c.how != "isChirs" || !r) continue;
      ASSERT_TRUE(r->ScActionName && r->ScNum) << key;
      EXPECT_TRUE(pictureKnown("hezi_" + *r->ScActionName + "_1.png")) << key;
    }
  }
}

// The names, counts and pictures a reaction walks are all there.
TEST_F(LevelContent, TriggerFieldsNameWhatTheirReactionsLookFor) {
  using namespace TouchAppearEnum;
  for (const std::string& levelKey : touchCatalogueKeys()) {
    for (const auto& [key, r] : *returnTouchTable(levelKey)) {
      if (!r.isAction) continue;
      SCOPED_TRACE(key);
      const int kind = reactionOf(r);
      const std::string home = homeScreen(key);
      auto sibling = [&](const std::optional<std::string>& name) {
        ASSERT_TRUE(name.has_value());
        ASSERT_FALSE(home.empty()) << "no screen carries the record or the one that makes it";
        EXPECT_EQ(namesOnScreen_[home].count(*name), 1u) << *name << " is not on " << home;
      };
      auto picture = [](const std::optional<std::string>& file) {
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(pictureKnown(*file)) << *file;
      };
      auto frames = [](const std::optional<std::string>& stem, std::optional<int> count) {
        ASSERT_TRUE(stem.has_value());
        ASSERT_TRUE(count.has_value());
        EXPECT_GE(*count, 1);
        EXPECT_TRUE(pictureKnown(*stem + "_1.png")) << *stem;
      };
      switch (kind) {
        case NORMAL_MODE: frames(r.ScActionName, r.ScNum); break;
        case ACTION_AND_MOVE_TOUCH_AGAIN:
          picture(r.MubiaoName);
          frames(r.ScActionName, r.ScNum);
          EXPECT_TRUE(r.mubiaoend.has_value());
          break;
        case ACTION_MOUNTAIN_TOUCH:
          ASSERT_TRUE(r.MaxNum.has_value());
          ASSERT_TRUE(r.ScActionName.has_value());
          for (int k = 1; k <= *r.MaxNum; ++k) picture(*r.ScActionName + "_" + std::to_string(k) + ".png");
          picture(std::string("upmountainblock.png"));
          break;
        case ACTION_CLOUD_TOUCH: {
          picture(r.mubiaoName);
          EXPECT_EQ(pointCount(r.mubiaopoint), 1u);
          ASSERT_TRUE(r.NodeTag && std::holds_alternative<int>(*r.NodeTag));
          ASSERT_EQ(listSize(r.otherTouchNode), 1u);
          const TouchInfo* other = nullptr;
          auto numbers = parseTouchRecordKey(std::get<std::string>(*r.otherTouchNode));
          if (numbers) other = returnTouchRecord(numbers->scene, numbers->level, numbers->n);
          ASSERT_NE(other, nullptr);
          picture(other->mubiaoName);
          EXPECT_EQ(pointCount(other->mubiaopoint), 1u);
          EXPECT_TRUE(other->NodeTag && std::holds_alternative<int>(*other->NodeTag));
          break;
        }
        case ACTION_GROW_TREE_TOUCH:
          ASSERT_TRUE(r.treenum.has_value());
          EXPECT_GE(listSize(r.otherTouchNode), static_cast<size_t>(*r.treenum));
          EXPECT_GE(pointCount(r.mubiaopoint), static_cast<size_t>(*r.treenum));
          break;
        case ACTION_AND_MOVE_TOUCH_AGAIN_21:
          picture(r.MubiaoName);
          frames(r.ScActionName, r.ScNum);
          frames(r.OtherScName, r.OtherScNum);
          EXPECT_GE(listSize(r.otherTouchNode), 2u);
          break;
        case TOUCH_MOVE_AND_ACTION_TOUCH_21:
        case TOUCH_MOVE_AND_TOUCH_23:
        case TOUCH_MOVE_AND_ACTION_TOUCH_25:
          EXPECT_TRUE(r.mubiaoend.has_value());
          sibling(r.ScActionName);
          if (kind == TOUCH_MOVE_AND_ACTION_TOUCH_25) {
            EXPECT_TRUE(r.TouchName.has_value());
          }
          break;
        case TOUCH_ACTION_AND_ALLMOVE_TOUCH_22: {
          picture(r.MubiaoName);
          frames(r.ScActionName, r.ScNum);
          ASSERT_TRUE(r.otherNum.has_value());
          EXPECT_GE(listSize(r.otherTouchNode), static_cast<size_t>(*r.otherNum));
          ASSERT_TRUE(r.OtherName && std::holds_alternative<std::vector<std::string>>(*r.OtherName));
          const auto& stems = std::get<std::vector<std::string>>(*r.OtherName);
          EXPECT_GE(stems.size(), static_cast<size_t>(*r.otherNum));
          for (const auto& stem : stems) frames(stem, r.OtherScNum);
          sibling(r.AnOtherScName);
          break;
        }
        case TOUCH_AND_MOVE_TOUCH_23:
          frames(r.ScActionName, r.ScNum);
          EXPECT_EQ(listSize(r.otherTouchNode), 1u);
          break;
        case TOUCH_MOVE_AND_MOVE_TOUCH_23:
          EXPECT_TRUE(r.AnOtherTouchNode.has_value());
          sibling(r.AnOtherScName);
          break;
        case TOUCH_AND_MOVE_TOUCH_24:
          frames(r.ScActionName, r.ScNum);
          EXPECT_EQ(listSize(r.OtherTouchNode), 1u);
          EXPECT_TRUE(r.mubiaopoint.has_value());
          EXPECT_TRUE(r.endpoint.has_value());
          break;
        case TOUCH_AND_TWO_TOUCH_24:
          ASSERT_TRUE(r.OtherTouchName.has_value());
          ASSERT_GE(r.OtherTouchName->size(), 3u);
          EXPECT_GE(listSize(r.OtherTouchNode), 3u);
          sibling((*r.OtherTouchName)[0]);
          break;
        case TOUCH_MOVE_DOWN_OR_UP_FROM_TWO:
          ASSERT_TRUE(r.OtherName && std::holds_alternative<std::string>(*r.OtherName));
          sibling(std::get<std::string>(*r.OtherName));
          EXPECT_EQ(listSize(r.OtherTouchNode), 1u);
          EXPECT_TRUE(r.endpoint.has_value());
          ASSERT_TRUE(r.movetype.has_value());
          EXPECT_TRUE(*r.movetype == "Up" || *r.movetype == "Down");
          break;
        case TOUCH_CLOUD_AND_FOUR_TREE:
          picture(r.mubiaoName);
          EXPECT_GE(listSize(r.otherTouchNode), 4u);
          EXPECT_GE(pointCount(r.mubiaopoint), 4u);
          ASSERT_TRUE(r.NodeTag && std::holds_alternative<std::vector<int>>(*r.NodeTag));
          EXPECT_GE(std::get<std::vector<int>>(*r.NodeTag).size(), 4u);
          break;
        default: break;
      }
    }
  }
}

}  // namespace
