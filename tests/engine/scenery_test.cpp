// Scenery lists: the compact text a layout provider turns into one-screen layouts, and
// the landscape styles the placeholder painter draws their pictures with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Scenery.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* kText = R"(# a meadow
size 1334 750
screen Meadow-{1..3}      # every screen
  sky.png 0 0 anchor=0,0 z=-10
screen Meadow-2
  Box_1: crate.png 300 215 user=found scale=1.5 rot=-15 alpha=200 flip tag=4
  post.png 100 20 repeat=3,50,10 hidden sx=2 sy=0.5
)";

TEST(SceneryText, ScreensRangesAndOptions) {
  SceneryLibrary lib;
  lib.addText(kText, "meadow.scenery");
  EXPECT_TRUE(lib.problems().empty());
  // The range makes Meadow-1 to Meadow-3; the later line for Meadow-2 adds to that screen and
  // makes no fourth one.
  ASSERT_EQ(lib.screens().size(), 3u);
  for (const char* n : {"Meadow-1", "Meadow-3"}) {
    ASSERT_NE(lib.find(n), nullptr);
    // These two have the sky of the range and nothing else.
    EXPECT_EQ(lib.find(n)->items.size(), 1u);
  }
  const SceneryScreen* s = lib.find("Meadow-2");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->size, Size(1334, 750));
  EXPECT_EQ(s->file, "meadow.scenery");
  EXPECT_EQ(s->line, 3);
  // One sky, one box and three posts from the single repeat line make five.
  ASSERT_EQ(s->items.size(), 5u);  // the range's sky first, then its own lines
  EXPECT_EQ(s->items[0].node.picture, "sky.png");
  EXPECT_EQ(s->items[0].node.z, -10);
  EXPECT_EQ(s->items[0].node.anchor, std::optional<Vec2>(Vec2(0, 0)));
  const LayoutNodeDesc& box = s->items[1].node;
  EXPECT_EQ(s->items[1].line, 6);
  EXPECT_EQ(box.name, "Box_1");
  EXPECT_EQ(box.userData, std::optional<std::string>("found"));
  EXPECT_EQ(box.position, Vec2(300, 215));
  EXPECT_FLOAT_EQ(box.scaleX, 1.5f);
  EXPECT_FLOAT_EQ(box.rotation, -15);
  EXPECT_EQ(box.opacity, 200);
  EXPECT_TRUE(box.flipX);
  EXPECT_EQ(box.tag, 4);
  // repeat=3,50,10 gives three copies, each moved 50 right and 10 up from the one before: 100,20
  // then 150,30 then 200,40. The other options apply to each copy alike.
  for (int i = 0; i < 3; ++i) {
    const LayoutNodeDesc& post = s->items[2 + i].node;
    EXPECT_EQ(post.position, Vec2(100.0f + 50 * i, 20.0f + 10 * i));
    EXPECT_FALSE(post.visible);
    EXPECT_FLOAT_EQ(post.scaleX, 2);
    EXPECT_FLOAT_EQ(post.scaleY, 0.5f);
  }
  // Without user= the value stays unset, which differs from an empty text.
  EXPECT_FALSE(s->items[2].node.userData);
}

// Each faulty line yields one problem with its own line number, and reading goes on after it. The
// range {3..1} runs backwards and so is refused like a malformed name.
TEST(SceneryText, BadLinesAreReportedWithTheirLineAndSkipped) {
  SceneryLibrary lib;
  lib.addText(R"(crate.png 1 2
size 1334
screen A-{3..1}
screen A-1
  crate.png 10
  crate.png x 2
  crate.png 1 2 wobble=3
  crate.png 1 2 alpha=300
  crate.png 1 2 repeat=0,5
  crate.png 5 6
)",
              "bad.scenery");
  std::vector<std::string> got;
  for (const auto& p : lib.problems()) got.push_back(p.text());
  const std::vector<std::string> want = {
      "bad.scenery:1: an item before the first screen line",
      "bad.scenery:2: size needs a positive width and height",
      "bad.scenery:3: screen needs one name, optionally with a range {a..b}",
      "bad.scenery:5: an item needs a picture, x and y",
      "bad.scenery:6: x and y of crate.png must be numbers",
      "bad.scenery:7: unknown option wobble",
      "bad.scenery:8: bad value in alpha=300",
      "bad.scenery:9: bad value in repeat=0,5"};
  EXPECT_EQ(got, want);
  // The sound line of the screen still counts.
  ASSERT_NE(lib.find("A-1"), nullptr);
  ASSERT_EQ(lib.find("A-1")->items.size(), 1u);
  EXPECT_EQ(lib.find("A-1")->items[0].line, 10);
}

