#pragma once
// The desktop executable's command line. Parsing is separate from SDL so that the
// rules (what is accepted, what is refused) can be tested without a window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

struct DesktopOptions {
  bool help = false;
  bool version = false;
  bool offscreen = false;  // render without a display (CI); no "no display" refusal
  bool mute = false;
  std::optional<int64_t> frames;  // run this many frames, then exit 0
  std::optional<std::filesystem::path> screenshot;  // PNG written after the last frame
  std::optional<std::filesystem::path> saveDir;
  int aspectW = 0, aspectH = 0;  // 0: the default window aspect
  std::optional<uint64_t> seed;
};

struct ParsedOptions {
  DesktopOptions options;
  std::string error;  // empty when the command line was accepted
  bool ok() const { return error.empty(); }
};

// args excludes the program name. Accepts "--flag value" and "--flag=value".
ParsedOptions parseDesktopOptions(const std::vector<std::string>& args);

// The save folder of a run: --save-dir when given; for an --offscreen run without it a
// new temporary folder named after the application, removed again when this object
// goes, so that scripted and CI runs never read or write the player's save; otherwise
// empty (the player's folder). It must outlive the store that saves into it.
class RunSaveFolder {
 public:
  RunSaveFolder(const DesktopOptions& options, std::string_view applicationName);
  ~RunSaveFolder();
  RunSaveFolder(const RunSaveFolder&) = delete;
  RunSaveFolder& operator=(const RunSaveFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  bool isTemporary() const { return temporary_; }

 private:
  std::filesystem::path path_;
  bool temporary_ = false;
};

// The usage text, beginning with "usage: <program> ...".
std::string desktopUsage(const std::string& program);

// Fixed-width design height for a window aspect W:H at design width `width`.
int designHeightFor(int width, int aspectW, int aspectH);

}  // namespace engine::sdl
