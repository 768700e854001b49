// The SDL device on a surface: where quads land, how they turn, mirror, clip and blend.
// Checked at interior points, where every rasteriser must agree.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/res/Texture.h"
#include "engine/sdl/SdlRenderDevice.h"

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// 40 x 20: left half red, right half blue, except the top row band (y < 5 from the
// top) which is green, so both the horizontal and the vertical sense can be seen.
Ptr<Texture> probeTexture() {
  Image img(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) img.set(x, y, y < 5 ? kGreen : (x < 20 ? kRed : kBlue));
  return Texture::fromImage("probe", std::move(img));
}

Ptr<Texture> solid(Color4B c, int w = 16, int h = 16) {
  return Texture::fromImage("solid", Image(w, h, c));
}

TextureQuad quad(const Ptr<Texture>& t, Affine world) {
  TextureQuad q;
  q.texture = t.get();
  q.source = Rect(0, 0, t->size().width, t->size().height);
  q.size = t->size();
  q.world = world;
  return q;
}

// A software renderer on a w x h surface; pixels read in design coordinates (y up).
struct Surface {
  Surface(int w, int h) : w(w), h(h) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    r = SDL_CreateSoftwareRenderer(s);
  }
  ~Surface() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
  }
  // Draws a frame through a fresh device and keeps its counters.
  void draw(Size design, const std::function<void(sdl::SdlRenderDevice&)>& fn,
            float scale = 1, float ox = 0, float oy = 0) {
    sdl::SdlRenderDevice d(r, design);
    d.setViewport(scale, ox, oy);
    d.beginFrame();
    fn(d);
    d.endFrame();
    SDL_RenderFlush(r);
    stats = d.stats();
  }
  Color4B px(int x, int yUp) const {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + (h - 1 - yUp) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int w, h;
  SDL_Surface* s = nullptr;
  SDL_Renderer* r = nullptr;
  sdl::SdlRenderDevice::Stats stats;
};

std::string str(Color4B c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a);
}

struct Probe {
  int x, y;
  Color4B want;
};

void expectPixels(const Surface& s, std::initializer_list<Probe> probes, const char* what) {
  for (const Probe& p : probes)
    EXPECT_EQ(str(s.px(p.x, p.y)), str(p.want)) << what << " at (" << p.x << ", " << p.y << ")";
}

TEST(SdlRenderDevice, QuadsLandTurnAndMirrorLikeTheDesignSays) {
  auto t = probeTexture();
  struct Case {
    const char* what;
    Affine world;
    bool flipX, flipY;
    std::initializer_list<Probe> probes;
  };
  // The picture's top (green band) is at the local top (high y). The quad is 40 x 20.
  const Case cases[] = {
      {"upright", Affine::translate(10, 10), false, false,
       {{20, 15, kRed}, {40, 15, kBlue}, {20, 28, kGreen}, {5, 15, kBlack}, {20, 35, kBlack}}},
      {"flipped x", Affine::translate(10, 10), true, false,
       {{20, 15, kBlue}, {40, 15, kRed}, {20, 28, kGreen}}},
      {"flipped y", Affine::translate(10, 10), false, true,
       {{20, 12, kGreen}, {20, 25, kRed}, {40, 25, kBlue}}},
      // 90 degrees clockwise about the origin, then moved: local x runs down the screen.
      {"turned 90", Affine::translate(100, 50) * Affine::rotate(90), false, false,
       {{105, 40, kRed}, {105, 20, kBlue}, {118, 40, kGreen}, {125, 30, kBlack}}},
      {"turned 180", Affine::translate(150, 60) * Affine::rotate(180), false, false,
       {{140, 55, kRed}, {120, 55, kBlue}, {140, 42, kGreen}}},
      // 270 degrees clockwise: local x runs up the screen.
      {"turned 270", Affine::translate(100, 10) * Affine::rotate(270), false, false,
       {{95, 20, kRed}, {95, 40, kBlue}, {82, 20, kGreen}, {75, 30, kBlack}}},
      {"turned 90 and flipped x", Affine::translate(100, 50) * Affine::rotate(90), true, false,
       {{105, 40, kBlue}, {105, 20, kRed}, {118, 40, kGreen}}},
      {"turned 90 and flipped y", Affine::translate(100, 50) * Affine::rotate(90), false, true,
       {{102, 40, kGreen}, {115, 40, kRed}, {115, 20, kBlue}}},
      {"flipped both ways", Affine::translate(10, 10), true, true,
       {{20, 12, kGreen}, {20, 25, kBlue}, {40, 25, kRed}}},
      // A negative y scale mirrors through the transform instead of the flip flag.
      {"mirrored by scale", Affine::translate(10, 90) * Affine::scale(1, -1), false, false,
       {{20, 85, kRed}, {40, 85, kBlue}, {20, 72, kGreen}}},
      {"scaled 2", Affine::translate(60, 10) * Affine::scale(2, 2), false, false,
       {{70, 20, kRed}, {130, 20, kBlue}, {70, 46, kGreen}}},
  };
  Surface s(200, 100);
  for (const Case& c : cases) {
    s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
      TextureQuad q = quad(t, c.world);
      q.flipX = c.flipX;
      q.flipY = c.flipY;
      d.drawQuad(q);
    });
    expectPixels(s, c.probes, c.what);
    EXPECT_EQ(s.stats.copies, 1u) << c.what << ": rotate-only quads take the fast path";
    EXPECT_EQ(s.stats.turnedCopies, 0u) << c.what << ": quarter turns are plain copies";
    EXPECT_EQ(s.stats.geometries, 0u) << c.what;
  }
}

