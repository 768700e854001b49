// Scenery styles of the placeholder painter: landscape pictures drawn as the shapes a
// viewer recognises (sky, sun, clouds, hills, trees, bushes, flowers, grass, rocks,
// water, ground, fences, houses, shelves, crates, mushrooms). Like the rest of the
// painter they are pure functions of the placeholder spec: the variety between two pictures of one
// style comes from a hash of the picture's name, never from a clock or shared random.
#include "res/PlaceholderScenery.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Hash.h"

namespace engine::scenery_paint {
namespace {


// Clamping comes before the cast, because a bare cast would wrap: 300 would become 44 instead of
// 255.
uint8_t clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
uint8_t clamp8f(float v) { return clamp8(static_cast<int>(std::lround(v))); }

// Scales in integers and truncates, so 186 at 70 percent gives 130. Alpha passes through
// unchanged, so a translucent colour stays as translucent as it was.
Color4B shade(Color4B c, int percent) {
  return {clamp8(c.r * percent / 100), clamp8(c.g * percent / 100), clamp8(c.b * percent / 100), c.a};
}

// t is clamped here, so callers may hand in a raw slope that runs past either end, as rock does.
// Alpha is blended along with the colour channels; 100 towards 200 at 0.25 gives 125.
Color4B mix(Color4B a, Color4B b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [t](int x, int y) { return clamp8f(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color4B withAlpha(Color4B c, float coverage) {
  return {c.r, c.g, c.b, clamp8f(c.a * std::clamp(coverage, 0.0f, 1.0f))};
}

// A deterministic stream of numbers in [0, 1) for one picture.
class Dice {
 public:
  // Both halves of the seed are folded into 32 bits. The low bit is forced on because a xorshift
  // state of zero would stay zero for ever.
  explicit Dice(uint64_t seed) : s_(static_cast<uint32_t>(seed ^ (seed >> 32)) | 1u) {}
  // A xorshift step, cut down to 100000 levels, so the largest result is 0.99999. That is why
  // int(next() * 3) can only give 0, 1 or 2. Each call advances the stream, so adding or removing
  // one draw changes everything drawn after it in the same picture.
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ % 100000u) / 100000.0f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }

 private:
  uint32_t s_;
};

// Shapes are given in picture space with y up (as the polygons of the manifest are); the
// helpers turn them into rows of the image, which run down.
struct Canvas {
  // Held by reference, so the image must outlive the canvas. Width and height are read once in the
  // constructor and would go stale if the image were resized.
  Image& img;
  int w, h;
  explicit Canvas(Image& i) : img(i), w(i.width), h(i.height) {}

  // The one place where y is flipped: yUp 0 lands on image row h - 1, the bottom one. Loops
  // elsewhere clip to the canvas before they call it.
  void pixel(int x, int yUp, Color4B c) { blendPixel(img, x, h - 1 - yUp, c); }

  // A disc with a soft one-pixel rim; `tint` may vary the colour across the disc.
  template <typename Tint>
  void disc(float cx, float cy, float r, Tint tint) {
    // The box is one pixel wider than the radius on every side so the soft rim is not cut off; the
    // loops then clip it to the canvas.
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
        // Distances are measured from the pixel's centre, hence the half.
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        float d = std::sqrt(dx * dx + dy * dy);
        // Coverage falls from 1 to 0 over one pixel centred on the radius. With r = 10, a distance
        // of 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0.
        float cov = r - d + 0.5f;
        if (cov <= 0) continue;
        // The tint receives offsets divided by the radius, so they run from about -1 to 1 with
        // positive dy upwards, whatever the size of the disc. The floor of 1 keeps tiny discs from
        // dividing by almost nothing.
        pixel(x, y, withAlpha(tint(dx / std::max(r, 1.0f), dy / std::max(r, 1.0f)), cov));
      }
  }
  void disc(float cx, float cy, float r, Color4B c) {
    disc(cx, cy, r, [c](float, float) { return c; });
  }

  void ellipse(float cx, float cy, float rx, float ry, Color4B c) {
    for (int y = std::max(0, static_cast<int>(cy - ry - 1)); y <= std::min(h - 1, static_cast<int>(cy + ry + 1)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - rx - 1)); x <= std::min(w - 1, static_cast<int>(cx + rx + 1)); ++x) {
        float dx = (x + 0.5f - cx) / std::max(rx, 0.5f), dy = (y + 0.5f - cy) / std::max(ry, 0.5f);
        float d = std::sqrt(dx * dx + dy * dy);
        // Distance is relative here (1 on the outline), and the shorter radius turns it back into
        // pixels. The rim is one pixel wide along the short axis but stretches along the long one:
        // with radii 40 and 10 it runs from 38 to 42 on the long axis.
        float cov = (1 - d) * std::min(rx, ry) + 0.5f;
        if (cov > 0) pixel(x, y, withAlpha(c, cov));
      }
  }

