#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "engine/backend/RenderDevice.h"
#include "engine/res/Placeholder.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class RenderTextureTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlaceholderManifest::get().loadFromFile(std::string(TR_SOURCE_ROOT) + "/res/placeholders.json"));
  }
};

TEST_F(RenderTextureTest, MaskCutsAHoleInTheAlphaOnly) {
  auto veil = RenderTexture::create(300, 300);
  // An alpha of 0.5 is 127.5 of 255 and is stored rounded up, as 128.
  veil->clear(1, 0, 0, 0.5f);
  EXPECT_EQ(veil->pixelAt(150, 150), (Color4B{255, 0, 0, 128}));

  auto hole = Sprite::create("guidemask.png");  // a 200 x 200 white ellipse
  ASSERT_TRUE(hole->isPlaceholder());
  hole->setPosition(150, 150);
  // These factors leave destination * (1 - source alpha): the opaque ellipse turns 128 into 0,
  // while its transparent surroundings keep 128.
  hole->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
  // Without the mask the blend would wipe the red as well; with it the centre ends as 255, 0, 0,
  // 0.
  veil->setColorMask(false, false, false, true);
  veil->begin();
  veil->draw(*hole);
  veil->end();

  EXPECT_EQ(veil->pixelAt(150, 150), (Color4B{255, 0, 0, 0})) << "the hole's centre";
  // This point is 40 pixels from the centre, well inside the radius of 100.
  EXPECT_EQ(veil->pixelAt(110, 150).a, 0);
  // The last point lies 130 pixels from the centre, just past the ellipse's edge.
  for (Vec2 p : {Vec2(5, 5), Vec2(295, 295), Vec2(60, 280), Vec2(150, 20)})
    EXPECT_EQ(veil->pixelAt(static_cast<int>(p.x), static_cast<int>(p.y)), (Color4B{255, 0, 0, 128}))
        << "untouched at " << p.x << "," << p.y;

  // The next preparation clears again with the mask still on alpha: the whole buffer,
  // hole included, starts afresh.
  veil->clear(0, 0, 0, 0.5f);
  EXPECT_EQ(veil->pixelAt(150, 150), (Color4B{0, 0, 0, 128}));
  EXPECT_EQ(veil->pixelAt(5, 5), (Color4B{0, 0, 0, 128}));
}

TEST_F(RenderTextureTest, BlendFactorsOnOnePixel) {
  // In the first row the source alpha is 128/255, so red gives 255 * 128/255 = 128 and blue keeps
  // 255 * 127/255 = 127.
  struct Case {
    const char* what;
    BlendFunc blend;
    Color4B dst, src, want;
  } cases[] = {
      {"normal over opaque", BlendFunc::normal(), {0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
      {"normal over transparent keeps the colour", BlendFunc::normal(), {0, 0, 0, 0}, {255, 0, 0, 128}, {255, 0, 0, 128}},
      {"one, zero copies", BlendFunc::opaque(), {0, 0, 255, 255}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"additive", BlendFunc::additive(), {100, 0, 0, 255}, {200, 50, 0, 255}, {255, 50, 0, 255}},
      {"zero, one minus source alpha", {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}, {255, 255, 255, 200}, {0, 0, 0, 255}, {0, 0, 0, 0}},
      {"dst alpha, one minus dst alpha", {BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha}, {0, 0, 0, 0}, {200, 100, 50, 255}, {0, 0, 0, 0}},
      {"one minus dst alpha, one", {BlendFactor::OneMinusDstAlpha, BlendFactor::One}, {0, 0, 0, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}},
  };
  for (const auto& c : cases) {
    SoftwareDevice dev(1, 1);
    dev.clear(c.dst);
    dev.blendPixel(0, 0, c.src, c.blend);
    EXPECT_EQ(dev.image().at(0, 0), c.want) << c.what;
  }
}

TEST_F(RenderTextureTest, DirtyUntilShownAndShownCentredOnItsPosition) {
  auto rt = RenderTexture::create(20, 10);
  rt->clear(0, 1, 0, 1);
  EXPECT_TRUE(rt->isDirty());
  // Read after the clear, so that a higher revision later can only come from the draw.
  uint64_t rev = rt->getTexture()->revision();
  rt->setPosition(50, 50);

  SoftwareDevice screen(100, 100);
  DrawContext ctx(screen);
  ctx.drawTree(*rt);
  EXPECT_FALSE(rt->isDirty());
  // A 20 x 10 texture centred on 50, 50 spans x from 40 to 60, so 45 is inside and 38 outside.
  EXPECT_EQ(screen.pixelAt(45, 50), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(screen.pixelAt(38, 50).a, 0);

  auto dot = DrawNode::create();
  dot->drawSolidRect({0, 0}, {5, 5}, Color4F{0, 0, 1, 1});
  rt->draw(*dot);
  EXPECT_TRUE(rt->isDirty());
  EXPECT_GT(rt->getTexture()->revision(), rev) << "back ends see the change";
  EXPECT_EQ(rt->pixelAt(2, 2), (Color4B{0, 0, 255, 255})) << "buffer y grows upwards";
  // The rectangle ends at y 5, so the green of the clear is still there at y 8.
  EXPECT_EQ(rt->pixelAt(2, 8), (Color4B{0, 255, 0, 255}));
}

}  // namespace
