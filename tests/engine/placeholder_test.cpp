#include <gtest/gtest.h>

#include <set>

#include "EngineFixture.h"
#include "engine/res/Placeholder.h"

using namespace engine;

namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
  // One entry for each `*`, in order; a `?` must match one character but captures nothing.
  std::vector<std::string> captures;
};

// A pattern has to cover the whole text, so `map.jpg` rejects `map.jpgx`. With two stars the first
// takes as little as it can: `a_*_*.png` on `a_b_c_d.png` gives "b" and "c_d". A star may also
// match nothing and then captures an empty string.
TEST(Glob, MatchesAndCaptures) {
  const GlobCase cases[] = {
      {"square_*.png", "square_wod.png", true, {"wod"}},
      {"square_*.png", "square_.png", true, {""}},
      {"square_*.png", "squares_wod.png", false, {}},
      {"*_faguang.png", "bigTriangle_faguang.png", true, {"bigTriangle"}},
      {"a_*_*.png", "a_b_c_d.png", true, {"b", "c_d"}},
      {"map.jpg", "map.jpg", true, {}},
      {"map.jpg", "map.jpgx", false, {}},
      {"?at.png", "cat.png", true, {}},
      {"?at.png", "at.png", false, {}},
      {"*", "", true, {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> caps;
    EXPECT_EQ(glob::match(c.pattern, c.text, &caps), c.matches) << c.pattern << " / " << c.text;
    // Captures are compared for matches alone; what a failed match leaves in the list is not part
    // of the contract tested here.
    if (c.matches) {
      EXPECT_EQ(caps, c.captures) << c.pattern << " / " << c.text;
    }
  }
  // There is no third capture, so `{3}` becomes empty text: "a", "_x", "b" and nothing.
  EXPECT_EQ(glob::substitute("{1}_x{2}{3}", {"a", "b"}), "a_xb");
  // Braces that do not hold a number, and a brace that is never closed, are copied as they stand.
  EXPECT_EQ(glob::substitute("{x}{", {"a"}), "{x}{");
}

// The order of the rules counts, as the first match wins. `{1}` stands for the first capture, and
// `of` names the start of another picture's name, from which an outline borrows its shape.
const char* kManifest = R"({
  "default": {"size": [64, 48], "style": "icon"},
  "materials": {"wod": {"fill": "#9b6a3c", "pattern": "grain", "label": "wood"},
                "none": {"style": "invisible"}},
  "rules": [
    {"match": "*_faguang.png", "style": "outline", "of": "{1}_"},
    {"match": "square_*.png", "size": [80, 80], "style": "polygon", "material": "{1}",
     "polygon": [[0,0],[80,0],[80,80],[0,80]]},
    {"match": "bigTriangle_*.png", "size": [160, 80], "style": "polygon", "material": "{1}",
     "polygon": [[0,0],[160,0],[80,80]]},
    {"match": "square_special.png", "size": [10, 10], "style": "mask"},
    {"match": "Blockshuzi_*.png", "size": [30, 44], "style": "digit", "caption": "{1}"},
    {"match": "Scene_6/*", "size": [300, 200], "style": "backdrop", "caption": "scene {1}"}
  ]})";

class Manifest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    // Loading again for each test matters because the manifest is shared: one test below replaces
    // it with broken text. A failed load here stops the test before its body runs.
    ASSERT_TRUE(PlaceholderManifest::get().loadFromText(kManifest));
  }
  PlaceholderSpec at(const char* name) { return PlaceholderManifest::get().resolve(name); }
};

TEST_F(Manifest, FirstMatchingRuleWinsAndCapturesFillTheFields) {
  auto s = at("square_wod.png");
  EXPECT_EQ(s.style, "polygon");
  EXPECT_EQ(s.size, Size(80, 80));
  // The label comes from the material's entry, so it reads "wood" and not the captured word "wod".
  EXPECT_EQ(s.label, "wood");
  EXPECT_EQ(s.pattern, "grain");
  // Stops here if there is no fill, since the next line dereferences it. The manifest's colour has
  // no alpha part, and the result must be opaque.
  ASSERT_TRUE(s.fill.has_value());
  EXPECT_EQ(*s.fill, (Color4B{0x9b, 0x6a, 0x3c, 255}));
  // "square_*.png" comes first, so the later exact rule never applies.
  EXPECT_EQ(at("square_special.png").style, "polygon");
  EXPECT_EQ(at("Blockshuzi_7.png").caption, "7");
  EXPECT_EQ(at("Blockshuzi_7.png").size, Size(30, 44));
}

