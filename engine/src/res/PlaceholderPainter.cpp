// The CPU painter of placeholder pictures. Everything here is a pure function of the
// spec: no clock, no shared random state, integer or fixed float maths only, so the same
// picture always comes out with the same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/res/Placeholder.h"
#include "res/PlaceholderScenery.h"

namespace engine {
namespace {

using BitmapFont::drawOutlinedText;
using BitmapFont::drawText;
using BitmapFont::textWidth;

constexpr Color4B kDark{30, 30, 36, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

uint8_t clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Scales the three colours and leaves alpha alone: 200 at 55 percent becomes 110. Above 100
// percent the result is held at 255.
Color4B shade(Color4B c, int percent) {
  return {clamp8(c.r * percent / 100), clamp8(c.g * percent / 100), clamp8(c.b * percent / 100), c.a};
}

// 0 percent keeps c and 100 gives the other colour, with alpha always taken from c. A channel of
// 100 mixed 30 percent towards 255 becomes 146.
Color4B mixTo(Color4B c, Color4B to, int percent) {
  auto m = [percent](int a, int b) { return clamp8(a + (b - a) * percent / 100); };
  return {m(c.r, to.r), m(c.g, to.g), m(c.b, to.b), c.a};
}

Color4B withAlpha(Color4B c, uint8_t a) { return {c.r, c.g, c.b, a}; }

// The weights add up to 1000, so the result stays within 0 to 255.
int luminance(Color4B c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// Pure green has a luminance of 149 and gets dark ink; pure red has 76 and gets white.
Color4B contrasting(Color4B c) { return luminance(c) > 140 ? kDark : kWhite; }

Color4B hsv(int hueDeg, int sat, int val) {
  // The remainder of a negative number is negative in C++, hence the second step: -30 becomes 330.
  hueDeg = ((hueDeg % 360) + 360) % 360;
  // The circle is cut into six parts of 60 degrees, and rem is the way through the part, scaled to
  // 255. Hue 90 at full saturation and value is region 1 with rem 127, which gives 128, 255, 0.
  int region = hueDeg / 60, rem = (hueDeg % 60) * 255 / 60;
  int p = val * (255 - sat) / 255;
  int q = val * (255 - sat * rem / 255) / 255;
  int t = val * (255 - sat * (255 - rem) / 255) / 255;
  switch (region) {
    case 0: return {clamp8(val), clamp8(t), clamp8(p), 255};
    case 1: return {clamp8(q), clamp8(val), clamp8(p), 255};
    case 2: return {clamp8(p), clamp8(val), clamp8(t), 255};
    case 3: return {clamp8(p), clamp8(q), clamp8(val), 255};
    case 4: return {clamp8(t), clamp8(p), clamp8(val), 255};
    default: return {clamp8(val), clamp8(p), clamp8(q), 255};
  }
}

// ---- geometry in pixel space (y down, pixel centres at +0.5)

bool insidePolygon(const std::vector<Vec2>& pts, float x, float y) {
  // Counts the edges crossed by a ray going right from the point; an odd count means inside. An
  // edge counts only if its ends lie on different sides of y, which rules out horizontal edges and
  // with them a division by zero, and stops a shared corner from being counted twice.
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 &a = pts[i], &b = pts[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping keeps the nearest point on the segment instead of the endless line. An edge of no
  // length is treated as a point.
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).length();
}

float edgeDistance(const std::vector<Vec2>& pts, Vec2 p) {
  // The distance has no sign, so callers test insidePolygon first. An empty list returns this huge
  // start value.
  float d = 1e30f;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    d = std::min(d, segmentDistance(p, pts[j], pts[i]));
  return d;
}

// Signed distance to a rounded rectangle (negative inside).
float roundedRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Shrinks the box by the radius, measures to that smaller box and takes the radius off at the
  // end, which rounds the corners. For a 100 by 100 box with radius 10 the centre gives -50, and
  // the sharp corner gives about 4.1, so it lies outside.
  float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Specs measure y upwards from the bottom edge and images count rows downwards: in a picture 80
// high, y 10 becomes 70.
std::vector<Vec2> toPixels(const std::vector<Vec2>& picturePts, float h) {
  std::vector<Vec2> out;
  out.reserve(picturePts.size());
  for (Vec2 p : picturePts) out.emplace_back(p.x, h - p.y);
  return out;
}

Vec2 centroid(const std::vector<Vec2>& pts) {
  // Area-weighted centroid; falls back to the vertex mean for degenerate shapes.
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    // The cross products add up to twice the signed area, which is why the sums are later divided
    // by 3 * a and not by 6. The sign cancels out, so the winding direction does not matter.
    double cr = static_cast<double>(pts[j].x) * pts[i].y - static_cast<double>(pts[i].x) * pts[j].y;
    a += cr;
    cx += (pts[j].x + pts[i].x) * cr;
    cy += (pts[j].y + pts[i].y) * cr;
  }
  if (std::fabs(a) < 1e-6) {
    Vec2 m;
    for (Vec2 p : pts) m += p;
    return pts.empty() ? m : m / static_cast<float>(pts.size());
  }
  return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

// ---- text layout

int fitScale(std::string_view text, int maxW, int maxH, int cap = 12) {
  if (text.empty()) return 1;
  int w1 = textWidth(text, 1);
  // Letters are 7 rows high at scale 1. A word 30 wide in a space of 100 by 40 gets min(3, 5) = 3.
  // The result never drops below 1, so long text runs over its space instead of vanishing.
  int s = std::min(maxW / std::max(1, w1), maxH / 7);
  return std::clamp(s, 1, cap);
}

void centredText(Image& img, int cx, int cy, std::string_view text, int scale, Color4B c,
                 std::optional<Color4B> rim = std::nullopt) {
  int x = cx - textWidth(text, scale) / 2;
  int y = cy - 7 * scale / 2;
  if (rim) drawOutlinedText(img, x, y, text, scale, c, *rim);
  else drawText(img, x, y, text, scale, c);
}

std::string baseStem(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

// Splits at underscores, spaces, dashes and camelCase humps.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '_' || c == ' ' || c == '-') {
      if (!cur.empty()) out.push_back(cur), cur.clear();
      continue;
    }
    // A hump is a capital right after a small letter: "playButton" gives "play" and "Button", but
    // "HUDScore" stays one word.
    bool hump = std::isupper(static_cast<unsigned char>(c)) && !cur.empty() &&
                std::islower(static_cast<unsigned char>(cur.back()));
    if (hump) out.push_back(cur), cur.clear();
    cur += c;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> wrap(const std::vector<std::string>& ws, size_t maxChars) {
  maxChars = std::max<size_t>(1, maxChars);
  std::vector<std::string> lines;
  std::string line;
  for (std::string w : ws) {
    // A word longer than a line is cut: "background" at 5 characters gives "backg" and "round".
    // The last piece goes on as a normal word and may share its line with the next one.
    while (w.size() > maxChars) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(w.substr(0, maxChars));
      w = w.substr(maxChars);
    }
    if (w.empty()) continue;
    if (line.empty()) line = w;
    else if (line.size() + 1 + w.size() <= maxChars) line += " " + w;
    else lines.push_back(line), line = w;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void textBlock(Image& img, const std::vector<std::string>& lines, Color4B c,
               std::optional<Color4B> rim = std::nullopt, int scale = 1) {
  if (lines.empty()) return;
  int lineH = (BitmapFont::kCellHeight + 1) * scale;
  // At least one line is drawn however low the picture is; lines that do not fit are dropped from
  // the end.
  int maxLines = std::max(1, (img.height - 4) / lineH);
  size_t n = std::min(lines.size(), static_cast<size_t>(maxLines));
  int top = img.height / 2 - static_cast<int>(n) * lineH / 2;
  for (size_t i = 0; i < n; ++i)
    centredText(img, img.width / 2, top + static_cast<int>(i) * lineH + lineH / 2, lines[i], scale, c, rim);
}

// Big pictures get big letters, so a full-screen placeholder still reads.
int labelScale(const Image& img) { return std::clamp(std::min(img.width, img.height) / 60, 1, 6); }

// Word-wrapped label lines for the picture's width at that scale.
std::vector<std::string> labelLines(const Image& img, std::string_view text, int scale) {
  // Counts 6 pixels a character at scale 1 and leaves 4 for the margins: a picture 80 wide holds
  // 12 characters a line. The outer max keeps a very narrow picture from going negative, which
  // would turn into a huge size_t.
  return wrap(words(text), static_cast<size_t>(std::max(1, (img.width - 4) / (6 * scale))));
}

// ---- material patterns: a per-pixel tint on the fill colour

Color4B patterned(Color4B base, const std::string& pattern, int x, int y) {
  if (pattern == "grain") {
    // Wavy horizontal grain lines.
    int wobble = static_cast<int>(std::lround(3.0 * std::sin(x * 0.07)));
    // The wobble can push the sum below zero, so the remainder is taken twice: -3 becomes band 6,
    // and the bands stay within 0 to 8.
    int band = ((y + wobble) % 9 + 9) % 9;
    return band < 2 ? shade(base, 78) : (band == 4 ? shade(base, 90) : base);
  }
  if (pattern == "speckle") {
    // Halving the coordinates gives each 2 by 2 block one hash, so the specks are larger than a
    // pixel and fall in the same places on each run.
    uint32_t h = scenery_paint::hash2(x / 2, y / 2, 17);
    if (h % 11 == 0) return shade(base, 70);
    if (h % 13 == 0) return mixTo(base, kWhite, 30);
    return base;
  }
  if (pattern == "puff") {
    // Soft overlapping bumps, lighter at their middles.
    int cx = ((x % 24) + 24) % 24 - 12, cy = ((y + (x / 24) * 8) % 24 + 24) % 24 - 12;
    int d2 = cx * cx + cy * cy;
    // The bumps repeat every 24 pixels, with each column shifted by 8 from the one before.
    // Compared as squares, the limits are 8 pixels for the bright middle and 10 for the paler ring
    // around it.
    return d2 < 64 ? mixTo(base, kWhite, 35) : (d2 < 100 ? mixTo(base, kWhite, 15) : shade(base, 94));
  }
  if (pattern == "dots") {
    int cx = ((x % 16) + 16) % 16 - 8, cy = ((y % 16) + 16) % 16 - 8;
    // The limit of 12 is a squared radius, so the dots reach about 3.5 pixels from the middle of
    // their 16 pixel cell.
    return cx * cx + cy * cy <= 12 ? mixTo(base, kWhite, 80) : base;
  }
  if (pattern == "stripes") return ((x + y) / 8) % 2 ? shade(base, 85) : base;
  if (pattern == "waves") {
    int off = static_cast<int>(std::lround(3.0 * std::sin(x * 0.25)));
    return (((y + off) % 10 + 10) % 10) < 2 ? mixTo(base, kWhite, 40) : base;
  }
  if (pattern == "checker") return ((x / 10) + (y / 10)) % 2 ? shade(base, 85) : base;
  // An empty or unknown pattern leaves the fill plain.
  return base;
}

// ---- styles

void paintPolygon(Image& img, const PlaceholderSpec& s) {
  // Without a polygon the whole picture becomes the shape.
  std::vector<Vec2> pts = s.polygon.empty()
      ? std::vector<Vec2>{{0, 0}, {s.size.width, 0}, {s.size.width, s.size.height}, {0, s.size.height}}
      : s.polygon;
  auto px = toPixels(pts, static_cast<float>(img.height));
  // With no fill given, the label picks the colour before the name does, so pictures with the same
  // label look alike.
  Color4B fill = s.fill.value_or(PlaceholderPainter::hashedColor(s.label.empty() ? s.name : s.label));
  uint8_t a = clamp8(static_cast<int>(std::lround(s.alpha * 255)));
  Color4B border = shade(fill, 55);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Vec2 p(x + 0.5f, y + 0.5f);
      if (!insidePolygon(px, p.x, p.y)) continue;
      Color4B c = edgeDistance(px, p) < 2.0f ? border : patterned(fill, s.pattern, x, y);
      // The alpha of the spec replaces that of the fill colour, for the border as well.
      img.set(x, y, withAlpha(c, a));
    }
  }
  if (!s.label.empty()) {
    Vec2 c = centroid(px);
    // Capped at 2 so that the word stays small beside the shape.
    int scale = fitScale(s.label, img.width / 2, img.height / 3, 2);
    // A rim in the opposite tone keeps the word readable over any pattern.
    Color4B ink = contrasting(fill);
    Color4B rim = luminance(ink) > 128 ? Color4B{30, 30, 36, 170} : Color4B{255, 255, 255, 170};
    centredText(img, static_cast<int>(c.x), static_cast<int>(c.y), s.label, scale, ink, rim);
  }
}

void paintOutline(Image& img, const PlaceholderSpec& s) {
  std::vector<Vec2> pts = s.polygon.empty()
      ? std::vector<Vec2>{{0, 0}, {s.size.width, 0}, {s.size.width, s.size.height}, {0, s.size.height}}
      : s.polygon;
  auto px = toPixels(pts, static_cast<float>(img.height));
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Vec2 p(x + 0.5f, y + 0.5f);
      if (!insidePolygon(px, p.x, p.y)) continue;
      float d = edgeDistance(px, p);
      // Alpha is 255 on the edge, 205 two pixels in and 155 at four. From 6 pixels on nothing is
      // written, which leaves the middle of the shape open.
      if (d >= 6.0f) continue;
      // Brightest on the edge, fading inwards: a glow.
      int alpha = 255 - static_cast<int>(d * 25.0f);
      img.set(x, y, {255, 230, 60, clamp8(alpha)});
    }
  }
}

void paintDigit(Image& img, const PlaceholderSpec& s) {
  // A missing caption shows as a question mark, so it can be noticed on screen.
  std::string text = s.caption.empty() ? std::string("?") : s.caption;
  int scale = fitScale(text, img.width - 4, img.height - 4);
  centredText(img, img.width / 2, img.height / 2, text, scale, {255, 214, 64, 255}, kDark);
}

void paintButton(Image& img, const PlaceholderSpec& s, bool pressed) {
  // A pressed button is drawn 3 pixels smaller on each side, darker, and with its caption 2 pixels
  // lower, which makes it look pushed in.
  float inset = pressed ? 3.0f : 0.0f;
  float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // A quarter of the shorter side limits the radius, so the corners of a small button do not meet.
  float r = std::min(16.0f, std::min(w, h) / 4);
  Color4B fill = s.fill.value_or(Color4B{70, 130, 200, 255});
  if (pressed) fill = shade(fill, 65);
  Color4B border = shade(fill, 50);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      float d = roundedRectDistance(x + 0.5f, y + 0.5f, inset, inset, w - inset, h - inset, r);
      if (d > 0) continue;
      // The outer 3 pixels are border, and the upper half of the face is a little lighter than the
      // lower.
      Color4B c = d > -3.0f ? border : (y < img.height / 2 ? mixTo(fill, kWhite, 12) : fill);
      img.set(x, y, c);
    }
  }
  std::string cap = s.caption.empty() ? baseStem(s.name) : s.caption;
  int scale = fitScale(cap, img.width - 12, img.height / 2, 4);
  centredText(img, img.width / 2, img.height / 2 + (pressed ? 2 : 0), cap, scale, kWhite, border);
}

