// The drawing traversal and the drawn nodes, seen through the CPU device: its trace
// for the order, its pixels for placement, clipping and blending.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend/RenderDevice.h"
#include "engine/director/Director.h"
#include "EngineFixture.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/scene/Scene.h"
#include "engine/res/Placeholder.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Fills its content rectangle in a colour whose red channel is its id.
class Box : public Node {
 public:
  static Ptr<Box> make(int id, Size size = {10, 10}) {
    auto b = std::make_shared<Box>();
    b->id = id;
    b->setContentSize(size);
    return b;
  }
  // Each corner goes through the world transform by itself, so a moved or scaled box fills the
  // right pixels. The id travels in the red byte and the opacity in alpha, which is what drawn()
  // reads back; ids must stay within 255 to survive the cast.
  void draw(DrawContext& ctx, const Affine& w, uint8_t opacity) const override {
    Size s = getContentSize();
    ctx.fillPolygon({w.apply({0, 0}), w.apply({s.width, 0}), w.apply({s.width, s.height}), w.apply({0, s.height})},
                    Color4B{static_cast<uint8_t>(id), 0, 0, opacity});
  }
  int id = 0;
};

// Ids in the order the device saw them, with their alpha.
std::vector<std::pair<int, int>> drawn(const SoftwareDevice& dev) {
  std::vector<std::pair<int, int>> out;
  for (const auto& e : dev.trace()) {
    unsigned r, g, b, a;
    // Only fills that give all four bytes match, so other trace entries are skipped. The device
    // must have tracing on before the draw, or the list is empty.
    if (std::sscanf(e.what.c_str(), "fill #%02x%02x%02x%02x", &r, &g, &b, &a) == 4) out.emplace_back(r, a);
  }
  return out;
}

std::vector<int> ids(const SoftwareDevice& dev) {
  std::vector<int> out;
  for (auto [id, a] : drawn(dev)) out.push_back(id);
  return out;
}

TEST(DrawOrder, ZArrivalNegativeZGlobalZAndHiddenSubtrees) {
  auto root = Box::make(1);
  auto a = Box::make(2), b = Box::make(3), c = Box::make(4), d = Box::make(5);
  auto e = Box::make(6), f = Box::make(7), g = Box::make(8), h = Box::make(9);
  auto i = Box::make(10), j = Box::make(11), k = Box::make(12), l = Box::make(13);
  root->addChild(a, 0);
  root->addChild(b, -1);
  root->addChild(c, 0);
  root->addChild(d, 1);
  d->addChild(f, 0);
  // A negative z draws before the parent, so d's part comes out as e, d, f: 6, 5, 7.
  d->addChild(e, -5);
  root->addChild(g, 0);
  g->setGlobalZOrder(5);
  // h keeps global z 0 but follows its parent g into that group.
  g->addChild(h);
  root->addChild(i, 0);
  i->setVisible(false);
  i->addChild(j);
  root->addChild(k, -3);
  k->setGlobalZOrder(2);
  k->addChild(l);
  l->setGlobalZOrder(5);

  SoftwareDevice dev(64, 64);
  dev.setTracing(true);
  DrawContext ctx(dev);
  ctx.drawTree(*root);
  // Order-0 content first (b, root, a, c, then d's subtree); then global z 2 (k), then
  // global z 5 in tree order (g, h, then l, found inside k's group).
  EXPECT_EQ(ids(dev), (std::vector<int>{3, 1, 2, 4, 6, 5, 7, 12, 8, 9, 13}));
  // 13 boxes less the hidden i and its child j.
  EXPECT_EQ(ctx.nodesDrawn(), 11u);

  // A later z change re-stamps the node as the latest arrival among equals.
  dev.clearTrace();
  a->setLocalZOrder(7);
  // Back at its old value, a differs only in arrival, so it now follows c: 4, 2.
  a->setLocalZOrder(0);
  ctx.drawTree(*root);
  EXPECT_EQ(ids(dev), (std::vector<int>{3, 1, 4, 2, 6, 5, 7, 12, 8, 9, 13}));
}