TEST(SdlRenderDevice, TurnedFramesOfASheetShowTheirOwnPixelsAndOddAnglesStillTurn) {
  // A sheet of two 20 x 20 frames side by side: the right one is the probe's blue half
  // with its green band. Turned a quarter, only that frame shows.
  auto t = probeTexture();
  Surface s(200, 100);
  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    TextureQuad q = quad(t, Affine::translate(100, 50) * Affine::rotate(90));
    q.source = Rect(20, 0, 20, 20);
    q.size = Size(20, 20);
    d.drawQuad(q);
  });
  // Turned clockwise, the band (the frame's top) lies on the right.
  expectPixels(s, {{105, 40, kBlue}, {118, 40, kGreen}, {105, 20, kBlack}}, "frame turned 90");
  EXPECT_EQ(s.stats.turnedCopies, 0u);

  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    d.drawQuad(quad(t, Affine::translate(100, 50) * Affine::rotate(30)));
  });
  EXPECT_EQ(s.stats.copies, 1u);
  EXPECT_EQ(s.stats.turnedCopies, 1u) << "an angle off the quarters turns on the copy";
}

TEST(SdlRenderDevice, ShearedQuadsGoThroughGeometry) {
  auto t = probeTexture();
  Surface s(200, 100);
  // x' = x + y: the top edge slides right by 20.
  Affine shear{1, 0, 1, 1, 20, 10};
  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) { d.drawQuad(quad(t, shear)); });
  EXPECT_EQ(s.stats.geometries, 1u);
  EXPECT_EQ(s.stats.copies, 0u);
  // Near the bottom the quad spans x 20..60; near the top 38..78.
  expectPixels(s, {{25, 12, kRed}, {55, 12, kBlue}, {75, 28, kGreen}, {22, 28, kBlack}},
               "sheared");
}

TEST(SdlRenderDevice, ClipRectsLimitDrawingAndAnEmptyOneHidesAll) {
  auto t = solid(kWhite);
  Affine wide = Affine::translate(20, 20) * Affine::scale(10, 2);  // 160 x 32
  Surface s(200, 100);
  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    d.setClipRect(Rect(0, 0, 100, 100));
    d.drawQuad(quad(t, wide));
    d.setClipRect(std::nullopt);
  });
  expectPixels(s, {{50, 30, kWhite}, {150, 30, kBlack}}, "clipped at x 100");

  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    d.setClipRect(Rect(40, 40, 0, 0));
    d.drawQuad(quad(t, wide));
    d.fillPolygon({{0, 0}, {200, 0}, {200, 100}}, kRed, BlendFunc::normal());
  });
  expectPixels(s, {{50, 30, kBlack}, {150, 30, kBlack}}, "empty clip");
}

TEST(SdlRenderDevice, TintOpacityBlendsAndPolygonsFill) {
  auto t = solid(kWhite);
  Surface s(200, 100);
  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    TextureQuad q = quad(t, Affine::translate(10, 10) * Affine::scale(2, 2));
    q.tint = Color4B{255, 255, 255, 128};
    d.drawQuad(q);
    TextureQuad red = quad(t, Affine::translate(60, 10) * Affine::scale(2, 2));
    red.tint = Color4B{255, 0, 0, 255};  // colour multiplies the picture
    d.drawQuad(red);
    d.fillPolygon({{100, 10}, {190, 10}, {100, 90}}, kYellow, BlendFunc::normal());
  });
  Color4B half = s.px(25, 25);
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_NEAR(half.g, 128, 2);
  expectPixels(s, {{75, 25, kRed}, {110, 20, kYellow}, {180, 80, kBlack}}, "tint and fill");
}

TEST(SdlRenderDevice, AShapeRedrawnElsewhereOrChangedFillsItsNewOutline) {
  Surface s(200, 100);
  sdl::SdlRenderDevice d(s.r, Size(200, 100));
  const std::vector<std::vector<Vec2>> outlines = {
      {{100, 10}, {190, 10}, {100, 90}},  // lower left half of a box
      {{100, 10}, {190, 10}, {190, 90}},  // lower right half: two points shared
      {{100, 10}, {190, 10}, {100, 90}},  // the first again
  };
  const std::initializer_list<Probe> probes[] = {
      {{110, 80, kYellow}, {180, 80, kBlack}},
      {{110, 80, kBlack}, {180, 80, kYellow}},
      {{110, 80, kYellow}, {180, 80, kBlack}},
  };
  for (size_t i = 0; i < outlines.size(); ++i) {
    d.beginFrame();
    d.fillPolygon(outlines[i], kYellow, BlendFunc::normal());
    d.endFrame();
    SDL_RenderFlush(s.r);
    expectPixels(s, probes[i], ("outline " + std::to_string(i)).c_str());
  }
}

