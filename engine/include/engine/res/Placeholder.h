#pragma once
// Placeholders: every picture that has no file is drawn by a deterministic CPU painter
// from a description chosen by the manifest "placeholders.json". Sizes are known at
// once (layout and hit tests need them); pixels are painted only when first drawn.
//
// Manifest rules match the picture's base name (the part after the last '/'; a pattern
// holding a '/' matches the whole name instead) with the glob wildcards '*' and '?'.
// The first matching rule wins; the texts captured by the stars are {1}, {2}, ... in
// every string field of the rule. A rule's "material" names an entry of "materials"
// (fill colour, pattern, label, alpha, and optionally a style of its own). The
// "outline" style draws the polygon of the first rule that has a polygon and whose
// pattern starts with the rule's "of" text. Without a matching rule: "*_normal.png"
// is a button, "*_select.png" and "*_pressed.png" a pressed button, "stem_N.png" a
// numbered frame card, anything else the default (an 80 x 80 labelled icon).
// A rule's "size" may be made of captures ("size": ["{1}", "{2}"] for "ground_*x*.png"),
// so one rule serves pictures of many sizes; "colors" lists a landscape style's palette.
#include "engine/base/Hash.h"
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/backend/ImageDecoder.h"
#include "engine/base/Types.h"

namespace engine {

// Everything the painter needs for one picture.
struct PlaceholderSpec {
  std::string name;            // the picture name as requested
  Size size{80, 80};
  std::string style = "icon";  // polygon outline digit button button-pressed backdrop text
                               // frame mask invisible icon broken dot, and the landscape
                               // styles sky sun cloud hill tree pine bush grass flowers
                               // rock water ground soil fence house shelf crate prop mushroom
                               // sprout
  std::string caption;         // shown text (digit, button, backdrop, text, icon)
  std::optional<Color4B> fill; // material or rule colour
  std::vector<Color4B> colors; // the rule's "colors": a landscape style's palette
  std::string pattern;         // grain speckle puff dots stripes waves checker
  std::string label;           // material label drawn on a polygon
  float alpha = 1.0f;          // overall opacity of the fill
  std::vector<Vec2> polygon;   // picture space, y up
  int grid = 0;                // backdrop grid spacing
  std::string stem;            // frame: the name before "_N"
  int frameNumber = -1;        // frame: N
};

namespace glob {
// Matches text against pattern ('*' any run, '?' one character). On success the texts
// caught by the stars are appended to captures, in pattern order (shortest first).
bool match(std::string_view pattern, std::string_view text,
           std::vector<std::string>* captures = nullptr);
// Replaces {1}, {2}, ... by the captures ({n} beyond them becomes empty).
std::string substitute(std::string_view s, const std::vector<std::string>& captures);
}  // namespace glob

class PlaceholderManifest {
 public:
  // The current context's one (see engine/Context.h).
  static PlaceholderManifest& get();

  PlaceholderManifest();
  ~PlaceholderManifest();
  PlaceholderManifest(const PlaceholderManifest&) = delete;
  PlaceholderManifest& operator=(const PlaceholderManifest&) = delete;

  // Replaces the manifest; false (and the built-in defaults stay) when the text is not
  // a JSON object. Either way the manifest counts as loaded.
  bool loadFromText(std::string_view json);
  bool loadFromFile(const std::filesystem::path& file);
  // Reads "placeholders.json" through the file lookup on first use unless a manifest
  // was given explicitly.
  void ensureLoaded() const;

  PlaceholderSpec resolve(std::string_view pictureName) const;
  Size sizeFor(std::string_view pictureName) const { return resolve(pictureName).size; }
  // The "armatures" entry for a name, or nullptr (read by the armature placeholders).
  const nlohmann::json* armature(std::string_view name) const;
  const nlohmann::json& document() const;

 private:
  void applyRule(const nlohmann::json& rule, const std::vector<std::string>& caps,
                 PlaceholderSpec& spec) const;
  void applyMaterial(const std::string& word, PlaceholderSpec& spec) const;
  void applyDefaultsByName(std::string_view base, PlaceholderSpec& spec) const;

  std::unique_ptr<nlohmann::json> doc_;  // held by pointer so users need not parse JSON headers
  mutable bool loaded_ = false;
};

// Paints a spec. Pure: the same spec gives the same bytes.
namespace PlaceholderPainter {
Image paint(const PlaceholderSpec& spec);
// A colour made from a name's hash (icons, backdrops, default emitters).
Color4B hashedColor(std::string_view name, uint8_t saturation = 150, uint8_t value = 200);
}  // namespace PlaceholderPainter

// The built-in 6 x 8 ASCII bitmap font (printable ASCII; other bytes show as '?').
namespace BitmapFont {
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 8;
int textWidth(std::string_view text, int scale = 1);
// Draws with the cell's top-left corner at (x, y), y down, blending over the image.
void drawText(Image& img, int x, int y, std::string_view text, int scale, Color4B color);
// The text with a one-cell-pixel dark rim, for legibility on any ground.
void drawOutlinedText(Image& img, int x, int y, std::string_view text, int scale, Color4B color,
                      Color4B rim);
// The 5 x 7 glyph rows of a character (bit 4 = leftmost column).
const uint8_t* glyph(char c);
}  // namespace BitmapFont

// Small helpers shared by the painter and the drawing code.
Color4B parseColor(std::string_view hex, Color4B fallback = {255, 255, 255, 255});

}  // namespace engine