  void rect(float x0, float y0, float x1, float y1, Color4B c) {
    // Fractional edges widen to whole pixels and the far edge is exclusive, so 2.3 to 5.1 fills
    // columns 2 to 5. There is no soft rim.
    for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(h, static_cast<int>(std::ceil(y1))); ++y)
      for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(w, static_cast<int>(std::ceil(x1))); ++x)
        pixel(x, y, c);
  }

  // A filled polygon (even-odd), tinted per pixel.
  template <typename Tint>
  void polygon(const std::vector<Vec2>& pts, Tint tint) {
    // Fewer than three points enclose nothing, and the check also protects the read of pts[0]
    // below.
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y, minX = pts[0].x, maxX = pts[0].x;
    for (Vec2 p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y), minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    for (int y = std::max(0, static_cast<int>(minY)); y <= std::min(h - 1, static_cast<int>(maxY)); ++y)
      for (int x = std::max(0, static_cast<int>(minX)); x <= std::min(w - 1, static_cast<int>(maxX)); ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        bool in = false;
        // j trails i and starts at the last point, so the closing edge is tested without repeating
        // the first point in the list.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Vec2 &a = pts[i], &b = pts[j];
          // Counts the edges crossed by a ray going right from the pixel centre; an odd count
          // means inside. The first test also rejects horizontal edges, so the division never
          // meets a zero height, and it counts a vertex shared by two edges consistently. The
          // result is yes or no, so polygon edges are hard.
          if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        if (in) pixel(x, y, tint(px, py));
      }
  }
  void polygon(const std::vector<Vec2>& pts, Color4B c) {
    polygon(pts, [c](float, float) { return c; });
  }

  // A thick line with round ends.
  void line(Vec2 a, Vec2 b, float width, Color4B c) {
    float r = width / 2;
    int x0 = static_cast<int>(std::min(a.x, b.x) - r - 1), x1 = static_cast<int>(std::max(a.x, b.x) + r + 1);
    int y0 = static_cast<int>(std::min(a.y, b.y) - r - 1), y1 = static_cast<int>(std::max(a.y, b.y) + r + 1);
    Vec2 ab = b - a;
    // The floor covers a and b being the same point: t is then 0 and the line becomes a round dot.
    float len2 = std::max(1e-6f, ab.x * ab.x + ab.y * ab.y);
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
        Vec2 p(x + 0.5f, y + 0.5f), ap = p - a;
        // t is the nearest position along the segment. Clamping it is what rounds the ends: for a
        // line from (0,0) to (10,0), the point (12,0) gets t = 1 and is measured from the end, at
        // distance 2.
        float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
        float d = (p - (a + ab * t)).length();
        float cov = r - d + 0.5f;
        if (cov > 0) pixel(x, y, withAlpha(c, cov));
      }
  }
};

// Colour slots resolve in order: the spec's list, then its fill, then the style's default. The
// fill stands in for slot 0 only, so a spec with just a fill keeps the default for its second
// colour.
Color4B colorAt(const PlaceholderSpec& s, size_t i, Color4B fallback) {
  if (i < s.colors.size()) return s.colors[i];
  if (i == 0 && s.fill) return *s.fill;
  return fallback;
}

// Only the name enters the seed. The same picture at another size gets the same dice, while the
// shapes scale with the canvas.
uint64_t seedOf(const PlaceholderSpec& s) { return fnv1a(s.name); }

// ---- the styles

void sky(Canvas& c, const PlaceholderSpec& s) {
  Color4B top = colorAt(s, 0, {92, 158, 224, 255}), bottom = colorAt(s, 1, {208, 234, 250, 255});
  for (int y = 0; y < c.h; ++y) {
    // The guard avoids 0 / 0 on an image one row high.
    float t = c.h > 1 ? static_cast<float>(y) / (c.h - 1) : 0;  // 0 at the bottom
    Color4B col = mix(bottom, top, t);
    for (int x = 0; x < c.w; ++x) c.pixel(x, y, col);
  }
}