void paintBackdrop(Image& img, const PlaceholderSpec& s) {
  Color4B top = PlaceholderPainter::hashedColor(s.name, 90, 150);
  Color4B bottom = shade(top, 55);
  for (int y = 0; y < img.height; ++y) {
    // Runs from 0 in the first row to 100 in the last; a picture one row high would divide by
    // zero.
    int pct = img.height > 1 ? y * 100 / (img.height - 1) : 0;
    Color4B c = mixTo(top, bottom, pct);
    for (int x = 0; x < img.width; ++x) img.set(x, y, c);
  }
  // The step has to be positive, because the loops below would not end with a step of zero.
  int grid = s.grid > 0 ? s.grid : 100;
  Color4B line{255, 255, 255, 60};
  // Grid lines and coordinates in picture space (y up), so panning can be read off.
  for (int gx = 0; gx < img.width; gx += grid)
    for (int y = 0; y < img.height; ++y) scenery_paint::blendPixel(img, gx, y, line);
  for (int gy = 0; gy < img.height; gy += grid)
    for (int x = 0; x < img.width; ++x) scenery_paint::blendPixel(img, x, img.height - 1 - gy, line);
  for (int gx = 0; gx < img.width; gx += grid) {
    for (int gy = 0; gy < img.height; gy += grid) {
      std::string t = std::to_string(gx) + "," + std::to_string(gy);
      // Each pair names the crossing to its lower left. In a picture 200 high the line for 100 is
      // row 99, and its text starts at row 89, just above it.
      drawText(img, gx + 3, img.height - 1 - gy - 10, t, 1, {255, 255, 255, 150});
    }
  }
  // Drawn last and mostly transparent, so the grid still shows through the caption.
  std::string cap = s.caption.empty() ? baseStem(s.name) : s.caption;
  int scale = fitScale(cap, img.width * 2 / 3, img.height / 4);
  centredText(img, img.width / 2, img.height / 2, cap, scale, {255, 255, 255, 90});
}

