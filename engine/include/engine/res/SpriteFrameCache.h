#pragma once
// Named frames from sheets. A sheet requested as "X.plist" is read from our own JSON
// alias "X.sheet.json" found through the search folders:
//   {"texture": "X.png", "frames": {"X_1.png": {"rect": [x, y, w, h]}, ...}}
// (rectangles in pixels from the picture's top-left corner). A missing sheet adds no
// frames; a frame that no sheet gave falls back to the picture of that name, which is
// a labelled placeholder when there is no file, so animations still visibly step.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/res/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
 public:
  // The current context's one (see engine/Context.h).
  static SpriteFrameCache& get();

  // Loads the frames of a sheet; picture overrides the sheet's own "texture" entry.
  // Returns the number of frames added.
  size_t addSpriteFramesWithFile(std::string_view sheet, std::string_view picture = {});
  // Frames described by a JSON text (the sheet format above).
  size_t addSpriteFramesWithJson(std::string_view json, std::string_view picture, std::string sheetKey);
  void addSpriteFrame(Ptr<SpriteFrame> frame, std::string name);

  // Never null: the sheet's frame, else the picture of that name.
  Ptr<SpriteFrame> getSpriteFrame(std::string_view frame);
  bool hasFrame(std::string_view frame) const;
  void removeSpriteFramesFromFile(std::string_view sheet);
  void removeSpriteFrameByName(std::string_view frame);
  void removeSpriteFrames();
  size_t frameCount() const { return frames_.size(); }

  // The alias file read for a requested sheet name ("a/b.plist" -> "a/b.sheet.json").
  static std::string sheetAlias(std::string_view sheet);

 private:
  struct Entry {
    Ptr<SpriteFrame> frame;
    std::string sheet;
  };
  std::map<std::string, Entry, std::less<>> frames_;
};

}  // namespace engine