void sun(Canvas& c, const PlaceholderSpec& s) {
  Color4B core = colorAt(s, 0, {255, 226, 96, 255});
  // R is half the shorter side, so the glow just reaches the nearer edges and stays round on an
  // oblong image.
  float cx = c.w / 2.0f, cy = c.h / 2.0f, R = std::min(cx, cy);
  // A glow, eight rays, then the disc.
  c.disc(cx, cy, R, [](float dx, float dy) {
    float d = std::sqrt(dx * dx + dy * dy);
    // The glow fades with the square of the distance to the rim: alpha 110 at the centre, 28
    // halfway out, none at the edge.
    return Color4B{255, 244, 190, clamp8f(110 * (1 - d) * (1 - d))};
  });
  for (int i = 0; i < 8; ++i) {
    // Rays stand 45 degrees apart and start at 0.55 R, outside the core's 0.45 R, which leaves a
    // ring of glow between them.
    float a = i * kPi / 4;
    c.line({cx + std::cos(a) * R * 0.55f, cy + std::sin(a) * R * 0.55f},
           {cx + std::cos(a) * R * 0.85f, cy + std::sin(a) * R * 0.85f}, std::max(2.0f, R * 0.07f),
           withAlpha(core, 0.85f));
  }
  c.disc(cx, cy, R * 0.45f, [core](float dx, float dy) {
    // The highlight sits at the upper left, where dx is negative and dy positive: there the blend
    // reaches about 0.6, and at the lower right it falls to about 0, the plain core colour.
    return mix(core, Color4B{255, 252, 220, 255}, std::max(0.0f, 0.5f - 0.5f * (dx * 0.7f - dy * 0.7f)) * 0.6f);
  });
}

void cloud(Canvas& c, const PlaceholderSpec& s) {
  Color4B white = colorAt(s, 0, {252, 253, 255, 255});
  Color4B under = colorAt(s, 1, {214, 224, 238, 255});
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  float base = h * 0.3f;
  // Shades by height within each disc: at the bottom (dy = -1) the blend clamps to the under
  // colour, and from dy of about 0.56 upwards it is fully white.
  auto tint = [&](float, float dy) { return mix(under, white, std::clamp(0.55f + dy * 0.8f, 0.0f, 1.0f)); };
  // A flat-bottomed body and four to six puffs along its top.
  int puffs = 4 + static_cast<int>(dice.next() * 3);
  for (int i = 0; i < puffs; ++i) {
    float t = (i + 0.5f) / puffs;
    // Puffs shrink away from the middle, which rounds the outline: with four puffs the first has t
    // = 0.125 and is scaled by about 0.66.
    float r = h * dice.range(0.22f, 0.34f) * (1.0f - std::fabs(t - 0.5f) * 0.9f);
    float cx = w * (0.14f + 0.72f * t), cy = base + r * dice.range(0.4f, 0.9f);
    c.disc(cx, cy, r, tint);
  }
  c.disc(w * 0.5f, base + h * 0.2f, h * 0.36f, tint);
  // The flat underside, painted over the lower parts of the puffs in the plain shadow colour.
  for (int y = static_cast<int>(h * 0.12f); y < static_cast<int>(base + h * 0.05f); ++y)
    for (int x = static_cast<int>(w * 0.12f); x < static_cast<int>(w * 0.88f); ++x)
      c.pixel(x, y, under);
  // The end discs round off the strip. Centred at 0.3 h with radius 0.18 h, their lowest point is
  // 0.12 h, exactly the strip's bottom; change one and the other must follow.
  c.disc(w * 0.12f, base, h * 0.18f, tint);
  c.disc(w * 0.88f, base, h * 0.18f, tint);
}

// Rolling hills whose outline repeats every picture width, so screens of one strip join
// without a seam.
void hill(Canvas& c, const PlaceholderSpec& s) {
  Color4B fill = colorAt(s, 0, {112, 176, 88, 255});
  Color4B rim = colorAt(s, 1, mix(fill, Color4B{255, 255, 230, 255}, 0.25f));
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  // These must stay whole numbers. k1 is 1 or 2 and k2 is 3 or 4, so each wave completes full
  // turns across the width and the right end meets the left.
  int k1 = 1 + static_cast<int>(dice.next() * 2), k2 = 3 + static_cast<int>(dice.next() * 2);
  float p1 = dice.range(0, 2 * kPi), p2 = dice.range(0, 2 * kPi);
  for (int x = 0; x < c.w; ++x) {
    float u = 2 * kPi * (x + 0.5f) / w;
    // The two waves keep the crest between 0.38 h and 0.98 h.
    float top = h * (0.68f + 0.22f * std::sin(k1 * u + p1) + 0.08f * std::sin(k2 * u + p2));
    // Leaves room for the partly covered row drawn at int(top) below, which must still lie inside
    // the image.
    top = std::min(top, h - 1);
    for (int y = 0; y < static_cast<int>(top); ++y) {
      float depth = top - y;
      // Lit along the crest, darker towards the foot.
      Color4B col = depth < 6 ? rim : mix(fill, shade(fill, 80), std::clamp(1.0f - y / top, 0.0f, 1.0f) * 0.6f);
      // Hashing x / 3 and y / 3 gives all pixels of a 3 by 3 block the same answer, so about one
      // block in 23 turns into a darker fleck. The rim is left clear.
      if (depth >= 6 && (hash2(x / 3, y / 3, 7) % 23) == 0) col = shade(fill, 88);
      c.pixel(x, y, col);
    }
    // Softens the crest by covering the last row in part: with top = 50.25, rows 0 to 49 are solid
    // and row 50 gets a quarter of the rim colour.
    float frac = top - std::floor(top);
    c.pixel(x, static_cast<int>(top), withAlpha(rim, frac));
  }
}

