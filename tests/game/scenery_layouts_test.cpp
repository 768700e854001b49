// The strip screens of scene 1 (and the first screens of scene 2, where the strips run on)
// as the game loads them: every screen exists, is one design width wide and draws only
// known pictures; the walking screens carry the ground of each level's terrain and the
// touchables and clue object of its levels where the field leaves room for them;
// the checker names the file and node of every fault of a bad scenery file.
#include <fstream>
#include <set>
#include <sstream>

#include <engine/host/PimStudioData.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Scenery.h>
#include <engine/res/Placeholder.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameData/LevelCatalogue.h"
#include "GameData/SceneLevelData.h"
#include "GameData/SceneryLayouts.h"
#include "GameData/TouchCatalogue.h"
#include "support/GameFixture.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"

namespace {

struct Box {
  float x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The node's drawn rectangle in its screen.
Box boxOf(const engine::Node& n) {
  engine::Size s = n.getContentSize();
  float w = s.width * n.getScaleX(), h = s.height * n.getScaleY();
  engine::Vec2 a = n.getAnchorPoint(), p = n.getPosition();
  return {p.x - a.x * w, p.y - a.y * h, p.x + (1 - a.x) * w, p.y + (1 - a.y) * h};
}

Box cellBox(int c, int r) {
  float x = static_cast<float>(GRIDPOINT_X + (c - 1) * GRIDWIDTH);
  float y = static_cast<float>(GRIDPOINT_Y + (r - 1) * GRIDWIDTH);
  return {x, y, x + GRIDWIDTH, y + GRIDWIDTH};
}

bool hasCell(const GridInfoMap& grid, int c, int r) {
  auto col = grid.find(c);
  return col != grid.end() && col->second.count(r) > 0;
}

std::string screenName(const std::string& strip, int scene, int n) {
  return strip + std::to_string(scene) + "-" + std::to_string(n);
}

// Every screen the strips of scene 1 may load: 1 to the count of each strip, and
// screen 1 of scene 2's strips, where they run on.
std::vector<std::string> sceneOneScreens() {
  std::vector<std::string> names;
  for (const auto& strip : SceneLevel_1)
    for (int n = 1; n <= strip.sceneCount; ++n) names.push_back(screenName(strip.scene, 1, n));
  for (const auto& strip : SceneLevel_2) names.push_back(screenName(strip.scene, 2, 1));
  return names;
}

class SceneryLayouts : public GameFixture {
 protected:
  SceneryLayouts() {
    library_.addIndex(kSceneryIndex);
    installSceneryLayouts();
  }
  engine::SceneryLibrary library_;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST_F(SceneryLayouts, EveryFileIsSound) {
  EXPECT_TRUE(library_.problems().empty()) << library_.problems().front().text();
  std::vector<std::string> faults = checkScenery(library_);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_F(SceneryLayouts, EveryScreenOfSceneOneLoadsOneDesignWidthWide) {
  auto names = sceneOneScreens();
  EXPECT_EQ(names.size(), 44u + 5u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    ASSERT_NE(library_.find(name), nullptr);
    auto doc = engine::LayoutLoader::document(name);
    EXPECT_FALSE(doc->placeholder);
    auto root = engine::LayoutLoader::load(name);
    EXPECT_EQ(root->getName(), name);
    EXPECT_EQ(root->getContentSize().width, 1334);
    EXPECT_EQ(root->getChildren().size(), library_.find(name)->items.size());
    EXPECT_FALSE(root->getChildren().empty());
  }
}

// The hidden ground of rows 1 and 2 is drawn by the screens behind the walker: each
// level's field screen shows ground exactly over the cells its terrain has there (but the
// lake's water cells, which the field's water surface shows), so a pit in the terrain is
// a pit in the picture.
TEST_F(SceneryLayouts, TheGroundFollowsEachLevelsLowRows) {
  for (int scene : {1, 2}) {
    for (int level = 1; level <= getSceneLevelCount(scene); ++level) {
      SCOPED_TRACE("level " + std::to_string(scene) + "-" + std::to_string(level));
      const LevelRecord* rec = returnLevelTable(std::to_string(scene) + "_" + std::to_string(level));
      ASSERT_NE(rec, nullptr);
      auto root = engine::LayoutLoader::load(screenName("WalkinglayerA", scene, 2 * level + 1));
      std::vector<Box> ground;
      for (const auto& child : root->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(child.get());
        if (s && s->pictureName().rfind("ground_", 0) == 0) ground.push_back(boxOf(*s));
      }
      ASSERT_FALSE(ground.empty());
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= GRIDWIDTHCOUNT; ++c) {
          Box cell = cellBox(c, r);
          float cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
          bool drawn = false;
          for (const Box& g : ground) drawn = drawn || g.contains(cx, cy);
          bool solid = hasCell(rec->GameGridPoint, c, r) &&
                       rec->GameGridPoint.at(c).at(r).BlockMassType != BlockMassTypeEnum::Block_Water_Mass;
          EXPECT_EQ(drawn, solid) << "column " << c << ", row " << r;
        }
    }
  }
}

struct TouchLevel {
  int level;
  std::vector<int> touchables;            // the record numbers the field's screen carries
  std::vector<std::pair<int, int>> road;  // cells the level's road and start blocks take (column, row)
};

// The levels of scene 1 carry their touchables and a bookshelf on the field's screen (the
// star hint of 1-4 gives its record 1 without a node); none of them lies on the terrain
// above the ground, on the road's or the start blocks' cells, on another of them, or off
// the screen.
TEST_F(SceneryLayouts, TouchablesOfSceneOneLieWhereThePlayerCanFindThem) {
  const std::vector<TouchLevel> levels = {
      {1, {1, 2, 3}, {{6, 2}, {9, 3}, {11, 3}}},
      {2, {1, 2, 3, 4}, {}},
      {3, {1, 2, 3, 4, 5, 6}, {}},
      {4, {2, 3, 4, 5}, {{7, 3}, {8, 2}, {9, 2}}},
      {5, {1, 2, 3, 4, 5},
       {{5, 3}, {6, 3}, {6, 4}, {10, 4}, {11, 4}, {12, 3}, {12, 4}, {12, 5}, {13, 3}, {13, 4}, {13, 5}}}};
  for (const auto& tl : levels) {
    SCOPED_TRACE("level 1-" + std::to_string(tl.level));
    const LevelRecord* rec = returnLevelTable("1_" + std::to_string(tl.level));
    ASSERT_NE(rec, nullptr);
    auto root = engine::LayoutLoader::load(screenName("WalkinglayerB", 1, 2 * tl.level + 1));
    std::set<std::string> touchNames;
    std::vector<std::pair<std::string, Box>> placed;
    int books = 0;
    for (const auto& child : root->getChildren()) {
      auto data = engine::host::PimStudioData::getTheStudioData(*child);
      if (!data) continue;
      if (*data == "isbook") {
        ++books;
        EXPECT_EQ(child->getName().rfind("shu", 0), 0u) << child->getName();
      }
      if (*data != "istouch" && *data != "isbook") continue;
      if (*data == "istouch") touchNames.insert(child->getName());
      placed.emplace_back(child->getName(), boxOf(*child));
    }
    EXPECT_EQ(books, 1);
    std::set<std::string> expected;
    for (int k : tl.touchables) expected.insert("Touch1_" + std::to_string(tl.level) + "_" + std::to_string(k));
    EXPECT_EQ(touchNames, expected);

    std::vector<Box> keepClear;
    for (const auto& [c, rows] : rec->GameGridPoint)
      for (const auto& [r, cell] : rows)
        if (r >= 3) keepClear.push_back(cellBox(c, r));
    for (auto [c, r] : tl.road) keepClear.push_back(cellBox(c, r));
    for (size_t i = 0; i < placed.size(); ++i) {
      const auto& [name, box] = placed[i];
      // A few pixels of touching edges are not a cover.
      Box inner{box.x0 + 4, box.y0 + 4, box.x1 - 4, box.y1 - 4};
      EXPECT_TRUE(box.x0 >= 0 && box.x1 <= 1334 && box.y0 >= 0 && box.y1 <= 750) << name;
      for (const Box& k : keepClear) EXPECT_FALSE(inner.overlaps(k)) << name << " covers a field cell";
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_FALSE(inner.overlaps(placed[j].second)) << name << " covers " << placed[j].first;
    }
  }
}

// Every screen of the later scenes' strips loads one design width wide, and the field
// screen of each of their levels with touchables carries one clue object (none in the
// Christmas scene) and keeps its touchables and gift boxes off the terrain above the
// ground, off each other and on the screen.
TEST_F(SceneryLayouts, TheLaterScenesHaveEveryScreenAndFindableTouchables) {
  for (int scene : {2, 3, 500}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    for (const auto& strip : *returnSceneLevel(scene))
      for (int n = 1; n <= strip.sceneCount; ++n) {
        const std::string name = screenName(strip.scene, scene, n);
        ASSERT_NE(library_.find(name), nullptr) << name;
        auto root = engine::LayoutLoader::load(name);
        EXPECT_EQ(root->getContentSize().width, 1334) << name;
        EXPECT_FALSE(root->getChildren().empty()) << name;
      }
    for (int level = 1; level <= getSceneLevelCount(scene); ++level) {
      const std::string key = std::to_string(scene) + "_" + std::to_string(level);
      SCOPED_TRACE(key);
      if (!returnTouchTable(key)) continue;
      const LevelRecord* rec = returnLevelTable(key);
      ASSERT_NE(rec, nullptr);
      auto root = engine::LayoutLoader::load(screenName("WalkinglayerB", scene, 2 * level + 1));
      int clueObjects = 0;
      std::vector<std::pair<std::string, Box>> placed;
      for (const auto& child : root->getChildren()) {
        auto data = engine::host::PimStudioData::getTheStudioData(*child);
        if (!data) continue;
        if (*data == "isbook" || *data == "ismail") ++clueObjects;
        if (*data == "istouch" || *data == "isChirs" || *data == "isbook" || *data == "ismail")
          placed.emplace_back(child->getName(), boxOf(*child));
      }
      // The Christmas levels have no clues.
      EXPECT_EQ(clueObjects, scene < 500 ? 1 : 0);
      std::vector<Box> keepClear;
      for (const auto& [c, rows] : rec->GameGridPoint)
        for (const auto& [r, cell] : rows)
          if (r >= 3) keepClear.push_back(cellBox(c, r));
      for (size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, box] = placed[i];
        Box inner{box.x0 + 4, box.y0 + 4, box.x1 - 4, box.y1 - 4};
        EXPECT_TRUE(box.x0 >= 0 && box.x1 <= 1334 && box.y0 >= 0 && box.y1 <= 750) << name;
        for (const Box& k : keepClear) EXPECT_FALSE(inner.overlaps(k)) << name << " covers a field cell";
        for (size_t j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(inner.overlaps(placed[j].second)) << name << " covers " << placed[j].first;
      }
    }
  }
}

TEST(SceneryTouchNames, TheNumbersBetweenTheUnderscoresAreTheKey) {
  struct Case {
    const char* name;
    const char* prefix;
    bool ok;
    int s, l, n;
  };
  const Case cases[] = {{"Touch1_2_3", "Touch", true, 1, 2, 3},
                        {"Touch500_1_12", "Touch", true, 500, 1, 12},
                        {"Light4_1_2", "Light", true, 4, 1, 2},
                        {"Light4_1_2", "Touch", false, 0, 0, 0},
                        {"Touch1_2", "Touch", false, 0, 0, 0},
                        {"Touch1_2_3x", "Touch", false, 0, 0, 0},
                        {"Touch1-2-3", "Touch", false, 0, 0, 0},
                        {"Touch_1_2", "Touch", false, 0, 0, 0}};
  for (const auto& c : cases) {
    int s = 0, l = 0, n = 0;
    EXPECT_EQ(parseTouchName(c.name, c.prefix, s, l, n), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(std::tie(s, l, n), std::tie(c.s, c.l, c.n)) << c.name;
    }
  }
}

TEST_F(SceneryLayouts, TheCheckerNamesTheFileAndNodeOfEachFault) {
  std::ifstream in(std::string(TR_SOURCE_ROOT) + "/tests/game/fixtures/bad.scenery");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  engine::SceneryLibrary bad;
  bad.addText(text.str(), "fixtures/bad.scenery");
  std::string all = joined(checkScenery(bad));
  EXPECT_NE(all.find("fixtures/bad.scenery:6: screen WalkinglayerB9-1, node Touch9_1_2: picture "
                     "\"nosuchpicture.png\""),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("fixtures/bad.scenery:7: screen WalkinglayerB9-1, node signpost: user data "
                     "\"isSignpost\""),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("fixtures/bad.scenery:8: screen WalkinglayerB9-1, node Touch9-1-3: a "
                     "\"istouch\" node must be named"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("fixtures/bad.scenery:9: screen WalkinglayerB9-1, node Touch9_1_1: the name "
                     "is already used on line 5"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("fixtures/bad.scenery:11: screen WalkinglayerB9-2 is 1000 wide"),
            std::string::npos)
      << all;
  // The sound lines draw no complaint.
  EXPECT_EQ(all.find(":5:"), std::string::npos) << all;
  EXPECT_EQ(all.find(":12:"), std::string::npos) << all;
}

}  // namespace