TEST_F(Manifest, MaterialsAndUnknownMaterialWords) {
  // A style in the material overrides the rule's: the rule says polygon, but "none" makes the
  // picture invisible.
  EXPECT_EQ(at("square_none.png").style, "invisible");
  // "lava" has no material entry. The rule still applies, the word itself becomes the label, and a
  // fill is supplied so that the shape can be painted.
  auto s = at("square_lava.png");
  EXPECT_EQ(s.style, "polygon");
  EXPECT_EQ(s.label, "lava");
  EXPECT_TRUE(s.fill.has_value());
}

// The outline rule has neither size nor polygon. Its capture "bigTriangle" turns `{1}_` into
// "bigTriangle_", which leads to the triangle's rule and its 160 x 80 size and three points.
TEST_F(Manifest, OutlineTakesTheShapeOfItsPolygonRule) {
  auto s = at("bigTriangle_faguang.png");
  EXPECT_EQ(s.style, "outline");
  EXPECT_EQ(s.size, Size(160, 80));
  ASSERT_EQ(s.polygon.size(), 3u);
  EXPECT_EQ(s.polygon[2], Vec2(80, 80));
}

TEST_F(Manifest, BaseNameMatchingAndPathPatterns) {
  // A pattern without a slash is tried on the last part of the path, so the folders in front do
  // not matter.
  EXPECT_EQ(at("blockPic/squarePic/square_wod.png").style, "polygon");
  auto s = at("Scene_6/Walkinglayer/x.png");
  EXPECT_EQ(s.style, "backdrop");
  // A pattern with a slash is matched against the path, and its star runs across further slashes.
  EXPECT_EQ(s.caption, "scene Walkinglayer/x.png");
}

// Without a rule the ending decides: `_normal` gives a button, `_select` and `_pressed` its
// pressed form, and a trailing number a frame. The size still comes from the manifest's default. A
// bare `_normal.png` leaves no caption in front of the ending and stays a plain icon.
TEST_F(Manifest, DefaultsByNameWhenNoRuleMatches) {
  struct Case {
    const char* name;
    const char* style;
    const char* caption;
  } cases[] = {
      {"start_normal.png", "button", "start"},
      {"start_select.png", "button-pressed", "start"},
      {"start_pressed.png", "button-pressed", "start"},
      {"guangqiu1_10.png", "frame", ""},
      {"someIcon.png", "icon", ""},
      {"_normal.png", "icon", ""},
  };
  for (const auto& c : cases) {
    auto s = at(c.name);
    EXPECT_EQ(s.style, c.style) << c.name;
    EXPECT_EQ(s.caption, c.caption) << c.name;
    EXPECT_EQ(s.size, Size(64, 48)) << c.name;
  }
  auto f = at("guangqiu1_10.png");
  EXPECT_EQ(f.stem, "guangqiu1");
  // The number is read whole, 10 and not its last digit, and the stem loses the underscore along
  // with it.
  EXPECT_EQ(f.frameNumber, 10);
}

TEST_F(Manifest, BadManifestFallsBackToBuiltInDefault) {
  // The array is never closed, so parsing fails, and the rules loaded in `SetUp` must not stay in
  // force.
  EXPECT_FALSE(PlaceholderManifest::get().loadFromText("[1, 2"));
  auto s = at("square_wod.png");
  // The style tells the cases apart: the old square rule was also 80 x 80 but gave a polygon, and
  // the old default was 64 x 48.
  EXPECT_EQ(s.style, "icon");
  EXPECT_EQ(s.size, Size(80, 80));
}

TEST(ProjectManifest, ParsesAndSizesTheBlockPictures) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromFile(std::string(TR_SOURCE_ROOT) + "/res/placeholders.json"));
  EXPECT_EQ(m.resolve("parallelogram_stone.png").size, Size(160, 80));
  EXPECT_EQ(m.resolve("square_faguang.png").style, "outline");
  // Four corners can only come from a square's polygon rule, so the outline did find the shape it
  // refers to.
  EXPECT_EQ(m.resolve("square_faguang.png").polygon.size(), 4u);
  EXPECT_EQ(m.resolve("closemusic_1.png").size, Size(375, 177));
  EXPECT_NE(m.armature("NewAnimation"), nullptr);
}