// Gives each test a resource root of its own on disk and a sink for the log, so that scenery is
// found through the index file just as the loader finds it.
class SceneryProvider : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log);
    // The process id keeps test processes that run side by side out of each other's folder.
    root = std::filesystem::path(::testing::TempDir()) / ("scenery_" + std::to_string(::getpid()));
    // An earlier process with the same id may have left files behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "layouts");
    FileUtils::get().setResourceRoot(root);
  }
  void TearDown() override {
    // The sink is a member of the fixture and dies with it, so the log is detached here.
    Log::setSink(nullptr);
    std::filesystem::remove_all(root);
  }
  // The stream is a temporary and closes at the end of its statement, so the text is on disk
  // before the resource root is set again.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / name) << text;
    FileUtils::get().setResourceRoot(root);
  }
  LogSink log{4096, false};
  std::filesystem::path root;
};

TEST_F(SceneryProvider, TheLoaderBuildsScreensFromTheIndexedFiles) {
  write("layouts/meadow.scenery", kText);
  write("layouts/index", "# files\nlayouts/meadow.scenery\nlayouts/gone.scenery\n");
  LayoutLoader::addProvider(SceneryLibrary::provider("layouts/index"));

  auto seg = LayoutLoader::load("Meadow-2");
  EXPECT_FALSE(LayoutLoader::document("Meadow-2")->placeholder);
  EXPECT_EQ(seg->getName(), "Meadow-2");
  EXPECT_EQ(seg->getContentSize(), Size(1334, 750));
  ASSERT_EQ(seg->getChildren().size(), 5u);
  // Child 0 is the sky, so the box comes second, in the order of the scenery items.
  auto* box = dynamic_cast<Sprite*>(seg->getChildren()[1].get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getName(), "Box_1");
  EXPECT_EQ(box->pictureName(), "crate.png");
  EXPECT_EQ(box->userData(), std::optional<std::string>("found"));
  EXPECT_EQ(box->getPosition(), Vec2(300, 215));
  EXPECT_EQ(box->getTag(), 4);
  // A name no scenery holds is left to the rest of the chain: an empty screen here.
  EXPECT_TRUE(LayoutLoader::document("Meadow-9")->placeholder);
  // The missing file is said once, with the index line that names it.
  EXPECT_EQ(log.count("layouts/index:3: scenery file layouts/gone.scenery not found"), 1u);
}

// An index that cannot be found is logged once, and the loader falls back to a placeholder
// document instead of failing.
TEST_F(SceneryProvider, AMissingIndexLeavesEmptyScreens) {
  LayoutLoader::addProvider(SceneryLibrary::provider("layouts/none"));
  EXPECT_TRUE(LayoutLoader::document("Meadow-1")->placeholder);
  EXPECT_EQ(log.count("scenery index not found"), 1u);
}

// ---- the landscape styles

constexpr const char* kManifest = R"({"rules": [
  {"match": "ground_*x*.png", "size": ["{1}", "{2}"], "style": "ground"},
  {"match": "sky.png", "size": [40, 100], "style": "sky", "colors": ["#0000ff", "#ffffff"]},
  {"match": "*.png", "size": [120, 90], "style": "{1}"}
]})";