TEST(DrawOrder, OpacityCascadesWhereTheParentAsks) {
  auto root = Box::make(1);
  auto p = Box::make(2), q = Box::make(3);
  root->addChild(p);
  p->addChild(q);
  p->setOpacity(128);
  q->setOpacity(128);
  SoftwareDevice dev(16, 16);
  dev.setTracing(true);
  DrawContext ctx(dev);
  ctx.drawTree(*root);
  // 128 × 128 / 255 = 64.25, which becomes 64.
  EXPECT_EQ(drawn(dev), (std::vector<std::pair<int, int>>{{1, 255}, {2, 128}, {3, 64}}));

  dev.clearTrace();
  // The flag is read on the parent: p stops passing its opacity down, so q shows its own 128.
  p->setCascadeOpacityEnabled(false);
  ctx.drawTree(*root);
  EXPECT_EQ(drawn(dev), (std::vector<std::pair<int, int>>{{1, 255}, {2, 128}, {3, 128}}));

  // Drawing a subtree on its own still places it under its parents.
  dev.clearTrace();
  p->setCascadeOpacityEnabled(true);
  root->setOpacity(51);
  ctx.drawTree(*q);
  // 51 × 128 / 255 × 128 / 255 = 12.85, cut to 12; rounding would give 13.
  EXPECT_EQ(drawn(dev), (std::vector<std::pair<int, int>>{{3, 12}}));
}

TEST(Clipping, ChildrenShowOnlyInsideTheStencilsWorldBox) {
  auto root = Node::create();
  root->setPosition(5, 0);  // world offsets reach the stencil too
  auto stencil = Node::create();
  stencil->setContentSize({20, 20});
  // With the root's 5 added, the stencil covers x 15 to 35 and y 10 to 30 in the world.
  stencil->setPosition(10, 10);
  auto clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.1f);
  root->addChild(clip);
  clip->addChild(Box::make(200, {100, 100}));
  auto outside = Box::make(100, {100, 100});
  outside->setPosition(0, 60);
  root->addChild(outside);

  SoftwareDevice dev(100, 100);
  DrawContext ctx(dev);
  ctx.drawTree(*root);
  EXPECT_EQ(dev.pixelAt(20, 20).r, 200);
  EXPECT_EQ(dev.pixelAt(16, 11).r, 200);
  // x 12 would be inside if the root's offset did not reach the stencil, which would then cover 10
  // to 30.
  EXPECT_EQ(dev.pixelAt(12, 20).a, 0);
  EXPECT_EQ(dev.pixelAt(36, 20).a, 0);
  EXPECT_EQ(dev.pixelAt(20, 31).a, 0);
  EXPECT_EQ(dev.pixelAt(50, 70).r, 100) << "the clip ends with the clipping node";
  // The clear background has to match the untouched pixels of the device, or the hashes would
  // differ.
  Image shot = renderToImage(*root, 100, 100, {0, 0, 0, 0});
  EXPECT_EQ(shot.hash(), dev.image().hash());
  EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.1f);

  // Nested clips intersect.
  auto inner = ClippingNode::create(Box::make(0, {20, 20}));
  // In the world this stencil covers x 30 to 50 and y 0 to 20. Cut by the outer one, x 30 to 35
  // and y 10 to 20 are left, and the new box shows only there.
  inner->getStencil()->setPosition(25, 0);
  // z 1 draws it over the 200 box, which fills the same area.
  clip->addChild(inner, 1);
  inner->addChild(Box::make(50, {100, 100}));
  SoftwareDevice dev2(100, 100);
  DrawContext ctx2(dev2);
  ctx2.drawTree(*root);
  EXPECT_EQ(dev2.pixelAt(32, 15).r, 50);
  EXPECT_EQ(dev2.pixelAt(32, 25).r, 200) << "above the inner stencil";
  EXPECT_EQ(dev2.pixelAt(28, 20).r, 200);
  EXPECT_EQ(dev2.pixelAt(40, 20).a, 0);
}

// A 4 x 2 picture: the left half red, the right half blue.
Ptr<Texture> halves() {
  Image img(4, 2, {255, 0, 0, 255});
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) img.set(x, y, {0, 0, 255, 255});
  return Texture::fromImage("halves", img);
}