// Layout and hit tests are computed from these sizes, so each must come out of the
// project's manifest and not from the default.
TEST(ProjectManifest, PicturesWhoseSizesTheGameLaysOutBy) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromFile(std::string(TR_SOURCE_ROOT) + "/res/placeholders.json"));
  struct Case {
    const char* name;
    Size size;
    const char* style;
    const char* caption;  // nullptr: not checked
  } cases[] = {
      {"closemusic_normal.png", {375, 177}, "button", "sound off"},
      {"closemusic_select.png", {375, 177}, "button-pressed", "sound off"},
      {"openmusic_normal.png", {375, 177}, "button", "sound on"},
      {"openmusic_select.png", {375, 177}, "button-pressed", "sound on"},
      {"square_wod.png", {80, 80}, "polygon", nullptr},
      {"smallTriangle_floor1.png", {80, 80}, "polygon", nullptr},
      {"bigTriangle_stone.png", {160, 80}, "polygon", nullptr},
      {"blockPic/squarePic/square_fire.png", {80, 80}, "polygon", nullptr},
      {"parallelogram_faguang.png", {160, 80}, "outline", nullptr},
      {"Iron_plate.png", {80, 80}, "polygon", nullptr},
      {"Iron_block_tray_left.png", {80, 80}, "polygon", nullptr},
      {"Iron_block_tray.png", {80, 80}, "polygon", nullptr},
      {"map.jpg", {1940, 1860}, "backdrop", nullptr},
      {"guidemask.png", {200, 200}, "mask", nullptr},
      {"leftmask.png", {520, 110}, "polygon", nullptr},
      {"newbag_clipp.png", {960, 100}, "polygon", nullptr},
      {"Blockshuzi_7.png", {30, 44}, "digit", "7"},
      {"qianSprite_3.png", {30, 44}, "digit", "3"},
      {"houUnShine_0.png", {30, 44}, "digit", "0"},
      {"Block_xiegang.png", {20, 44}, "text", "/"},
      // The two-cell pattern must not be taken by the three-cell one listed after it.
      {"echinus_vertical_two_4.png", {80, 160}, "frame", nullptr},
      {"echinus_vertical_4.png", {80, 240}, "frame", nullptr},
      {"echinus_all_1.png", {160, 160}, "frame", nullptr},
      // A chain shows the top part of its picture, which must outreach the longest chain.
      {"Iron_chain_1.png", {24, 800}, "frame", nullptr},
      {"Iron_chain_9.png", {24, 800}, "frame", nullptr},
      {"jindutiao.png", {800, 40}, "polygon", nullptr},
  };
  // The name is added to each check because the table shares one loop, and a failure would not
  // show which picture it was.
  for (const auto& c : cases) {
    auto s = m.resolve(c.name);
    EXPECT_EQ(s.size, c.size) << c.name;
    EXPECT_EQ(s.style, c.style) << c.name;
    if (c.caption) {
      EXPECT_EQ(s.caption, c.caption) << c.name;
    }
  }
  // A frame of a sized rule still steps: its number is read from the name.
  EXPECT_EQ(m.resolve("echinus_vertical_two_4.png").frameNumber, 4);
  // Just the last number is cut off; "two" stays in the stem, which keeps these frames apart from
  // those of `echinus_vertical`.
  EXPECT_EQ(m.resolve("echinus_vertical_two_4.png").stem, "echinus_vertical_two");
  // The map is larger than the level map's initial views need (1934 x 1850).
  EXPECT_GT(m.resolve("map.jpg").size.width, 1934);
  EXPECT_GT(m.resolve("map.jpg").size.height, 1850);
}

// ---- painter

PlaceholderSpec specOf(const char* style, Size size, const char* name = "thing.png") {
  // Builds a spec without a manifest. Polygon and fill stay at their defaults, so a test that
  // needs a shape sets it afterwards.
  PlaceholderSpec s;
  s.name = name;
  s.style = style;
  s.size = size;
  s.caption = "Ab 12";
  return s;
}