void paintText(Image& img, const PlaceholderSpec& s) {
  std::string cap = s.caption.empty() ? baseStem(s.name) : s.caption;
  int scale = fitScale(cap, img.width - 8, img.height - 8);
  centredText(img, img.width / 2, img.height / 2, cap, scale, kWhite, kDark);
}

void paintFrame(Image& img, const PlaceholderSpec& s) {
  float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  int n = std::max(0, s.frameNumber);
  // The stem sets the starting hue and each frame turns it by 37 degrees, so neighbouring frames
  // are easy to tell apart and playback can be seen. As 37 and 360 share no factor, a hue returns
  // only after 360 frames.
  Color4B fill = hsv(static_cast<int>(fnv1a(s.stem) % 360) + n * 37, 150, 210);
  Color4B border = shade(fill, 55);
  float r = std::min(12.0f, std::min(w, h) / 5);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      float d = roundedRectDistance(x + 0.5f, y + 0.5f, 1, 1, w - 1, h - 1, r);
      if (d > 0) continue;
      img.set(x, y, d > -2.0f ? border : fill);
    }
  }
  std::string stem = s.stem.empty() ? baseStem(s.name) : s.stem;
  int scale = labelScale(img);
  textBlock(img, labelLines(img, stem, scale), contrasting(fill), std::nullopt, scale);
  // The frame number on a dark badge in the top-right corner.
  std::string num = std::to_string(n);
  // The badge is 3 pixels wider than the number on each side, and its 11 rows are the 7 of the
  // letters with 2 above and 2 below.
  int bw = textWidth(num, 1) + 6, bh = 11;
  int bx = img.width - bw - 2, by = 2;
  for (int y = by; y < by + bh; ++y)
    for (int x = bx; x < bx + bw; ++x) scenery_paint::blendPixel(img, x, y, kDark);
  drawText(img, bx + 3, by + 2, num, 1, kWhite);
}