// Each * of the matching rule is a numbered capture: ground_427x175.png fills {1} with 427 and {2}
// with 175, which become the width and height.
TEST(SceneryStyles, SizesMayComeFromTheNameAndPalettesFromTheRule) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromText(kManifest));
  EXPECT_EQ(m.resolve("ground_427x175.png").size, Size(427, 175));
  // Captures that are no numbers give no size: the picture keeps the default one.
  EXPECT_EQ(m.resolve("ground_axb.png").style, "ground");
  // The rule still matches and gives the style; only the size falls back, to 80 x 80.
  EXPECT_EQ(m.resolve("ground_axb.png").size, Size(80, 80));
  auto sky = m.resolve("sky.png");
  ASSERT_EQ(sky.colors.size(), 2u);
  Image img = PlaceholderPainter::paint(sky);
  // Top of the picture in the first colour, the bottom in the second.
  EXPECT_EQ(img.at(20, 0), (Color4B{0, 0, 255, 255}));
  // The sky rule gives a height of 100, so row 99 is the last one; image rows count downwards.
  EXPECT_EQ(img.at(20, 99), (Color4B{255, 255, 255, 255}));
}

// Every style paints a picture of its own (no label box, nothing blank), the same bytes
// every time, and a thing that stands on its base touches its bottom edge.
TEST(SceneryStyles, EachStyleDrawsItsOwnShapeDeterministically) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromText(kManifest));
  // The catch-all rule would take the style from the name, so it is set by hand. The resulting
  // icon is the picture that all the styles below must differ from.
  PlaceholderSpec icon = m.resolve("nostyle_at_all.png");
  icon.style = "icon";
  const uint64_t iconHash = PlaceholderPainter::paint(icon).hash();
  struct Case {
    const char* style;
    bool standsOnBase;
  };
  // The flag marks things that stand on the ground; the sun and the cloud float, so their bottom
  // row is not checked.
  const Case cases[] = {{"sky", true},    {"sun", false},   {"cloud", false},   {"hill", true},
                        {"tree", true},   {"pine", true},   {"bush", true},     {"grass", true},
                        {"flowers", true}, {"rock", true},  {"water", true},    {"ground", true}, {"soil", true},
                        {"fence", true},  {"house", true},  {"shelf", true},    {"crate", true},
                        {"prop", true},   {"mushroom", true}, {"sprout", true}};
  std::set<uint64_t> hashes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // The catch-all rule turns tree.png into the style tree at 120 x 90. Only sky.png meets a rule
    // of its own, with 40 x 100.
    PlaceholderSpec spec = m.resolve(std::string(c.style) + ".png");
    ASSERT_EQ(spec.style, c.style);
    // Painted twice from one spec, so that any randomness not derived from the spec shows up as
    // different hashes.
    Image a = PlaceholderPainter::paint(spec), b = PlaceholderPainter::paint(spec);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a.hash(), iconHash);
    hashes.insert(a.hash());
    int opaque = 0, bottom = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.at(x, y).a > 200) {
          ++opaque;
          if (y == a.height - 1) ++bottom;
        }
    // A twentieth of the picture must be nearly opaque: 540 pixels of 120 x 90, or 200 for the
    // sky.
    EXPECT_GT(opaque, a.width * a.height / 20);
    if (c.standsOnBase) {
      EXPECT_GT(bottom, 0);
    }
  }
  // Equal hashes collapse in the set, so two styles that paint the same picture would leave it one
  // short.
  EXPECT_EQ(hashes.size(), std::size(cases));
}

TEST(SceneryStyles, TwoPicturesOfAStyleDifferButEachTilesWithItself) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromText(R"({"rules": [{"match": "hills_*.png", "size": [400, 120], "style": "hill"},
                                           {"match": "tree_*.png", "size": [200, 300], "style": "tree"}]})"));
  EXPECT_NE(PlaceholderPainter::paint(m.resolve("tree_1.png")).hash(),
            PlaceholderPainter::paint(m.resolve("tree_2.png")).hash());
  // A hill's outline repeats every picture width: the first and last columns have the same
  // height, so screens of one strip join without a step.
  Image hill = PlaceholderPainter::paint(m.resolve("hills_1.png"));
  // Finds the outline by walking a column down to its first mostly opaque pixel; a blank column
  // gives the full height.
  auto topOf = [&](int x) {
    for (int y = 0; y < hill.height; ++y)
      if (hill.at(x, y).a > 128) return y;
    return hill.height;
  };
  // Neighbouring columns of a slope may differ slightly, hence the tolerance of 2 pixels.
  EXPECT_NEAR(topOf(0), topOf(hill.width - 1), 2);
}

}  // namespace