TEST(SpriteDrawing, PlacementFlipsRectanglesAndBars) {
  struct Case {
    const char* what;
    bool flip;
    bool rect;
    Vec2 probe;
    Color4B want;
  } cases[] = {
      {"left half", false, false, {35, 50}, {255, 0, 0, 255}},
      {"right half", false, false, {65, 50}, {0, 0, 255, 255}},
      {"outside", false, false, {75, 50}, {0, 0, 0, 0}},
      {"flipped left", true, false, {35, 50}, {0, 0, 255, 255}},
      {"rectangle shows its part", false, true, {55, 50}, {255, 0, 0, 255}},
      {"rectangle sets the size", false, true, {65, 50}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto s = Sprite::createWithTexture(halves());
    s->setPosition(50, 50);
    s->setScale(10);  // 40 x 20 centred on (50, 50)
    s->setFlippedX(c.flip);
    // A 2 x 2 part at scale 10 covers x 40 to 60. At x 55 the full picture would be blue, so red
    // there comes from the chosen part, and x 65 is now empty.
    if (c.rect) s->setTextureRect(Rect(0, 0, 2, 2));
    SoftwareDevice dev(100, 100);
    DrawContext ctx(dev);
    ctx.drawTree(*s);
    EXPECT_EQ(dev.pixelAt(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y)), c.want) << c.what;
  }

  auto bar = ProgressBar::create(Sprite::createWithTexture(halves()));
  bar->setPosition(50, 50);
  bar->setScale(10);
  bar->setPercentage(150);
  EXPECT_FLOAT_EQ(bar->percentage(), 100);
  // The full bar spans x 30 to 70, so half of it ends at x 50.
  bar->setPercentage(50);
  SoftwareDevice dev(100, 100);
  DrawContext ctx(dev);
  ctx.drawTree(*bar);
  EXPECT_EQ(dev.pixelAt(35, 50), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(dev.pixelAt(65, 50).a, 0) << "a bar at 50 % shows the left half only";
}

TEST(SpriteDrawing, TextureRectangleIsClampedAndEmptySpriteDrawsNothing) {
  auto s = Sprite::createWithTexture(halves());
  // Starting at column 2 of a picture 4 wide and 2 high, only 2 x 2 of the requested 10 x 10
  // exists.
  s->setTextureRect(Rect(2, 0, 10, 10));
  EXPECT_EQ(s->getContentSize(), Size(2, 2));
  auto empty = Sprite::create();
  SoftwareDevice dev(10, 10);
  // Without tracing the list would be empty whatever was drawn, and the check would prove nothing.
  dev.setTracing(true);
  DrawContext ctx(dev);
  ctx.drawTree(*empty);
  EXPECT_TRUE(dev.trace().empty());
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST(DrawNodes, PrimitivesAndCustomDrawingRunOnlyWhenShown) {
  auto dn = DrawNode::create();
  dn->drawSolidRect({10, 10}, {20, 20}, Color4F{0, 1, 0, 1});
  dn->drawSegment({30, 5}, {30, 40}, 2, Color4F{1, 1, 0, 1});
  int calls = 0;
  // The callback runs while the tree is drawn, not here; the count shows that a hidden node is not
  // asked again.
  auto custom = CustomDrawNode::create([&](DrawList& l) {
    ++calls;
    l.drawDot({50, 50}, 5, Color4F{0, 0, 1, 1});
  });
  dn->addChild(custom);
  SoftwareDevice dev(64, 64);
  DrawContext ctx(dev);
  ctx.drawTree(*dn);
  EXPECT_EQ(dev.pixelAt(15, 15), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(dev.pixelAt(30, 20), (Color4B{255, 255, 0, 255}));
  EXPECT_EQ(dev.pixelAt(50, 50), (Color4B{0, 0, 255, 255}));
  EXPECT_EQ(dev.pixelAt(5, 5).a, 0);
  custom->setVisible(false);
  ctx.drawTree(*dn);
  EXPECT_EQ(calls, 1);
  dn->clear();
  EXPECT_TRUE(dn->list().empty());
}

TEST(Particles, DefaultEmitterIsDeterministicAndStops) {
  enginetest::TestApp app;
  // Seeding before each create gives both emitters the same random start, so equal pictures are
  // expected. The emitter is returned with the hash because the checks below go on with it.
  auto shoot = [] {
    ParticleSystem::setBaseSeed(7);
    auto p = ParticleSystem::create("nothing_here.plist");
    p->setPosition(32, 32);
    SoftwareDevice dev(64, 64);
    DrawContext ctx(dev);
    ctx.drawTree(*p);
    return std::make_pair(dev.image().hash(), p);
  };
  auto [h1, p1] = shoot();
  auto [h2, p2] = shoot();
  EXPECT_EQ(h1, h2);
  EXPECT_FALSE(p1->loadedFromFile());
  EXPECT_EQ(p1->getTotalParticles(), 30);
  // -1 stands for no end: emission goes on until it is stopped.
  EXPECT_DOUBLE_EQ(p1->getDuration(), -1);
  EXPECT_GT(p1->particleCount(), 0u);
  EXPECT_LE(p1->particleCount(), 30u);
  EXPECT_NE(h1, Image(64, 64).hash()) << "the first snapshot shows a running emitter";

  p1->stopSystem();
  EXPECT_FALSE(p1->isActive());
  // No new particles come after the stop, and 2 s is longer than the living ones last.
  p1->simulate(2.0);
  EXPECT_EQ(p1->particleCount(), 0u);
  p1->resetSystem();
  EXPECT_TRUE(p1->isActive());
  p1->setDuration(0.5);
  p1->simulate(0.6);
  EXPECT_FALSE(p1->isActive()) << "a finite duration ends emission";

  Color4F c{0.2f, 0.4f, 0.6f, 0.8f};
  p2->setStartColor(c);
  EXPECT_EQ(p2->getStartColor(), c);
}

TEST(Particles, AStandInPictureShowsAsSoftDotsInItsColour) {
  enginetest::TestApp app;
  ParticleSystem::setBaseSeed(3);
  auto p = ParticleSystem::create("juji.plist");
  p->setTexture("juji.png");
  EXPECT_EQ(p->getTexture()->name(), "juji.png") << "the texture the game set stays readable";
  // White at both ends leaves the picture's colour as it is; another tint would shift the pixels
  // away from the hashed colour.
  p->setStartColor({1, 1, 1, 1});
  p->setEndColor({1, 1, 1, 1});
  p->setStartSizeVar(0);
  p->setStartSize(16);
  p->setEndSize(16);
  p->setPosition(32, 32);
  SoftwareDevice dev(64, 64);
  DrawContext ctx(dev);
  ctx.drawTree(*p);
  // The colour is keyed by the name without its extension.
  Color4B want = PlaceholderPainter::hashedColor("juji");
  int lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Color4B c = dev.image().at(x, y);
      if (c.a == 0) continue;
      ++lit;
      ASSERT_NEAR(c.r, want.r, 2) << x << "," << y;
      ASSERT_NEAR(c.g, want.g, 2) << x << "," << y;
      ASSERT_NEAR(c.b, want.b, 2) << x << "," << y;
    }
  // The loop skips empty pixels, so a blank picture would pass it without this check.
  EXPECT_GT(lit, 0);
}

TEST(Particles, MoveOnlyWhenDrawnUnlessAskedToStepEveryFrame) {
  enginetest::TestApp app;
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  auto quiet = ParticleSystem::create("a.plist");
  scene->addChild(quiet);
  // The switch is static and counts for emitters made after it: quiet exists already and stays
  // still, although the flag is on during the frames.
  ParticleSystem::setSimulateEveryFrame(true);
  auto busy = ParticleSystem::create("b.plist");
  scene->addChild(busy);
  app.step(30);
  // Put back here, as a static setting outlives this test.
  ParticleSystem::setSimulateEveryFrame(false);
  EXPECT_EQ(quiet->particleCount(), 0u);
  EXPECT_GT(busy->particleCount(), 0u);
}

}  // namespace