void tree(Canvas& c, const PlaceholderSpec& s) {
  Color4B leaf = colorAt(s, 0, {70, 150, 64, 255});
  Color4B bark = colorAt(s, 1, {122, 84, 52, 255});
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  float tw = w * 0.12f;
  c.rect(w / 2 - tw / 2, 0, w / 2 + tw / 2, h * 0.5f, bark);
  c.rect(w / 2 - tw / 2, 0, w / 2 - tw / 6, h * 0.5f, shade(bark, 82));
  c.line({w / 2, h * 0.38f}, {w / 2 + w * 0.16f, h * 0.55f}, tw * 0.45f, bark);
  Color4B dark = shade(leaf, 72), light = mix(leaf, Color4B{230, 255, 170, 255}, 0.3f);
  auto tint = [&](float dx, float dy) { return mix(leaf, light, std::clamp(0.35f - dx * 0.4f + dy * 0.5f, 0.0f, 1.0f)); };
  // The crown is limited by both width and height, so it stays round on narrow and on squat
  // images.
  float cr = std::min(w * 0.5f, h * 0.34f);
  // A dark back layer gives the crown depth; the lit clumps go over it.
  c.disc(w * 0.5f, h * 0.62f, cr * 0.95f, dark);
  for (int i = 0; i < 6; ++i) {
    float a = dice.range(0, 2 * kPi), d = cr * dice.range(0.25f, 0.55f);
    c.disc(w * 0.5f + std::cos(a) * d, h * 0.64f + std::sin(a) * d * 0.8f, cr * dice.range(0.42f, 0.55f), tint);
  }
  // A fixed clump, independent of the dice, so the top of the crown is filled wherever the random
  // ones fall.
  c.disc(w * 0.5f, h * 0.7f, cr * 0.55f, tint);
}

