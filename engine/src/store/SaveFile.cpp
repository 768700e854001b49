/*
 * Turns the store's entries into the text of a save file and back, and does the disk work around
 * that. On the way in, readWhole fetches the bytes and parse decides whether they are valid, newer
 * or unusable; on the way out, compose lays out the text and writeSafely swaps it in. Both
 * directions hash the output of compactDump, so changing that dump makes existing files fail their
 * checksum. The functions keep no state between calls: failures come back as errno values,
 * messages or a kind, and a lock lives in the descriptor handed to the caller.
 */
#include "store/SaveFile.h"

#include "engine/base/Hash.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace engine::savefile {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::string errText(int err) { return std::strerror(err); }

// The loader takes an entry that is neither boolean nor number as a string, so null, arrays and
// objects must be refused before it sees them.
bool isEntryKind(const json& v) {
  return v.is_boolean() || v.is_number() || v.is_string();
}

// A non-zero result from the hook stands for the errno of that step, and the callers then act as
// if the step itself had failed. An empty hook lets every step run.
int callHook(const Hook& hook, StoreStep step, const fs::path& p) {
  return hook ? hook(step, p) : 0;
}

// Writes all of text to fd; 0 or errno.
int writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the text; the next round goes on from the first byte not yet
    // taken.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Opens path as a new file of its own; fd or -1 with errno set. Whatever is there
// (a leftover of a crash, or a link planted in the folder) is removed first rather
// than written through: a link would carry the save into any file it names.
int createFresh(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  // O_EXCL makes the open fail if something reappears under this name after the unlink, so an
  // existing file is never reused.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Creates path with text and syncs it; 0 or errno. Leaves no fd open.
int writeSynced(const fs::path& path, const std::string& text) {
  int fd = createFresh(path);
  if (fd < 0) return errno;
  int err = writeAll(fd, text);
  if (!err && ::fsync(fd) != 0) err = errno;
  // The descriptor is closed on every path, but an error from close counts only when nothing
  // failed before it, so the first cause is the one returned.
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

bool pathExists(const fs::path& p) {
  struct stat st;
  // lstat looks at the name itself, so a link whose target is gone still counts as existing.
  return ::lstat(p.c_str(), &st) == 0;
}
}  // namespace

uint64_t fnv1a64(std::string_view bytes) { return fnv1a(bytes); }

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* e = p + bytes.size();
  while (p < e) {
    unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;       // overlong
      if (c == 0xED) hi = 0x9F;       // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;       // overlong
      if (c == 0xF4) hi = 0x8F;       // past U+10FFFF
    } else {
      return false;
    }
    // A sequence cut off by the end is refused before its bytes are read: E2 82 at the end has
    // more = 2 and two bytes left, and needs three.
    if (e - p <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

// Gives the deepest level of brackets, or limit + 1 as soon as the limit is passed. Brackets
// inside strings don't count, so {"a":["[["]} has depth 2. Whether the brackets match is left to
// the parser.
int nestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closing brackets must not push the depth below zero, or the levels opened after them
      // would be undercounted.
      --depth;
    }
  }
  return deepest;
}

std::string compactDump(const json& j) {
  // One line without indent, with UTF-8 kept as it is. Invalid bytes in a string become U+FFFD
  // instead of throwing, so the checksum made when saving equals the one made from the text read
  // back.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string checksumOf(const json& entries) {
  char buf[32];
  // The hash is padded to 16 hex digits, so 0x1f ends in 000000000000001f. Prefix, digits and
  // terminator take 25 of the 32 bytes.
  std::snprintf(buf, sizeof buf, "fnv1a64:%016llx",
                static_cast<unsigned long long>(fnv1a64(compactDump(entries))));
  return buf;
}