TEST(Painter, SameSpecGivesSameBytes) {
  PlaceholderManifest m;
  ASSERT_TRUE(m.loadFromFile(std::string(TR_SOURCE_ROOT) + "/res/placeholders.json"));
  std::vector<PlaceholderSpec> specs = {
      m.resolve("square_wod.png"),       m.resolve("parallelogram_cloud.png"),
      m.resolve("bigTriangle_faguang.png"), m.resolve("Blockshuzi_4.png"),
      m.resolve("closemusic_1.png"),     m.resolve("guidemask.png"),
      m.resolve("perfectPassText.png"),  m.resolve("guangqiu1_3.png"),
      m.resolve("whatever_icon.png"),    m.resolve("start_pressed.png"),
      specOf("backdrop", {300, 220}),    specOf("broken", {50, 40}),
      specOf("dot", {16, 16}),
  };
  // Equal hashes collapse in the set, so it ends as large as the list only if no two specs painted
  // the same picture.
  std::set<uint64_t> distinct;
  for (const auto& s : specs) {
    // Two separate calls on one spec: a painter that drew on random numbers or on state left by
    // the previous call would give different hashes.
    Image a = PlaceholderPainter::paint(s), b = PlaceholderPainter::paint(s);
    EXPECT_EQ(a.width, static_cast<int>(s.size.width)) << s.name;
    EXPECT_EQ(a.height, static_cast<int>(s.size.height)) << s.name;
    EXPECT_EQ(a.hash(), b.hash()) << s.name << " " << s.style;
    distinct.insert(a.hash());
  }
  EXPECT_EQ(distinct.size(), specs.size()) << "two styles painted the same picture";
}

TEST(Painter, PicturesShowWhatTheyStandFor) {
  enginetest::TestApp app;
  // Frames of one stem differ from each other, so an animation visibly steps.
  PlaceholderManifest m;
  // Nothing was loaded into `m`, so the names alone decide, and these two differ just in their
  // frame number.
  EXPECT_NE(PlaceholderPainter::paint(m.resolve("walk_1.png")).hash(),
            PlaceholderPainter::paint(m.resolve("walk_2.png")).hash());

  Image inv = PlaceholderPainter::paint(specOf("invisible", {20, 20}));
  // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits the alpha
  // values.
  for (size_t i = 3; i < inv.rgba.size(); i += 4) ASSERT_EQ(inv.rgba[i], 0);

  Image mask = PlaceholderPainter::paint(specOf("mask", {200, 200}));
  EXPECT_EQ(mask.at(100, 100), (Color4B{255, 255, 255, 255}));
  // The corner is about 141 pixels from the centre, outside a circle of radius 100, so the mask
  // must be fully clear there.
  EXPECT_EQ(mask.at(0, 0).a, 0);
  EXPECT_LT(mask.at(199, 100).a, 64);  // the soft rim

  // A triangle fills its footprint only: the corner above the hypotenuse stays clear.
  PlaceholderSpec tri = specOf("polygon", {80, 80});
  // Polygon points have y growing upwards while image rows run downwards. The filled half lies
  // below the line y = x: pixel (75, 70) is picture (75, 10), which is inside.
  tri.polygon = {{0, 0}, {80, 0}, {80, 80}};
  // Without this the caption's letters could colour the pixels tested below.
  tri.caption.clear();
  Image t = PlaceholderPainter::paint(tri);
  EXPECT_EQ(t.at(5, 5).a, 0);     // top-left in pixels = picture (5, 75)
  EXPECT_EQ(t.at(75, 70).a, 255); // bottom-right
}

TEST(BitmapFont, GlyphsAreDistinctAndWidthsAdd) {
  std::set<std::vector<uint8_t>> seen;
  // From "!" to "~", the printable ASCII characters without the space. Stopping at 127 also keeps
  // `c` within a signed char.
  for (char c = 33; c < 127; ++c) {
    const uint8_t* g = BitmapFont::glyph(c);
    // The seven rows are copied so that the set compares the shapes themselves and not the
    // addresses of the glyphs.
    std::vector<uint8_t> rows(g, g + 7);
    EXPECT_TRUE(seen.insert(rows).second) << "glyph '" << c << "' duplicates another";
  }
  EXPECT_EQ(BitmapFont::textWidth("ab", 1), 11);
  // The scale multiplies the whole width: 3 * 11 = 33.
  EXPECT_EQ(BitmapFont::textWidth("ab", 3), 33);
  // These are pointers, so a character without a glyph must return the very entry of "?", not a
  // copy of it.
  EXPECT_EQ(BitmapFont::glyph('\x01'), BitmapFont::glyph('?'));
}

}  // namespace