void pine(Canvas& c, const PlaceholderSpec& s) {
  Color4B leaf = colorAt(s, 0, {46, 112, 72, 255});
  Color4B bark = colorAt(s, 1, {110, 74, 46, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  c.rect(w * 0.45f, 0, w * 0.55f, h * 0.25f, bark);
  for (int i = 0; i < 3; ++i) {
    // Tiers overlap by 0.2 h: the first spans 0.15 to 0.57 and the second starts at 0.37. Drawing
    // upwards lets each tier hide the tip of the one below. The last tip comes to 1.01 h and is
    // clipped.
    float base = h * (0.15f + 0.22f * i), top = base + h * 0.42f;
    float half = w * (0.5f - 0.1f * i);
    Color4B tier = mix(leaf, Color4B{200, 240, 170, 255}, 0.08f * i);
    c.polygon({{w / 2 - half, base}, {w / 2 + half, base}, {w / 2, top}}, [&](float px, float) {
      return px < w / 2 ? tier : shade(tier, 82);
    });
  }
}

void bush(Canvas& c, const PlaceholderSpec& s) {
  Color4B leaf = colorAt(s, 0, {84, 160, 70, 255});
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  Color4B light = mix(leaf, Color4B{230, 255, 180, 255}, 0.3f);
  auto tint = [&](float dx, float dy) { return mix(shade(leaf, 85), light, std::clamp(0.3f - dx * 0.3f + dy * 0.6f, 0.0f, 1.0f)); };
  float r = std::min(h * 0.45f, w * 0.28f);
  // A dark base resting on the ground, drawn first so it shows only between the lit clumps.
  c.ellipse(w / 2, r * 0.6f, w * 0.47f, r * 0.6f, shade(leaf, 75));
  int n = 4 + static_cast<int>(dice.next() * 2);
  for (int i = 0; i < n; ++i) {
    float t = (i + 0.5f) / n;
    float rr = r * dice.range(0.7f, 1.0f) * (1.0f - std::fabs(t - 0.5f) * 0.6f);
    // Centred slightly lower than its own radius, so each clump is cut by the ground line instead
    // of balancing on it.
    c.disc(w * (0.15f + 0.7f * t), rr * 0.95f, rr, tint);
  }
  // Transparent black stands for "no berries": they appear only when the spec lists a second
  // colour with some alpha. The fill cannot supply it.
  if (colorAt(s, 1, {0, 0, 0, 0}).a) {
    Color4B berry = colorAt(s, 1, {0, 0, 0, 0});
    for (int i = 0; i < 5; ++i) c.disc(w * dice.range(0.2f, 0.8f), h * dice.range(0.2f, 0.6f), std::max(2.0f, r * 0.09f), berry);
  }
}

void grassBlades(Canvas& c, Color4B g, float height, uint64_t seed, float density) {
  Dice dice(seed);
  // Density is blades per pixel of width: 200 pixels at 0.25 make 50. Even the narrowest image
  // gets one blade.
  int n = std::max(1, static_cast<int>(c.w * density));
  for (int i = 0; i < n; ++i) {
    float x = dice.range(0, static_cast<float>(c.w));
    float hh = height * dice.range(0.5f, 1.0f);
    // Lean is a share of the blade's own height, so short blades do not topple sideways.
    float lean = dice.range(-0.35f, 0.35f) * hh;
    Color4B col = mix(shade(g, 80), mix(g, Color4B{220, 255, 160, 255}, 0.3f), dice.next());
    c.polygon({{x - 2.5f, 0}, {x + 2.5f, 0}, {x + lean, hh}}, col);
  }
}

void grass(Canvas& c, const PlaceholderSpec& s) {
  grassBlades(c, colorAt(s, 0, {96, 170, 70, 255}), static_cast<float>(c.h), seedOf(s), 0.35f);
}

void flowers(Canvas& c, const PlaceholderSpec& s) {
  Dice dice(seedOf(s));
  Color4B stem{70, 140, 60, 255};
  // Blades go first so the flowers stand in front. They have their own Dice, so changing the blade
  // count leaves the flowers as they are.
  grassBlades(c, stem, c.h * 0.45f, seedOf(s) + 1, 0.25f);
  static const Color4B petals[] = {{240, 96, 120, 255}, {250, 210, 70, 255}, {255, 255, 255, 255},
                                   {170, 120, 230, 255}, {250, 150, 60, 255}};
  int n = std::max(1, c.w / 26);
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  for (int i = 0; i < n; ++i) {
    // Each flower keeps to its own share of the width, petals included.
    float x = w * (i + dice.range(0.4f, 0.6f)) / n, top = h * dice.range(0.5f, 0.8f);
    // Petal centres sit r from the middle with radius 0.75 r, so a flower reaches 1.75 r, at most
    // 0.35 of its share. With the middle at 0.4 to 0.6 of the share, it stays within 0.05 to 0.95.
    float r = std::min(h * 0.12f, w / n * 0.2f);
    c.line({x, 0}, {x, top}, 2, stem);
    // Reads the colour list directly, so here every listed colour is a possible petal colour and a
    // fill alone changes nothing.
    Color4B p = s.colors.empty() ? petals[static_cast<size_t>(dice.next() * 5) % 5]
                                 : s.colors[static_cast<size_t>(dice.next() * s.colors.size()) % s.colors.size()];
    for (int k = 0; k < 5; ++k) {
      // The dice are thrown per petal, adding up to one radian to a spacing of about 1.26, so
      // petals are uneven but keep their order.
      float a = k * 2 * kPi / 5 + dice.next();
      c.disc(x + std::cos(a) * r, top + std::sin(a) * r, r * 0.75f, p);
    }
    c.disc(x, top, r * 0.55f, Color4B{250, 200, 60, 255});
  }
}

void rock(Canvas& c, const PlaceholderSpec& s) {
  Color4B stone = colorAt(s, 0, {140, 144, 150, 255});
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  std::vector<Vec2> pts;
  int n = 9;
  for (int i = 0; i < n; ++i) {
    float a = kPi * i / (n - 1);  // the upper half of an ellipse, a flat bottom
    float r = dice.range(0.85f, 1.0f);
    // The minus sign makes the points run from left to right. The sine is 0 at both ends, which
    // puts the first and last point on the ground whatever their random radius.
    pts.emplace_back(w / 2 - std::cos(a) * w * 0.48f * r, std::sin(a) * h * 0.95f * r);
  }
  Color4B light = mix(stone, Color4B{255, 255, 255, 255}, 0.3f), dark = shade(stone, 70);
  c.polygon(pts, [&](float px, float py) {
    // Light comes from the upper left: that corner gives t = 0 and, after the 0.2 is taken off,
    // clamps to pure light; the lower right gives 1.2 and so pure dark.
    float t = (px / w) * 0.6f + (1 - py / h) * 0.6f;
    Color4B col = mix(light, dark, t - 0.2f);
    if (hash2(static_cast<int>(px) / 3, static_cast<int>(py) / 3, 11) % 17 == 0) col = shade(col, 85);
    return col;
  });
}

void water(Canvas& c, const PlaceholderSpec& s) {
  Color4B deep = colorAt(s, 0, {46, 120, 196, 255}), top = colorAt(s, 1, {110, 188, 236, 255});
  float h = static_cast<float>(c.h);
  for (int x = 0; x < c.w; ++x) {
    // The surface ripples between 8 and 3 pixels below the top edge; the rows above it are not
    // painted.
    float surface = h - 3 - 2.5f * (1 + std::sin(x * 0.09f));
    for (int y = 0; y < static_cast<int>(surface); ++y) {
      Color4B col = mix(deep, top, y / h);
      float wave = std::sin(x * 0.12f + y * 0.9f) + std::sin(x * 0.05f - y * 0.4f);
      // The sum of the two waves peaks at 2, so passing 1.7 needs both near their crests at once.
      // Keeping only two rows in nine breaks those patches into thin glints.
      if (wave > 1.7f && (y % 9) < 2) col = mix(col, Color4B{255, 255, 255, 255}, 0.5f);
      c.pixel(x, y, col);
    }
  }
}

// Soil under a grass edge; the grass fringe stands a little above the soil line. Bare
// soil (the wall at the back of a pit) is the same earth, shadowed, without the grass.
void ground(Canvas& c, const PlaceholderSpec& s, bool turfed) {
  Color4B soil = colorAt(s, 0, turfed ? Color4B{128, 92, 58, 255} : Color4B{84, 58, 36, 255});
  Color4B turf = colorAt(s, 1, {104, 178, 72, 255});
  float h = static_cast<float>(c.h);
  // The 14 pixels above the soil line are headroom for the fringe, whose blades are less than 14
  // high.
  float soilTop = turfed ? h - 14 : h, turfDepth = turfed ? 16 : 0;
  for (int y = 0; y < static_cast<int>(soilTop); ++y)
    for (int x = 0; x < c.w; ++x) {
      Color4B col = mix(shade(soil, 80), soil, y / soilTop);
      uint32_t hsh = hash2(x / 4, y / 4, 5);
      if (hsh % 29 == 0) col = mix(col, Color4B{200, 180, 150, 255}, 0.5f);
      else if (hsh % 31 == 0) col = shade(col, 80);
      // Comes after the flecks so that turf covers them. For h = 100 the soil ends at 86 and rows
      // 71 to 85 turn green, lighter towards the top. Testing turfed first also keeps a turfDepth
      // of 0 out of the division.
      if (turfed && y > soilTop - turfDepth) col = mix(shade(turf, 85), turf, (y - soilTop + turfDepth) / turfDepth);
      c.pixel(x, y, col);
    }
  if (!turfed) return;
  Dice dice(seedOf(s));
  int n = c.w / 3;
  for (int i = 0; i < n; ++i) {
    float x = (i + dice.next()) * 3, hh = dice.range(6, 14), lean = dice.range(-4, 4);
    // Blades are rooted two pixels below the soil line so no gap shows between them and the turf.
    c.polygon({{x - 2, soilTop - 2}, {x + 2, soilTop - 2}, {x + lean, soilTop + hh}},
              mix(turf, Color4B{210, 250, 150, 255}, dice.range(0, 0.35f)));
  }
}

void fence(Canvas& c, const PlaceholderSpec& s) {
  Color4B wood = colorAt(s, 0, {186, 140, 92, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  Color4B dark = shade(wood, 70);
  // Both rails run from edge to edge and are drawn before the posts, which then stand in front of
  // them.
  c.rect(0, h * 0.3f, w, h * 0.42f, dark);
  c.rect(0, h * 0.62f, w, h * 0.74f, dark);
  // One post per 40 pixels, so 120 pixels get three, but never fewer than two.
  int posts = std::max(2, static_cast<int>(w / 40));
  for (int i = 0; i < posts; ++i) {
    float x = (i + 0.5f) * w / posts, pw = std::min(14.0f, w / posts * 0.4f);
    c.polygon({{x - pw / 2, 0}, {x + pw / 2, 0}, {x + pw / 2, h * 0.88f}, {x, h}, {x - pw / 2, h * 0.88f}},
              [&](float px, float) { return px < x - pw / 6 ? mix(wood, Color4B{255, 240, 210, 255}, 0.2f) : wood; });
  }
}

void house(Canvas& c, const PlaceholderSpec& s) {
  Color4B wall = colorAt(s, 0, {238, 222, 190, 255}), roof = colorAt(s, 1, {196, 78, 62, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  c.rect(w * 0.12f, 0, w * 0.88f, h * 0.58f, wall);
  c.rect(w * 0.12f, 0, w * 0.2f, h * 0.58f, shade(wall, 90));
  // The roof starts at 0.55 h, just below the top of the wall at 0.58 h, so no gap opens between
  // them. It spans the full width, which gives eaves of 0.12 w on each side.
  c.polygon({{0, h * 0.55f}, {w, h * 0.55f}, {w / 2, h}}, [&](float px, float) { return px < w / 2 ? roof : shade(roof, 85); });
  c.rect(w * 0.42f, 0, w * 0.58f, h * 0.32f, Color4B{120, 80, 50, 255});
  Color4B glass{150, 200, 230, 255};
  c.rect(w * 0.2f, h * 0.24f, w * 0.34f, h * 0.42f, glass);
  c.rect(w * 0.66f, h * 0.24f, w * 0.8f, h * 0.42f, glass);
}

void shelf(Canvas& c, const PlaceholderSpec& s) {
  Color4B wood = colorAt(s, 0, {140, 96, 58, 255});
  Dice dice(seedOf(s));
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  c.rect(0, 0, w, h, shade(wood, 70));
  c.rect(w * 0.08f, h * 0.04f, w * 0.92f, h * 0.96f, shade(wood, 45));
  static const Color4B books[] = {{200, 60, 60, 255},  {60, 110, 190, 255}, {230, 190, 60, 255},
                                  {70, 160, 90, 255},  {160, 90, 180, 255}, {235, 235, 225, 255}};
  int rows = 3;
  for (int r = 0; r < rows; ++r) {
    // The three rows share the space from 0.04 h to 0.96 h equally.
    float y0 = h * 0.04f + r * h * 0.92f / rows, y1 = y0 + h * 0.92f / rows;
    c.rect(0, y0, w, y0 + 5, wood);
    float x = w * 0.1f;
    while (x < w * 0.86f) {
      // The 8 pixels taken off are the 5 of the board the books stand on and 3 of clearance, so
      // even the tallest book stays under the next board.
      float bw = dice.range(7, 13), bh = (y1 - y0 - 8) * dice.range(0.7f, 0.95f);
      // Stops before a book would run into the side of the case, leaving an uneven gap at the end
      // of the row. The loop ends in any case, as x grows by at least 7 each time.
      if (x + bw > w * 0.9f) break;
      c.rect(x, y0 + 5, x + bw - 1, y0 + 5 + bh, books[static_cast<size_t>(dice.next() * 6) % 6]);
      x += bw;
    }
  }
  c.rect(0, h - 5, w, h, wood);
}

void crate(Canvas& c, const PlaceholderSpec& s) {
  Color4B wood = colorAt(s, 0, {176, 124, 70, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  Color4B dark = shade(wood, 62);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      int plank = static_cast<int>(y / (h / 4));
      Color4B col = plank % 2 ? wood : shade(wood, 92);
      // The first row of each of the four planks becomes a dark seam: rows 0, 25, 50 and 75 for h
      // = 100.
      if (static_cast<int>(std::fmod(y, h / 4)) == 0) col = dark;
      c.pixel(x, y, col);
    }
  // The frame's thickness follows the width alone and is used on all four sides. It is painted
  // over the planks, and the diagonal brace then runs between its inner corners.
  float b = std::max(4.0f, w * 0.1f);
  c.rect(0, 0, w, b, dark), c.rect(0, h - b, w, h, dark);
  c.rect(0, 0, b, h, dark), c.rect(w - b, 0, w, h, dark);
  c.line({b, b}, {w - b, h - b}, b * 0.9f, shade(wood, 75));
}

// A flat object of the picture's polygon (a board, a stone slab, a patch of cloud) in
// the colour of its stuff, with a lit edge: it looks like a thing, not a label.
void prop(Canvas& c, const PlaceholderSpec& s) {
  // Without a polygon the whole size of the spec is used as a rectangle, so pts is never empty and
  // the outline loop at the end can take size() - 1.
  std::vector<Vec2> pts = s.polygon.empty()
      ? std::vector<Vec2>{{0, 0}, {s.size.width, 0}, {s.size.width, s.size.height}, {0, s.size.height}}
      : s.polygon;
  Color4B fill = colorAt(s, 0, {170, 150, 120, 255});
  Color4B light = mix(fill, Color4B{255, 255, 255, 255}, 0.3f), dark = shade(fill, 60);
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  // A pattern name that matches none of the cases below leaves the plain shaded fill.
  const std::string& pat = s.pattern;
  c.polygon(pts, [&](float px, float py) {
    Color4B col = mix(light, fill, std::clamp((w - px) / w * 0.3f + (h - py) / h, 0.0f, 1.0f));
    int x = static_cast<int>(px), y = static_cast<int>(py);
    if (pat == "grain") {
      // The wave can push the value below zero in the lowest rows, and % keeps the sign in C++.
      // Adding 9 and reducing again turns -2 into 7, so the bands stay evenly spaced.
      int band = ((y + static_cast<int>(3 * std::sin(x * 0.07f))) % 9 + 9) % 9;
      if (band < 2) col = shade(col, 82);
    } else if (pat == "speckle") {
      if (hash2(x / 2, y / 2, 17) % 11 == 0) col = shade(col, 75);
    } else if (pat == "puff") {
      // A 20 pixel grid in which each column is shifted 7 pixels from the one before, so the puffs
      // do not line up in rows.
      int cx = x % 20 - 10, cy = (y + (x / 20) * 7) % 20 - 10;
      if (cx * cx + cy * cy < 50) col = mix(col, Color4B{255, 255, 255, 255}, 0.35f);
    } else if (pat == "dots") {
      int cx = x % 16 - 8, cy = y % 16 - 8;
      if (cx * cx + cy * cy <= 12) col = mix(col, Color4B{255, 255, 255, 255}, 0.8f);
    } else if (pat == "veins") {
      // A main vein along the diagonal x = y, with side veins every 18 pixels that branch only to
      // its lower right.
      if (std::abs(x - y) < 2 || (std::abs((x + y) % 18) < 2 && x > y)) col = shade(col, 80);
    }
    return withAlpha(col, s.alpha);
  });
  // Drawn last, centred on the edge, so about half of the 3 pixel outline lies outside the
  // polygon. It takes the same alpha as the body.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) c.line(pts[j], pts[i], 3, withAlpha(dark, s.alpha));
}

void mushroom(Canvas& c, const PlaceholderSpec& s) {
  Color4B cap = colorAt(s, 0, {206, 60, 52, 255}), stem = colorAt(s, 1, {240, 230, 205, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  c.rect(w * 0.38f, 0, w * 0.62f, h * 0.45f, stem);
  c.rect(w * 0.38f, 0, w * 0.45f, h * 0.45f, shade(stem, 88));
  // A polygon in the spec shapes only the cap; the stem keeps its place, so the polygon has to
  // cover the stem's top at 0.45 h to meet it.
  std::vector<Vec2> capPts = s.polygon;
  if (capPts.empty()) {
    for (int i = 0; i <= 12; ++i) {
      float a = kPi * i / 12;
      capPts.emplace_back(w / 2 - std::cos(a) * w * 0.5f, h * 0.38f + std::sin(a) * h * 0.6f);
    }
  }
  c.polygon(capPts, [&](float px, float py) {
    int x = static_cast<int>(px), y = static_cast<int>(py);
    // Every second row of spots is shifted by 7, half the 14 pixel grid, which staggers them. Each
    // spot has a radius of 3.
    int cx = (x + (y / 14) * 7) % 14 - 7, cy = y % 14 - 7;
    Color4B col = mix(cap, shade(cap, 75), px / w * 0.6f);
    return cx * cx + cy * cy <= 9 ? Color4B{252, 246, 236, 255} : col;
  });
}

void sprout(Canvas& c, const PlaceholderSpec& s) {
  Color4B leaf = colorAt(s, 0, {96, 180, 70, 255});
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  Color4B stem{84, 130, 50, 255};
  c.line({w / 2, 0}, {w / 2, h * 0.7f}, std::max(2.0f, w * 0.06f), stem);
  c.polygon({{w / 2, h * 0.45f}, {w * 0.1f, h * 0.7f}, {w * 0.2f, h * 0.45f}}, leaf);
  c.polygon({{w / 2, h * 0.6f}, {w * 0.9f, h * 0.85f}, {w * 0.8f, h * 0.58f}}, shade(leaf, 88));
  // The bud spans 0.68 h to 0.88 h and so covers the end of the stem at 0.7 h.
  c.ellipse(w / 2, h * 0.78f, w * 0.08f, h * 0.1f, leaf);
}

}  // namespace

// Matches the style name exactly, including case. An unknown style returns false before anything
// is drawn, so the caller can still paint the image another way.
bool paint(Image& img, const PlaceholderSpec& s) {
  Canvas c(img);
  const std::string& st = s.style;
  if (st == "sky") sky(c, s);
  else if (st == "sun") sun(c, s);
  else if (st == "cloud") cloud(c, s);
  else if (st == "hill") hill(c, s);
  else if (st == "tree") tree(c, s);
  else if (st == "pine") pine(c, s);
  else if (st == "bush") bush(c, s);
  else if (st == "grass") grass(c, s);
  else if (st == "flowers") flowers(c, s);
  else if (st == "rock") rock(c, s);
  else if (st == "water") water(c, s);
  else if (st == "ground") ground(c, s, true);
  else if (st == "soil") ground(c, s, false);
  else if (st == "fence") fence(c, s);
  else if (st == "house") house(c, s);
  else if (st == "shelf") shelf(c, s);
  else if (st == "crate") crate(c, s);
  else if (st == "prop") prop(c, s);
  else if (st == "mushroom") mushroom(c, s);
  else if (st == "sprout") sprout(c, s);
  else return false;
  return true;
}

}  // namespace engine::scenery_paint
