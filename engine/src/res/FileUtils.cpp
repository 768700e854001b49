#include "engine/res/FileUtils.h"

#include "engine/Context.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool hasDotDot(const fs::path& p) {
  for (const auto& part : p)
    if (part == "..") return true;
  return false;
}
}  // namespace

FileUtils& FileUtils::get() { return Context::current("FileUtils").files(); }

void FileUtils::setResourceRoot(fs::path root) {
  root_ = std::move(root);
  memo_.clear();
}

void FileUtils::addSearchPath(std::string folder) {
  searchPaths_.push_back(std::move(folder));
  memo_.clear();
}

bool FileUtils::isSafeName(std::string_view name) {
  if (name.empty()) return false;
  fs::path p{std::string(name)};
  return !p.is_absolute() && !p.has_root_directory() && !hasDotDot(p);
}

std::optional<fs::path> FileUtils::fullPathFor(std::string_view name) const {
  auto hit = memo_.find(name);
  if (hit != memo_.end()) return hit->second;

  std::optional<fs::path> found;
  if (!isSafeName(name)) {
    if (!name.empty())
      Log::once(std::string("FileUtils.refused:") + std::string(name),
                "Refused the resource name \"" + std::string(name) +
                    "\": it must be a relative path inside the resource root.");
  } else {
    auto tryFolder = [&](std::string_view folder) -> bool {
      fs::path dir{std::string(folder)};
      // A folder that would leave the root is skipped for the same reason as a name.
      if (dir.is_absolute() || dir.has_root_directory() || hasDotDot(dir)) {
        Log::once("FileUtils.folder:" + std::string(folder),
                  "Ignored the search folder \"" + std::string(folder) +
                      "\": it must be a relative path inside the resource root.");
        return false;
      }
      fs::path candidate = root_ / dir / fs::path(std::string(name));
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) {
        found = candidate.lexically_normal();
        return true;
      }
      return false;
    };
    if (searchPaths_.empty()) {
      tryFolder("");
    } else {
      for (const auto& folder : searchPaths_)
        if (tryFolder(folder)) break;
    }
  }
  memo_.emplace(std::string(name), found);
  return found;
}

bool FileUtils::isFileExist(std::string_view name) const { return fullPathFor(name).has_value(); }

std::optional<std::string> FileUtils::readText(std::string_view name) const {
  auto path = fullPathFor(name);
  if (!path) return std::nullopt;
  std::FILE* f = std::fopen(path->c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return std::nullopt;
  return out;
}

}  // namespace engine