void paintMask(Image& img) {
  // A white ellipse of full alpha with a soft rim a few pixels wide.
  float cx = img.width / 2.0f, cy = img.height / 2.0f;
  // Each radius is at least 1, which keeps the divisions below from failing in tiny pictures.
  float rx = std::max(1.0f, cx), ry = std::max(1.0f, cy);
  // The rim is 8 percent of the shorter radius, but never under 2 pixels. With a radius of 100 it
  // is 8 wide, and a pixel 4 inside the edge gets alpha 127.
  float soft = std::max(2.0f, std::min(rx, ry) * 0.08f);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float dist = (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);  // px inside the rim
      if (dist <= 0) continue;
      int a = dist >= soft ? 255 : static_cast<int>(dist / soft * 255.0f);
      img.set(x, y, {255, 255, 255, clamp8(a)});
    }
  }
}

void paintIcon(Image& img, const PlaceholderSpec& s) {
  float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // The folder and the extension are left out of the hash, so "ui/coin.png" and "coin.jpg" get the
  // same colour.
  Color4B fill = s.fill.value_or(PlaceholderPainter::hashedColor(baseStem(s.name)));
  Color4B border = shade(fill, 50);
  float r = std::min(10.0f, std::min(w, h) / 5);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      float d = roundedRectDistance(x + 0.5f, y + 0.5f, 0, 0, w, h, r);
      if (d > 0) continue;
      img.set(x, y, d > -1.0f ? border : fill);
    }
  }
  std::string label = s.caption.empty() ? baseStem(s.name) : s.caption;
  int scale = labelScale(img);
  textBlock(img, labelLines(img, label, scale), contrasting(fill), std::nullopt, scale);
}

