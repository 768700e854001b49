// Snapshots of a small scene through the SDL software renderer: the drawing order, a
// turned sprite, a clipped strip, a hidden subtree, cascaded opacity and global z,
// each checked at a few chosen pixels rather than against a golden image.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlImage.h"
#include "engine/sdl/Snapshot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

std::string str(Color4B c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a);
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tr-snapshot-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    // Solid pictures as real files, so every probed pixel has one exact expected value.
    for (auto [name, colour] : {std::pair{"red.png", kRed}, std::pair{"blue.png", kBlue},
                                std::pair{"green.png", kGreen}, std::pair{"white.png", kWhite}})
      ASSERT_TRUE(sdl::writePng(Image(100, 100, colour), root_ / name));
    headless::HeadlessConfig cfg;
    cfg.design = Size(640, 360);
    cfg.resourceRoot = root_;
    app_ = std::make_unique<headless::HeadlessApp>(cfg);
    TextureCache::get().setImageDecoder(std::make_shared<sdl::SdlImageDecoder>());
    sdl::installHeadlessSnapshotter();
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    if (!std::getenv("TR_KEEP_SNAPSHOTS")) fs::remove_all(root_, ec);
  }

  static Ptr<Sprite> sprite(const char* picture, Vec2 at, float scale = 0.5f) {
    auto s = Sprite::create(picture);
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(at);
    s->setScale(scale);  // 50 x 50 around `at`
    return s;
  }

  // Snapshot to a file, then read it back: what a developer would look at.
  Image shoot(const char* name) {
    fs::path file = root_ / name;
    EXPECT_TRUE(app_->snapshotPng(file));
    auto img = sdl::SdlImageDecoder().decode(file);
    EXPECT_TRUE(img);
    return img ? *img : Image();
  }

  static Color4B at(const Image& img, int x, int yUp) { return img.at(x, img.height - 1 - yUp); }

  fs::path root_;
  std::unique_ptr<headless::HeadlessApp> app_;
};

TEST_F(Snapshot, DrawsTheTreeInTheDesignsOrder) {
  auto scene = Scene::create();

  // z beats arrival: the earlier red at z 1 lies over the later blue at z 0.
  scene->addChild(sprite("red.png", {60, 60}), 1);
  scene->addChild(sprite("blue.png", {90, 60}), 0);
  // Equal z: the later arrival lies on top.
  scene->addChild(sprite("green.png", {60, 160}), 0);
  scene->addChild(sprite("blue.png", {90, 160}), 0);
  // A child at negative z is drawn before (under) its parent.
  auto parent = sprite("red.png", {200, 60});
  auto under = Sprite::create("green.png");  // parent space: 100 x 100 picture units
  under->setAnchorPoint({0.5f, 0.5f});
  under->setPosition(100, 50);
  parent->addChild(under, -1);
  scene->addChild(parent);
  // Turned 45 degrees: a diamond, whose corners of the upright square stay empty.
  auto turned = sprite("green.png", {200, 200}, 0.8f);  // 80 x 80
  turned->setRotation(45);
  scene->addChild(turned);
  // A strip 150 wide clipped to a 50-wide stencil box around (400, 60).
  auto stencil = sprite("white.png", {400, 60});
  auto clip = ClippingNode::create(stencil);
  auto strip = sprite("red.png", {400, 60});
  strip->setScale(1.5f, 0.3f);
  clip->addChild(strip);
  scene->addChild(clip);
  // A hidden subtree draws nothing, its children included.
  auto hidden = Node::create();
  hidden->setVisible(false);
  hidden->addChild(sprite("white.png", {400, 200}));
  scene->addChild(hidden);
  // Opacity cascades: white at half opacity over black reads mid grey.
  auto faded = Node::create();
  faded->setOpacity(128);
  faded->addChild(sprite("white.png", {520, 60}));
  scene->addChild(faded);
  // A nonzero global z lifts the earlier red above a later sibling at a higher z.
  auto lifted = sprite("red.png", {520, 200});
  lifted->setGlobalZOrder(1);
  scene->addChild(lifted, 0);
  scene->addChild(sprite("blue.png", {550, 200}), 10);

  Director::get().runWithScene(scene);
  app_->step();
  Image img = shoot("order.png");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);

  struct Probe {
    int x, y;
    Color4B want;
    const char* what;
  };
  const Probe probes[] = {
      {75, 60, kRed, "higher z over a later arrival"},
      {105, 60, kBlue, "the lower-z sprite outside the overlap"},
      {75, 160, kBlue, "equal z: the later arrival on top"},
      {45, 160, kGreen, "equal z: the earlier one outside the overlap"},
      {200, 60, kRed, "a parent over its negative-z child"},
      {235, 60, kGreen, "the negative-z child where the parent is not"},
      {200, 245, kGreen, "the turned sprite's top corner"},
      {234, 234, kBlack, "the upright square's corner is empty once turned"},
      {400, 60, kRed, "the strip inside the stencil box"},
      {440, 60, kBlack, "the strip cut off right of the stencil"},
      {360, 60, kBlack, "the strip cut off left of the stencil"},
      {400, 200, kBlack, "a hidden subtree"},
      {510, 200, kRed, "global z above a later, higher-z sibling"},
      {565, 200, kBlue, "that sibling where the lifted one is not"},
      {10, 350, kBlack, "the empty background"},
  };
  for (const Probe& p : probes) EXPECT_EQ(str(at(img, p.x, p.y)), str(p.want)) << p.what;
  Color4B grey = at(img, 520, 60);
  EXPECT_NEAR(grey.r, 128, 3) << "cascaded opacity";
  EXPECT_EQ(grey.r, grey.g);
}

