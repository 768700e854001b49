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

bool hasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// The text before any NUL byte, with a mark where it stood, for the console.
std::string shown(std::string_view s) {
  auto at = s.find('\0');
  return at == std::string_view::npos ? std::string(s) : std::string(s.substr(0, at)) + "\\0...";
}

// True when the fully resolved path lies inside the fully resolved folder.
bool staysInside(const fs::path& resolved, const fs::path& folder) {
  auto f = folder.begin(), r = resolved.begin();
  for (; f != folder.end(); ++f, ++r)
    if (r == resolved.end() || *r != *f) return false;
  return true;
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
  if (name.empty() || hasNul(name)) return false;
  fs::path p{std::string(name)};
  return !p.is_absolute() && !p.has_root_directory() && !hasDotDot(p);
}

std::optional<fs::path> FileUtils::fullPathFor(std::string_view name) const {
  auto hit = memo_.find(name);
  if (hit != memo_.end()) return hit->second;

  std::optional<fs::path> found;
  if (hasNul(name)) {
    // The system would read the name only up to that byte: another file than the one named.
    Log::once(std::string("FileUtils.nul:") + std::string(name),
              "Refused the resource name \"" + shown(name) + "\": it holds a NUL byte.");
  } else if (!isSafeName(name)) {
    if (!name.empty())
      Log::once(std::string("FileUtils.refused:") + std::string(name),
                "Refused the resource name \"" + std::string(name) +
                    "\": it must be a relative path inside the resource root.");
  } else {
    auto tryFolder = [&](std::string_view folder) -> bool {
      fs::path dir{std::string(folder)};
      // A folder that would leave the root is skipped for the same reason as a name.
      if (dir.is_absolute() || dir.has_root_directory() || hasDotDot(dir) || hasNul(folder)) {
        Log::once("FileUtils.folder:" + std::string(folder),
                  "Ignored the search folder \"" + shown(folder) +
                      "\": it must be a relative path inside the resource root.");
        return false;
      }
      fs::path candidate = root_ / dir / fs::path(std::string(name));
      std::error_code ec;
      if (!fs::is_regular_file(candidate, ec)) return false;
      // A link in the folder may point anywhere; what it resolves to must stay inside
      // the folder, itself resolved (an installed tree may link its folders).
      fs::path real = fs::canonical(candidate, ec);
      fs::path base = ec ? fs::path() : fs::canonical(root_ / dir, ec);
      if (ec || !staysInside(real, base)) {
        Log::once(std::string("FileUtils.outside:") + std::string(name),
                  "Refused the resource name \"" + std::string(name) +
                      "\": it leads out of the folder it was found in.");
        return true;
      }
      found = candidate.lexically_normal();
      return true;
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
