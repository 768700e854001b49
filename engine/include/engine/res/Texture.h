#pragma once
// A picture in memory. Its size is known at once; a placeholder paints its pixels only
// when they are first asked for (first draw or snapshot), so headless runs pay for sizes
// only. Textures are shared: a sprite keeps its own pointer, so dropping a cache entry
// never takes a picture away from what shows it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/ImageDecoder.h"
#include "engine/base/Types.h"
#include "engine/res/Placeholder.h"

namespace engine {

class Texture {
 public:
  enum class Kind {
    Picture,      // decoded from a file
    Placeholder,  // no file: painted from the manifest
    Unsupported,  // a file exists but no decoder is installed: painted like a placeholder
    Broken,       // a file exists but could not be decoded: red cross
    Dynamic       // pixels written by the program (render textures)
  };

  static Ptr<Texture> fromImage(std::string name, Image image);
  static Ptr<Texture> placeholder(PlaceholderSpec spec, Kind kind = Kind::Placeholder);
  static Ptr<Texture> dynamic(std::string name, int width, int height);

  Size size() const { return size_; }
  int pixelsWide() const { return static_cast<int>(size_.width); }
  int pixelsHigh() const { return static_cast<int>(size_.height); }
  Kind kind() const { return kind_; }
  bool isPlaceholder() const {
    return kind_ == Kind::Placeholder || kind_ == Kind::Unsupported || kind_ == Kind::Broken;
  }
  const std::string& name() const { return name_; }
  // The painter's description; nullptr for decoded and dynamic pictures.
  const PlaceholderSpec* placeholderSpec() const { return spec_ ? &*spec_ : nullptr; }

  // The pixels, painted on first use.
  const Image& image() const;
  bool isPainted() const { return painted_; }
  // Lets a placeholder's pixels go once a back end holds its own copy; they are painted
  // again, the same, if asked for. Other pictures keep theirs.
  void releasePaintedPixels() const;
  // Writable pixels of a dynamic texture; marks it changed.
  Image& editImage();
  // Bumps the revision so back ends re-upload their copy.
  void markChanged() { ++revision_; }
  uint64_t revision() const { return revision_; }
  // Unique per texture object in the process.
  uint64_t id() const { return id_; }

  // A slot for a back end's own copy of the pixels (a GPU texture); the back end
  // compares its recorded revision with revision() to know when to upload again.
  struct DeviceData {
    virtual ~DeviceData() = default;
    uint64_t revision = 0;
  };
  mutable std::shared_ptr<DeviceData> deviceData;

 private:
  Texture() = default;
  std::string name_;
  Size size_;
  Kind kind_ = Kind::Picture;
  std::optional<PlaceholderSpec> spec_;
  mutable Image image_;
  mutable bool painted_ = false;
  uint64_t revision_ = 1;
  uint64_t id_ = 0;
};

}  // namespace engine
