#pragma once
// Resource file lookup: every resource is named by a bare file name or a short
// relative path, and found through one ordered list of search folders under a
// resource root. The first folder that holds the name as a regular file wins.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
 public:
  // The current context's one (see engine/Context.h).
  static FileUtils& get();

  // The folder every search folder is relative to. Changing it forgets the memo.
  void setResourceRoot(std::filesystem::path root);
  const std::filesystem::path& resourceRoot() const { return root_; }

  // Appended in order; "" or "." is the root itself. With no folder at all the
  // root itself is searched. Adding a folder forgets the memo.
  void addSearchPath(std::string folder);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // The path of the first root/folder/name that is a regular file, or nothing.
  // A name that is absolute, has a ".." part or holds a NUL byte is refused (logged
  // once per name), never resolved: names come from data tables and must stay inside
  // the root. So is a name whose file, links followed, lies outside the folder it was
  // found in (that folder's own links followed too).
  std::optional<std::filesystem::path> fullPathFor(std::string_view name) const;
  bool isFileExist(std::string_view name) const;
  // The whole file as bytes (binary files work too), or nothing.
  std::optional<std::string> readText(std::string_view name) const;

  // Kept so boot code can switch notices off; this platform never pops anything up.
  void setPopupNotify(bool on) { popupNotify_ = on; }
  bool isPopupNotify() const { return popupNotify_; }

  // True for a non-empty relative name without any ".." component or NUL byte.
  static bool isSafeName(std::string_view name);

 private:
  std::filesystem::path root_;
  std::vector<std::string> searchPaths_;
  bool popupNotify_ = true;
  // Positive and negative results per name. The folders are fixed after boot,
  // so the memo never goes stale in play.
  mutable std::map<std::string, std::optional<std::filesystem::path>, std::less<>> memo_;
};

}  // namespace engine