TEST(SdlRenderDevice, TheViewportScalesAndLetterboxes) {
  auto t = solid(kRed);
  // Design 200 x 100 shown at scale 2 in a 440 x 220 target with 20 px bars left and right
  // and 10 px top and bottom.
  Surface s(440, 220);
  s.draw(Size(200, 100), [&](sdl::SdlRenderDevice& d) {
    d.clear(kBlue);
    d.drawQuad(quad(t, Affine::translate(10, 10)));  // design 10..26
  }, 2, 20, 10);
  // Target pixels: design (x, y) -> (20 + 2x, bottom-up 10 + 2y).
  expectPixels(s, {{20 + 2 * 15, 10 + 2 * 15, kRed}, {20 + 2 * 50, 10 + 2 * 50, kBlue},
                   {5, 100, kBlack}, {430, 100, kBlack}, {200, 3, kBlack}},
               "letterboxed");
}

TEST(SdlRenderDevice, RedrawnPicturesUploadOnceAndChangedOnesAgain) {
  auto dyn = Texture::dynamic("veil", 8, 8);
  Surface s(50, 50);
  sdl::SdlRenderDevice d(s.r, Size(50, 50));
  for (int frame = 0; frame < 3; ++frame) {
    d.beginFrame();
    d.drawQuad(quad(dyn, Affine::translate(0, 0)));
    d.endFrame();
  }
  EXPECT_EQ(d.stats().uploads, 1u);
  dyn->editImage().set(0, 0, kRed);
  d.beginFrame();
  d.drawQuad(quad(dyn, Affine::translate(0, 0)));
  d.endFrame();
  EXPECT_EQ(d.stats().uploads, 2u);
  EXPECT_EQ(d.cachedTextureCount(), 1u);
  // The new pixels show (written into the texture it had).
  Surface big(50, 50);
  sdl::SdlRenderDevice d2(big.r, Size(50, 50));
  auto veil = Texture::dynamic("veil2", 10, 10);
  for (Color4B c : {kRed, kBlue}) {
    Image& img = veil->editImage();
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) img.set(x, y, c);
    d2.beginFrame();
    d2.drawQuad(quad(veil, Affine::translate(0, 0)));
    d2.endFrame();
    SDL_RenderFlush(big.r);
    EXPECT_EQ(str(big.px(5, 5)), str(c));
  }
}

TEST(SdlRenderDevice, APlaceholdersPixelsGoOnceUploadedAndComeBackTheSame) {
  PlaceholderSpec spec;
  spec.name = "crate.png";
  spec.size = Size(24, 24);
  spec.style = "crate";
  auto t = Texture::placeholder(spec);
  const uint64_t painted = t->image().hash();
  Surface s(50, 50);
  sdl::SdlRenderDevice d(s.r, Size(50, 50));
  for (int frame = 0; frame < 3; ++frame) {
    d.beginFrame();
    d.drawQuad(quad(t, Affine::translate(10, 10)));
    d.endFrame();
    EXPECT_FALSE(t->isPainted()) << "frame " << frame << ": drawn from the upload alone";
  }
  EXPECT_EQ(d.stats().uploads, 1u);
  EXPECT_EQ(t->image().hash(), painted);
  // A program's own pixels are never let go.
  auto dyn = Texture::dynamic("veil", 8, 8);
  d.beginFrame();
  d.drawQuad(quad(dyn, Affine::translate(0, 0)));
  d.endFrame();
  EXPECT_TRUE(dyn->isPainted());
}

TEST(SdlRenderDevice, QueuedPicturesAreReadyBeforeTheirFirstDrawAndGoneOnesAreSkipped) {
  PlaceholderSpec spec;
  spec.name = "bush.png";
  spec.size = Size(20, 20);
  spec.style = "bush";
  auto kept = Texture::placeholder(spec);
  auto dropped = Texture::placeholder(spec);
  Surface s(50, 50);
  sdl::SdlRenderDevice d(s.r, Size(50, 50));
  d.queuePreparation(kept);
  d.queuePreparation(dropped);
  dropped.reset();
  EXPECT_FALSE(d.prepareQueued(-1));
  EXPECT_EQ(d.stats().uploads, 1u) << "only the picture still held";
  EXPECT_FALSE(kept->isPainted()) << "its pixels went with the upload";
  d.beginFrame();
  d.drawQuad(quad(kept, Affine::translate(10, 10)));
  d.endFrame();
  EXPECT_EQ(d.stats().uploads, 1u) << "the first draw finds it ready";
  // A zero budget still leaves the rest for later frames.
  d.queuePreparation(Texture::dynamic("late", 4, 4));
  EXPECT_TRUE(d.prepareQueued(0));
}

}  // namespace