void paintBroken(Image& img, const PlaceholderSpec& s) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.set(x, y, {235, 235, 235, 255});
  Color4B red{220, 30, 30, 255};
  int w = img.width, h = img.height;
  // A 3-px red cross corner to corner, then the name.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Positions are fractions of each side, so the cross reaches the corners of a picture that
      // is not square. A side of one pixel counts as 0 and avoids dividing by zero.
      float fx = w > 1 ? static_cast<float>(x) / (w - 1) : 0, fy = h > 1 ? static_cast<float>(y) / (h - 1) : 0;
      float d1 = std::fabs(fx - fy) * std::min(w, h), d2 = std::fabs(fx + fy - 1) * std::min(w, h);
      if (d1 < 1.5f || d2 < 1.5f) img.set(x, y, red);
    }
  }
  int scale = labelScale(img);
  textBlock(img, labelLines(img, baseStem(s.name), scale), kDark, std::nullopt, scale);
}

void paintDot(Image& img) {
  float cx = img.width / 2.0f, cy = img.height / 2.0f, r = std::max(1.0f, std::min(cx, cy));
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float t = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
      if (t <= 0) continue;
      // Squaring makes the light fall off quickly: halfway to the rim alpha is 63, not 127.
      img.set(x, y, {255, 255, 255, clamp8(static_cast<int>(t * t * 255.0f))});
    }
  }
}

}  // namespace