TEST_F(Snapshot, IsByteStableAndMissingPicturesShowPlaceholders) {
  auto scene = Scene::create();
  auto missing = sprite("no_such_picture.png", {320, 180}, 1.0f);
  scene->addChild(missing);
  scene->addChild(sprite("red.png", {100, 100}));
  Director::get().runWithScene(scene);
  app_->step(3);
  EXPECT_TRUE(app_->snapshotPng(root_ / "a.png"));
  EXPECT_TRUE(app_->snapshotPng(root_ / "b.png"));
  EXPECT_EQ(bytesOf(root_ / "a.png"), bytesOf(root_ / "b.png"));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "snapshots need no display";
  // The placeholder paints something where the missing picture stands: the painter's
  // own pixels over the black ground, one for one, as the sprite sits unscaled on whole
  // pixels.
  auto img = sdl::SdlImageDecoder().decode(root_ / "a.png");
  ASSERT_TRUE(img);
  EXPECT_NE(str(at(*img, 320, 180)), str(kBlack));
  const Image& painted = missing->getTexture()->image();
  const int w = painted.width, h = painted.height;
  ASSERT_GT(w, 4);
  ASSERT_GT(h, 4);
  const int left = 320 - w / 2, bottom = 180 - h / 2;
  auto overBlack = [](Color4B c) {
    auto k = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return Color4B{k(c.r), k(c.g), k(c.b), 255};
  };
  for (auto [x, y] : {std::pair{0, 0}, std::pair{w / 2, 0}, std::pair{w / 2, h / 2}}) {  // corner, border, fill
    Color4B got = at(*img, left + x, bottom + (h - 1 - y)), want = overBlack(painted.at(x, y));
    EXPECT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
                std::abs(got.b - want.b) <= 1)
        << str(got) << " vs " << str(want) << ": "
        << "placeholder pixel (" << x << ", " << y << ") from the top left";
  }
}

TEST_F(Snapshot, ColourLayersRenderTexturesAndParticlesShow) {
  auto scene = Scene::create();
  auto layer = LayerColor::create(Color4B{0, 0, 255, 255}, 100, 100);  // (0,0)-(100,100)
  scene->addChild(layer);
  // A render texture: red, with a white square drawn into its lower-left quarter.
  auto rt = RenderTexture::create(80, 80);
  rt->clear(1, 0, 0, 1);
  auto inner = sprite("white.png", {20, 20}, 0.4f);  // 40 x 40 in buffer pixels
  rt->begin();
  rt->draw(*inner);
  rt->end();
  rt->setPosition(300, 100);  // shown centred: (260,60)-(340,140)
  scene->addChild(rt);
  auto particles = ParticleSystem::createDefault("sparkle");
  particles->setPosition(500, 180);
  scene->addChild(particles);

  Director::get().runWithScene(scene);
  app_->step(30);
  Image img = shoot("kinds.png");
  EXPECT_EQ(str(at(img, 50, 50)), str(kBlue)) << "colour layer";
  EXPECT_EQ(str(at(img, 320, 120)), str(kRed)) << "render texture ground";
  EXPECT_EQ(str(at(img, 275, 75)), str(kWhite)) << "what was drawn into the render texture";
  EXPECT_EQ(str(at(img, 350, 100)), str(kBlack)) << "outside the render texture";
  int lit = 0;
  for (int y = 80; y < 280; ++y)
    for (int x = 400; x < 600; ++x) lit += at(img, x, y).r + at(img, x, y).g + at(img, x, y).b > 60;
  EXPECT_GT(lit, 20) << "the emitter shows particles after half a second";
}

TEST_F(Snapshot, WithoutTheBackEndInstalledItReportsFailure) {
  headless::HeadlessApp::setSnapshotter(nullptr);
  Director::get().runWithScene(Scene::create());
  EXPECT_FALSE(app_->snapshotPng(root_ / "none.png"));
  EXPECT_FALSE(fs::exists(root_ / "none.png"));
}

}  // namespace