Parsed parse(std::string_view text, std::string_view formatName) {
  Parsed out;
  // The parser and the dump of what it read both recurse once per level: a deep
  // enough file would exhaust the stack before any other test could refuse it.
  if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
    out.kind = Parsed::Kind::Invalid;
    out.reason = "nested too deeply";
    return out;
  }
  json doc;
  try {
    // With exceptions turned off a syntax error gives a discarded value; the catch brings anything
    // still thrown, such as a failed allocation, to the same result.
    doc = json::parse(text.begin(), text.end(), nullptr, false);
  } catch (const std::exception&) {
    doc = json(json::value_t::discarded);
  }
  auto invalid = [&](std::string why) {
    out.kind = Parsed::Kind::Invalid;
    out.reason = std::move(why);
    return out;
  };
  if (doc.is_discarded()) return invalid("not valid JSON");
  if (!doc.is_object()) return invalid("not a JSON object");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != formatName)
    return invalid("unknown format");
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer()) return invalid("no version");
  // Parsed non-negative numbers come back unsigned; anything past int64 is "newer" too.
  const bool huge = version->is_number_unsigned() &&
                    version->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
  const int64_t v = huge ? std::numeric_limits<int64_t>::max() : version->get<int64_t>();
  // Tested before entries and checksum, since a newer layout may differ in both. The store leaves
  // a Newer file in place, while an Invalid one may be moved aside.
  if (v > KeyValueStore::kVersion) {
    out.kind = Parsed::Kind::Newer;
    out.reason = "written by a newer version (" + version->dump() + "; this build reads up to " +
                 std::to_string(KeyValueStore::kVersion) + ")";
    return out;
  }
  if (v < 1) return invalid("bad version");
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) return invalid("no entries");
  for (auto it = entries->begin(); it != entries->end(); ++it)
    if (!isEntryKind(it.value())) return invalid("entry \"" + it.key() + "\" has an unsupported kind");
  auto checksum = doc.find("checksum");
  if (checksum == doc.end() || !checksum->is_string()) return invalid("no checksum");
  // The hash is made from the parsed entries, not from the raw text, so spacing doesn't matter.
  // Only the entries are covered, not the version or the unknown members.
  if (checksum->get<std::string>() != checksumOf(*entries)) return invalid("checksum mismatch");
  out.kind = Parsed::Kind::Valid;
  // The document is handed over only when valid; the other kinds carry just a reason.
  out.doc = std::move(doc);
  return out;
}

std::string compose(const json& entries, const std::map<std::string, std::string>& extras,
                    std::string_view formatName) {
  // Written by hand rather than pretty-printed whole: an unknown member nested deep
  // would grow by its depth times the indent on every line, and so by far past what
  // the loader reads back.
  auto text = [](const json& j) { return compactDump(j); };
  std::string out = "{\n  \"format\": " + text(std::string(formatName)) +
                    ",\n  \"version\": " + text(KeyValueStore::kVersion) + ",\n  \"entries\": {";
  bool first = true;
  // A json object iterates in key order, the order of its compact dump and so of the checksum.
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += text(it.key()) + ": " + text(it.value());
  }
  out += first ? "}" : "\n  }";
  // Each member is already a compact JSON dump and goes in unquoted. The store leaves the four
  // names written here out of extras, so none appears twice.
  for (const auto& [key, member] : extras) out += ",\n  " + text(key) + ": " + member;
  out += ",\n  \"checksum\": " + text(checksumOf(entries)) + "\n}\n";
  return out;
}

// Returns 0 or an errno, and out is complete only on 0. The store takes ENOENT and ENOTDIR as "no
// save" and leaves the file alone on other errors.
int readWhole(const fs::path& path, std::string& out, const Hook& hook) {
  out.clear();
  if (int e = callHook(hook, StoreStep::Read, path)) return e;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  // A folder can be opened read-only without an error, so it has to be recognised by its mode.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // Checked after each block, so out passes the limit by at most one buffer. A file of exactly
    // the limit is accepted, as it is when saving.
    if (out.size() > kMaxFileBytes) {
      ::close(fd);
      return EFBIG;
    }
  }
  ::close(fd);
  return 0;
}