namespace PlaceholderPainter {

Color4B hashedColor(std::string_view name, uint8_t saturation, uint8_t value) {
  // The remainder is taken before the cast, so the hue is always 0 to 359, and equal names get
  // equal colours.
  return hsv(static_cast<int>(fnv1a(name) % 360), saturation, value);
}

Image paint(const PlaceholderSpec& s) {
  // Sizes are rounded to whole pixels, and a negative one counts as zero.
  int w = std::max(0, static_cast<int>(std::lround(s.size.width)));
  int h = std::max(0, static_cast<int>(std::lround(s.size.height)));
  Image img(w, h);
  // A picture without pixels is returned before a painter gets to work with its sides.
  if (img.empty()) return img;
  const std::string& st = s.style;
  // The scenery painter is asked first, and a true result means the picture is finished. The
  // styles below get only what it turns down.
  if (scenery_paint::paint(img, s)) return img;
  // The "invisible" branch is empty on purpose in effect: the picture stays as it was constructed.
  // A style that no branch knows ends as an icon, so a misspelt one still shows its name.
  if (st == "polygon") paintPolygon(img, s);
  else if (st == "outline") paintOutline(img, s);
  else if (st == "digit") paintDigit(img, s);
  else if (st == "button") paintButton(img, s, false);
  else if (st == "button-pressed") paintButton(img, s, true);
  else if (st == "backdrop") paintBackdrop(img, s);
  else if (st == "text") paintText(img, s);
  else if (st == "frame") paintFrame(img, s);
  else if (st == "mask") paintMask(img);
  else if (st == "invisible") {
  } else if (st == "broken") paintBroken(img, s);
  else if (st == "dot") paintDot(img);
  else paintIcon(img, s);
  return img;
}

}  // namespace PlaceholderPainter
}  // namespace engine
