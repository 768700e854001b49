/*
 * Keeps sprite frames by name, filled from JSON sheets or one at a time, and falls back to a whole
 * picture when a name is not held. Loading a file looks for the sheet's JSON twin and hands its
 * text to the JSON loader, which gets the picture from the texture cache and stores the frames
 * together with the sheet's key. That key later lets one sheet's frames be removed as a group.
 */
#include "engine/res/SpriteFrameCache.h"

#include "engine/Context.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"

namespace engine {
namespace {
std::string withoutExtension(std::string_view s) {
  size_t slash = s.find_last_of('/');
  size_t dot = s.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" is returned whole while "a/b.png"
  // becomes "a/b".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(s);
  return std::string(s.substr(0, dot));
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::get() { return Context::current("SpriteFrameCache").spriteFrames(); }

// Maps a sheet of another format to the JSON file beside it: "ui/hero.plist" becomes
// "ui/hero.sheet.json".
std::string SpriteFrameCache::sheetAlias(std::string_view sheet) {
  if (endsWith(sheet, ".sheet.json")) return std::string(sheet);
  return withoutExtension(sheet) + ".sheet.json";
}

size_t SpriteFrameCache::addSpriteFramesWithFile(std::string_view sheet, std::string_view picture) {
  std::string alias = sheetAlias(sheet);
  auto text = FileUtils::get().readText(alias);
  if (!text) {
    if (alias != sheet && FileUtils::get().isFileExist(sheet))
      Log::once("sheet-unsupported:" + std::string(sheet),
                "sheet \"" + std::string(sheet) + "\": unsupported format (no " + alias + "); frames fall back to pictures");
    else
      Log::once("sheet-missing:" + std::string(sheet),
                "missing sheet \"" + std::string(sheet) + "\": frames fall back to pictures");
    return 0;
  }
  return addSpriteFramesWithJson(*text, picture, std::string(sheet));
}

size_t SpriteFrameCache::addSpriteFramesWithJson(std::string_view text, std::string_view picture,
                                                 std::string sheetKey) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::once("sheet-bad:" + sheetKey, "sheet \"" + sheetKey + "\" is not valid JSON; no frames added");
    return 0;
  }
  std::string pic(picture);
  // The caller's picture wins over the sheet's own "texture" entry; the sheet's name with .png is
  // the last resort.
  if (pic.empty()) pic = j.value("texture", "");
  if (pic.empty()) pic = withoutExtension(sheetKey) + ".png";
  Ptr<Texture> tex = TextureCache::get().addImage(pic);
  size_t added = 0;
  auto frames = j.find("frames");
  if (frames == j.end() || !frames->is_object()) return 0;
  if (tex->isPlaceholder())
    Log::once("sheet-picture-missing:" + sheetKey,
              "sheet \"" + sheetKey + "\": its picture " + pic + " is missing; each frame is drawn on its own");
  for (auto it = frames->begin(); it != frames->end(); ++it) {
    const auto& r = it.value().is_object() ? it.value().value("rect", nlohmann::json()) : nlohmann::json();
    bool hasRect = r.is_array() && r.size() == 4 && r[0].is_number() && r[1].is_number() && r[2].is_number() &&
                   r[3].is_number();
    // A frame without four numeric rect values takes the whole picture.
    Rect rect(Vec2(0, 0), tex->size());
    if (hasRect) rect = Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
    Ptr<SpriteFrame> frame;
    if (tex->isPlaceholder()) {
      // Cutting the sheet's rectangles out of a stand-in of another size would leave
      // empty or clipped frames: each frame gets a stand-in of its own name at the
      // size the sheet gives it, so it keeps its size and the animation visibly steps.
      PlaceholderSpec spec = PlaceholderManifest::get().resolve(it.key());
      if (hasRect && rect.size.width > 0 && rect.size.height > 0) spec.size = rect.size;
      Ptr<Texture> own = Texture::placeholder(std::move(spec));
      frame = SpriteFrame::create(own, Rect(Vec2(0, 0), own->size()), it.key());
    } else {
      frame = SpriteFrame::create(tex, rect, it.key());
    }
    // A name already held is replaced and now belongs to this sheet, so removing the earlier sheet
    // leaves it in place.
    frames_[it.key()] = Entry{std::move(frame), sheetKey};
    ++added;
  }
  return added;
}

void SpriteFrameCache::addSpriteFrame(Ptr<SpriteFrame> frame, std::string name) {
  if (!frame) return;
  // The empty sheet key keeps frames added by hand out of the removal of a named sheet.
  frames_[std::move(name)] = Entry{std::move(frame), std::string()};
}

Ptr<SpriteFrame> SpriteFrameCache::getSpriteFrame(std::string_view name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second.frame;
  // The fallback frame is not stored, so hasFrame still answers false and the next request builds
  // another one.
  return SpriteFrame::fromPicture(name);
}

bool SpriteFrameCache::hasFrame(std::string_view name) const { return frames_.find(name) != frames_.end(); }

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view sheet) {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // The match is on the sheet name as the caller gave it when loading, not on its JSON alias.
    if (it->second.sheet == sheet) it = frames_.erase(it);
    else ++it;
  }
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() { frames_.clear(); }

}  // namespace engine
