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

uint64_t fnv1a64(std::string_view bytes);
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

// The whole document text, members in a fixed order, entries sorted.
std::string compose(const nlohmann::json& entries, const std::map<std::string, std::string>& extras,
                    std::string_view formatName);

using Hook = std::function<int(StoreStep, const std::filesystem::path&)>;

// 0 and the bytes, or the errno of the failure (ENOENT: no such file).
int readWhole(const std::filesystem::path& path, std::string& out, const Hook& hook);

// Writes text as dir/name by way of name.new, keeping the old file as name.bak.
// Returns "" on success, else a sentence naming the path, the step and the reason.
std::string writeSafely(const std::filesystem::path& dir, const std::string& name,
                        const std::string& text, const Hook& hook);

// Renames path to path.corrupt-<UTC stamp>[-N], never over an existing file.
// Returns the new path, or an empty path with err set.
std::filesystem::path moveAside(const std::filesystem::path& path,
                                std::chrono::system_clock::time_point now, std::string& err);

}  // namespace engine::savefile