// Returns an empty string on success. The new text is complete and synced under ".new" before the
// target is touched, so a crash leaves either the old save or the new one under the real name.
std::string writeSafely(const fs::path& dir, const std::string& name, const std::string& text,
                        const Hook& hook) {
  const fs::path target = dir / name;
  const fs::path fresh = dir / (name + ".new");
  const fs::path backup = dir / (name + ".bak");
  auto fail = [&](const char* what, int err) {
    return "Could not save " + target.string() + ": " + what + " failed (" + errText(err) + ").";
  };

  if (int e = callHook(hook, StoreStep::CreateFolder, dir)) return fail("making the folder", e);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("making the folder", ec.value());

  if (int e = callHook(hook, StoreStep::WriteNew, fresh)) return fail("writing the new file", e);
  int fd = createFresh(fresh);
  if (fd < 0) return fail("writing the new file", errno);
  int err = writeAll(fd, text);
  if (!err) err = callHook(hook, StoreStep::SyncNew, fresh);
  // Must come before the rename, or a crash could leave the real name on a file whose data never
  // reached the disk.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  auto dropFresh = [&] { ::unlink(fresh.c_str()); };
  if (err) {
    dropFresh();
    return fail("writing the new file", err);
  }

  if (pathExists(target)) {
    if (int e = callHook(hook, StoreStep::Backup, backup)) {
      dropFresh();
      return fail("keeping the backup", e);
    }
    // link refuses an existing name, so the old backup has to go first. The target still holds the
    // last save meanwhile.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
      int e = errno;
      dropFresh();
      return fail("keeping the backup", e);
    }
    int linkErr = callHook(hook, StoreStep::LinkBackup, backup);
    // The link gives the current file a second name; the later rename replaces only the first, so
    // the backup keeps the old contents. A hook error here selects the copy below rather than
    // ending the save.
    if (linkErr || ::link(target.c_str(), backup.c_str()) != 0) {
      // No hard links here (some file systems): copy through a temporary file.
      std::string old;
      int e = readWhole(target, old, nullptr);
      const fs::path tmp = dir / (name + ".bak.tmp");
      if (!e) e = writeSynced(tmp, old);
      if (!e && ::rename(tmp.c_str(), backup.c_str()) != 0) e = errno;
      if (e) {
        ::unlink(tmp.c_str());
        dropFresh();
        return fail("keeping the backup", e);
      }
    }
  }

  if (int e = callHook(hook, StoreStep::Rename, target)) {
    dropFresh();
    return fail("replacing the file", e);
  }
  if (::rename(fresh.c_str(), target.c_str()) != 0) {
    int e = errno;
    dropFresh();
    return fail("replacing the file", e);
  }

  // The rename is durable only once the folder itself is synced.
  int e = callHook(hook, StoreStep::SyncFolder, dir);
  if (!e) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
      e = errno;
    } else {
      // EINVAL and ENOTSUP mean that this file system can't sync a folder, which isn't counted as
      // a failed save.
      if (::fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP) e = errno;
      ::close(dfd);
    }
  }
  // The new file is already in place here. The message still keeps the store dirty, so a later
  // flush writes again.
  if (e) return fail("syncing the folder", e);
  return {};
}

// On success the caller owns fd and holds the lock until it is closed; on failure fd is -1. The
// lock belongs to this one open, so a second open of the folder conflicts even within the same
// process.
int lockFolder(const fs::path& dir, int& fd) {
  fd = -1;
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  while (::flock(dfd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // The store compares only with EWOULDBLOCK to detect another instance, so EAGAIN is mapped to
    // it.
    int e = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(dfd);
    return e;
  }
  fd = dfd;
  return 0;
}

fs::path moveAside(const fs::path& path, std::chrono::system_clock::time_point now, std::string& err) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::string base = path.string() + ".corrupt-" + stamp;
  for (int n = 0; n < 100000; ++n) {
    fs::path candidate = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // rename would silently replace an earlier file set aside in the same second, so taken names
    // are skipped and "-1", "-2" and so on are tried.
    if (pathExists(candidate)) continue;
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      err = errText(errno);
      return {};
    }
    return candidate;
  }
  err = "no free name to set it aside";
  return {};
}

}  // namespace engine::savefile
