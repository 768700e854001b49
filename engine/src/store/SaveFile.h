#pragma once
// The save document and the POSIX steps that read and write it safely.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace engine::savefile {

// Deepest nesting of arrays and objects a save may hold, the document itself being 1.
// The store's own members need 2; the rest is room for members of later builds.
constexpr int kMaxDepth = 64;
// The largest save file read; a written text past it is refused before it is written.
constexpr size_t kMaxFileBytes = 64u << 20;

uint64_t fnv1a64(std::string_view bytes);
// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF): the only texts that are written as they are.
bool isValidUtf8(std::string_view bytes);
// The deepest nesting of [ and { in a JSON text, brackets inside strings not counted.
// Stops counting once past limit.
int nestingDepth(std::string_view text, int limit);
// Compact, key-sorted dump; bad UTF-8 becomes U+FFFD rather than throwing.
std::string compactDump(const nlohmann::json& j);
// "fnv1a64:" and 16 lowercase hex digits over the compact dump of entries.
std::string checksumOf(const nlohmann::json& entries);

struct Parsed {
  enum class Kind { Valid, Invalid, Newer };
  Kind kind = Kind::Invalid;
  std::string reason;  // for Invalid and Newer
  nlohmann::json doc;  // for Valid
};
// formatName: the "format" member a document must have.
Parsed parse(std::string_view text, std::string_view formatName);

// The whole document text, members in a fixed order, entries sorted one per line,
// unknown members on one line each, as compact as they were read.
std::string compose(const nlohmann::json& entries, const std::map<std::string, std::string>& extras,
                    std::string_view formatName);

using Hook = std::function<int(StoreStep, const std::filesystem::path&)>;

// 0 and the bytes, or the errno of the failure (ENOENT: no such file).
int readWhole(const std::filesystem::path& path, std::string& out, const Hook& hook);

// Writes text as dir/name by way of name.new, keeping the old file as name.bak.
// Returns "" on success, else a sentence naming the path, the step and the reason.
std::string writeSafely(const std::filesystem::path& dir, const std::string& name,
                        const std::string& text, const Hook& hook);

// Takes an exclusive, non-blocking flock on the folder itself and gives its fd, held
// for as long as the store lives. 0, EWOULDBLOCK (another process or store holds it),
// or the errno that kept the lock from being taken (ENOENT: no folder yet).
int lockFolder(const std::filesystem::path& dir, int& fd);

// Renames path to path.corrupt-<UTC stamp>[-N], never over an existing file.
// Returns the new path, or an empty path with err set.
std::filesystem::path moveAside(const std::filesystem::path& path,
                                std::chrono::system_clock::time_point now, std::string& err);

}  // namespace engine::savefile
