// A snapshot of the meadow at the start of level 1-1: the five strips of scene 1 laid as
// the play scene lays them (sky, far hills, near hills, the walking strip behind the
// walker, the one in front), drawn from the scenery lists by the placeholder painter.
// Probed at places whose look is certain: sky above, hills in the middle, grass and soil
// below, the pit of column 6 and the crate of the first touchable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Scenery.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlImage.h"
#include "engine/sdl/Snapshot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

bool bluish(Color4B c) { return c.b > c.r + 30 && c.b > 150; }
bool greenish(Color4B c) { return c.g > c.r + 15 && c.g > c.b + 15; }
bool earthy(Color4B c) { return c.r > c.b + 25 && c.r >= c.g; }

// A headless app that loads the project's landscape and draws through the software
// renderer, as the snapshots of the scenery need.
class ScenerySnapshot : public ::testing::Test {
 protected:
  static headless::HeadlessConfig config() {
    headless::HeadlessConfig cfg;
    cfg.resourceRoot = TR_SOURCE_ROOT;
    return cfg;
  }
  ScenerySnapshot() : app(config()) {
    FileUtils::get().addSearchPath("res/");
    TextureCache::get().setImageDecoder(std::make_shared<sdl::SdlImageDecoder>());
    sdl::installHeadlessSnapshotter();
    LayoutLoader::addProvider(SceneryLibrary::provider("layouts/scenery.index"));
  }
  headless::HeadlessApp app;
};

TEST_F(ScenerySnapshot, TheFirstLevelReadsAsAMeadow) {

  // Level 1-1's first frame: strips in table order at their depths; the speed-3 strips
  // show screens 2 and 3 at 0 and W (screen 3 at 0 once the level starts), the sky
  // screen 1 at -W/3, the speed-2 strips screen 1 at -2W/3.
  auto scene = Scene::create();
  struct Strip {
    const char* first;
    const char* second;
    float x;
    ZOrder z;
  };
  const Strip strips[] = {{"wildernessA1-1", "wildernessA1-2", -889.33f, -1},
                          {"skyA1-1", "skyA1-2", -444.67f, -2},
                          {"WalkinglayerA1-3", "WalkinglayerA1-4", 0, 9},
                          {"WalkinglayerB1-3", "WalkinglayerB1-4", 0, 100},
                          {"wildernessc1-1", "wildernessc1-2", -889.33f, -2}};
  for (const auto& s : strips) {
    auto layer = Node::create();
    auto a = LayoutLoader::load(s.first), b = LayoutLoader::load(s.second);
    a->setPosition(s.x, 0);
    b->setPosition(s.x + 1334, 0);
    layer->addChild(a);
    layer->addChild(b);
    scene->addChild(layer, s.z);
  }
  Director::get().runWithScene(scene);
  app.step();

  fs::path file = fs::temp_directory_path() / ("tr-scenery-meadow-" + std::to_string(::getpid()) + ".png");
  if (const char* dir = std::getenv("TR_SNAPSHOT_DIR")) file = fs::path(dir) / "scenery-meadow-1-1.png";
  ASSERT_TRUE(app.snapshotPng(file));
  auto img = sdl::SdlImageDecoder().decode(file);
  ASSERT_TRUE(img);
  auto at = [&](int x, int yUp) { return img->at(x, img->height - 1 - yUp); };

  EXPECT_TRUE(bluish(at(60, 730)));   // open sky at the top left
  EXPECT_TRUE(bluish(at(667, 560)));  // sky above the hills
  EXPECT_TRUE(greenish(at(400, 250)) || greenish(at(700, 250)));  // hills behind the path
  EXPECT_TRUE(greenish(at(1000, 168)));  // the turf of the ground's surface
  EXPECT_TRUE(earthy(at(1000, 60)));     // soil below it
  EXPECT_TRUE(earthy(at(467, 60)));      // soil at the pit's floor...
  EXPECT_FALSE(greenish(at(467, 140)));  // ...and no grass in the pit itself, only its
  EXPECT_LT(at(467, 140).r, at(1000, 140).r);  // shadowed back wall
  EXPECT_TRUE(earthy(at(250, 215)));     // the wooden crate of the first touchable
  if (!std::getenv("TR_SNAPSHOT_DIR")) fs::remove(file);
}

// Each level of scene 1 as it starts: the field's screen 2L + 1 of both walking strips
// at 0, over the sky and hills the slower strips show then. Every one reads as a meadow:
// sky at the top, hills, turf and soil at the bottom.
TEST_F(ScenerySnapshot, EveryLevelOfSceneOneStartsOnAMeadow) {

  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level 1-" + std::to_string(level));
    // At the start the walking strips have moved one screen on from where they opened;
    // the speed-1 and speed-2 strips a third and two thirds of one.
    auto opening = [&](int speed, int* segment) {
      const int thirds = 2 * level * speed;
      *segment = thirds / 3 + 1;
      return -static_cast<float>(thirds % 3) * 1334.0f / 3.0f;
    };
    struct Strip {
      std::string prefix;
      int speed;
      ZOrder z;
    };
    const Strip strips[] = {{"wildernessA", 2, -1},
                            {"skyA", 1, -2},
                            {"WalkinglayerA", 3, 9},
                            {"WalkinglayerB", 3, 100},
                            {"wildernessc", 2, -2}};
    const int counts[] = {8, 4, 12, 12, 8};
    auto scene = Scene::create();
    for (std::size_t i = 0; i < 5; ++i) {
      int segment = 1;
      const float x = strips[i].speed == 3 ? 0.0f : opening(strips[i].speed, &segment);
      if (strips[i].speed == 3) segment = 2 * level + 1;
      auto layer = Node::create();
      for (int k = 0; k < 2; ++k) {
        const int n = segment + k;
        const std::string name = n > counts[i] ? strips[i].prefix + "2-1"
                                               : strips[i].prefix + "1-" + std::to_string(n);
        auto node = LayoutLoader::load(name);
        node->setPosition(x + 1334.0f * k, 0);
        layer->addChild(node);
      }
      scene->addChild(layer, strips[i].z);
    }
    Director::get().runWithScene(scene);
    app.step();

    const std::string shot = "scenery-meadow-1-" + std::to_string(level) + "-start.png";
    fs::path file = fs::temp_directory_path() / ("tr-" + std::to_string(::getpid()) + "-" + shot);
    if (const char* dir = std::getenv("TR_SNAPSHOT_DIR")) file = fs::path(dir) / shot;
    ASSERT_TRUE(app.snapshotPng(file));
    auto img = sdl::SdlImageDecoder().decode(file);
    ASSERT_TRUE(img);
    auto at = [&](int x, int yUp) { return img->at(x, img->height - 1 - yUp); };
    EXPECT_TRUE(bluish(at(60, 730)));
    EXPECT_TRUE(bluish(at(1280, 735)));
    EXPECT_TRUE(greenish(at(667, 168)) || greenish(at(200, 168)));
    EXPECT_TRUE(earthy(at(667, 40)) || earthy(at(1000, 40)));
    if (!std::getenv("TR_SNAPSHOT_DIR")) fs::remove(file);
  }
}

}  // namespace
