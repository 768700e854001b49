#include "engine/store/KeyValueStore.h"

#include "engine/Context.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/base/Log.h"
#include "store/SaveFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int clampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::optional<int> doubleToInt(double d) {
  if (std::isnan(d)) return std::nullopt;
  d = std::trunc(d);
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

// A text counts as a number only when all of it is one (no spaces, no "inf"/"nan").
// Locale-independent on purpose: the save file must read the same everywhere.
std::optional<std::variant<int64_t, double>> parseNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const char* b = s.data();
  const char* e = b + s.size();
  int64_t i = 0;
  auto ri = std::from_chars(b, e, i);
  if (ri.ec == std::errc() && ri.ptr == e) return std::variant<int64_t, double>(i);
  double d = 0;
  auto rd = std::from_chars(b, e, d);
  if (rd.ec == std::errc() && rd.ptr == e && std::isfinite(d)) return std::variant<int64_t, double>(d);
  return std::nullopt;
}

std::string doubleText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  return json(d).dump();  // shortest text that reads back the same, as in the file
}

}  // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

// --- instances ---------------------------------------------------------------

KeyValueStore& KeyValueStore::get() { return Context::current("KeyValueStore").store(); }

KeyValueStore& KeyValueStore::useMemory() {
  return Context::current("KeyValueStore").setStore(makeMemory());
}

KeyValueStore& KeyValueStore::openFile(fs::path dir, KeyValueStoreOptions options) {
  Context& context = Context::current("KeyValueStore");
  if (dir.empty()) dir = defaultSaveFolder();
  if (dir.empty()) {
    Log::warn("no save folder: progress is kept in memory only");
    return context.setStore(makeMemory());
  }
  // The store being replaced lets go of its folder first: were it the same folder, its
  // lock would make the new store a second instance that never saves.
  context.setStore(makeMemory());
  return context.setStore(makeFile(std::move(dir), std::move(options)));
}

fs::path KeyValueStore::defaultSaveFolder() {
  Context* context = Context::currentIfAny();
  std::string name = context ? context->settings().applicationName : std::string();
  if (name.empty()) {
    Log::error("no application name was given to the engine: there is no default save folder");
    return {};
  }
  return defaultSaveFolder(name);
}

fs::path KeyValueStore::defaultSaveFolder(std::string_view applicationName) {
  const fs::path app{std::string(applicationName)};
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base-directory convention says.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / app;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  fs::path base = home && *home ? fs::path(home) : fs::path(".");
  return base / ".local" / "share" / app;
}

std::unique_ptr<KeyValueStore> KeyValueStore::makeMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::makeFile(fs::path dir, KeyValueStoreOptions options) {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore());
  s->fileBacked_ = true;
  s->dir_ = std::move(dir);
  s->options_ = std::move(options);
  if (s->options_.format.empty()) {
    if (Context* context = Context::currentIfAny()) s->options_.format = context->settings().saveFormat;
  }
  s->load();
  return s;
}

// --- values ------------------------------------------------------------------

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void KeyValueStore::put(std::string_view key, Value v) {
  if (!savefile::isValidUtf8(key)) {
    // The file holds keys as UTF-8 text: such a key would be written as another one,
    // and its entries would no longer match their checksum.
    std::string shown = savefile::compactDump(json(std::string(key)));
    Log::once("KeyValueStore.badkey:" + std::string(key),
              "The key " + shown + " is not valid UTF-8; its value is not kept.");
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  dirty_ = true;
}

int KeyValueStore::getInt(std::string_view key, int def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto b = std::get_if<bool>(v)) return *b ? 1 : 0;
  if (auto i = std::get_if<int64_t>(v)) return clampToInt(*i);
  if (auto d = std::get_if<double>(v)) return doubleToInt(*d).value_or(def);
  auto n = parseNumber(std::get<std::string>(*v));
  if (!n) return def;
  if (auto i = std::get_if<int64_t>(&*n)) return clampToInt(*i);
  return doubleToInt(std::get<double>(*n)).value_or(def);
}

bool KeyValueStore::getBool(std::string_view key, bool def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto b = std::get_if<bool>(v)) return *b;
  if (auto i = std::get_if<int64_t>(v)) return *i != 0;
  if (auto d = std::get_if<double>(v)) return std::isnan(*d) ? def : *d != 0;
  const std::string& s = std::get<std::string>(*v);
  if (s == "true") return true;
  if (s == "false") return false;
  auto n = parseNumber(s);
  if (!n) return def;
  if (auto i = std::get_if<int64_t>(&*n)) return *i != 0;
  return std::get<double>(*n) != 0;
}

double KeyValueStore::getDouble(std::string_view key, double def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  if (auto i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(v)) return *d;
  auto n = parseNumber(std::get<std::string>(*v));
  if (!n) return def;
  if (auto i = std::get_if<int64_t>(&*n)) return static_cast<double>(*i);
  return std::get<double>(*n);
}

std::string KeyValueStore::getString(std::string_view key, std::string def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto b = std::get_if<bool>(v)) return *b ? "true" : "false";
  if (auto i = std::get_if<int64_t>(v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(v)) return doubleText(*d);
  return std::get<std::string>(*v);
}

void KeyValueStore::setInt(std::string_view key, int value) { put(key, int64_t{value}); }
void KeyValueStore::setBool(std::string_view key, bool value) { put(key, value); }
void KeyValueStore::setDouble(std::string_view key, double value) {
  if (!std::isfinite(value) && savefile::isValidUtf8(key))
    Log::once("KeyValueStore.nonfinite:" + std::string(key),
              "The value of \"" + std::string(key) + "\" is not a finite number; it is not saved.");
  put(key, value);
}
void KeyValueStore::setString(std::string_view key, std::string value) { put(key, std::move(value)); }

bool KeyValueStore::contains(std::string_view key) const { return find(key) != nullptr; }

void KeyValueStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

// --- the save file -----------------------------------------------------------

namespace {
// Takes the entries and unknown members of a valid document.
void adopt(const json& doc, std::map<std::string, KeyValueStore::Value, std::less<>>& values,
           std::map<std::string, std::string>& extras) {
  values.clear();
  extras.clear();
  for (auto it = doc.at("entries").begin(); it != doc.at("entries").end(); ++it) {
    const json& v = it.value();
    KeyValueStore::Value out;
    if (v.is_boolean())
      out = v.get<bool>();
    else if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      out = v.get<double>();
    else if (v.is_number_integer())
      out = v.get<int64_t>();
    else if (v.is_number_float())
      out = v.get<double>();
    else
      out = v.get<std::string>();
    values.emplace(it.key(), std::move(out));
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    if (k == "format" || k == "version" || k == "entries" || k == "checksum") continue;
    extras.emplace(k, savefile::compactDump(it.value()));
  }
}
}  // namespace

void KeyValueStore::load() {
  const fs::path path = savePath();
  const fs::path bak = dir_ / (std::string(kFileName) + ".bak");
  const auto& hook = options_.failureHook;
  values_.clear();
  extras_.clear();
  report_ = {};
  dirty_ = true;
  // Taken before reading: what this store reads is then what no other one writes. A
  // store that writes nothing anyway makes no folder for it.
  if (options_.format.empty())
    takeFolderLock();
  else
    lockMakingFolder();

  // Tries the backup; true when it was valid and is now in use.
  auto tryBackup = [&]() {
    std::string text;
    if (savefile::readWhole(bak, text, hook) != 0) return false;
    auto parsed = savefile::parse(text, options_.format);
    if (parsed.kind != savefile::Parsed::Kind::Valid) return false;
    adopt(parsed.doc, values_, extras_);
    return true;
  };
  auto keepInPlace = [&](const std::string& why) {
    keptInPlace_ = true;
    report_.outcome = StoreLoadReport::Outcome::KeptInPlace;
    report_.reason = why;
    Log::error("Save file " + path.string() + " could not be read (" + why +
               "); it was left as it is and nothing will be saved this session.");
  };
  if (options_.format.empty()) {
    // Without a format name no file can be recognised as ours, nor written as one.
    keepInPlace("no save-format name was given to the engine");
    return;
  }

  std::string text;
  // ENOTDIR: some part of the folder path is a plain file, so there is no save either.
  auto absent = [](int e) { return e == ENOENT || e == ENOTDIR; };
  int err = savefile::readWhole(path, text, hook);
  if (absent(err)) {
    std::string probe;
    if (absent(savefile::readWhole(bak, probe, hook))) {
      report_.outcome = StoreLoadReport::Outcome::FirstRun;
      return;
    }
    if (tryBackup()) {
      report_.outcome = StoreLoadReport::Outcome::RestoredBackup;
      report_.reason = "missing";
      Log::warn("Save file " + path.string() + " is missing. Restored the previous save (" +
                bak.string() + "); at most the last change is lost.");
    } else {
      report_.outcome = StoreLoadReport::Outcome::Defaults;
      report_.reason = "missing";
      Log::warn("Save file " + path.string() + " is missing and its backup " + bak.string() +
                " could not be read. Starting with default settings and no progress.");
    }
    return;
  }
  if (err != 0) {
    // Most often EACCES. Whatever it is, a file we could not read is never clobbered.
    keepInPlace(std::strerror(err));
    return;
  }

  auto parsed = savefile::parse(text, options_.format);
  if (parsed.kind == savefile::Parsed::Kind::Valid) {
    adopt(parsed.doc, values_, extras_);
    report_.outcome = StoreLoadReport::Outcome::Loaded;
    dirty_ = false;
    return;
  }
  if (parsed.kind == savefile::Parsed::Kind::Newer) {
    keepInPlace(parsed.reason);
    return;
  }

  report_.reason = parsed.reason;
  if (report_.folderInUse) {
    // The other instance owns the folder: its files are neither moved nor written.
    std::string line = "Save file " + path.string() + " could not be read (" + parsed.reason + ").";
    if (tryBackup()) {
      report_.outcome = StoreLoadReport::Outcome::RestoredBackup;
      line += " Playing with the previous save (" + bak.string() + ").";
    } else {
      report_.outcome = StoreLoadReport::Outcome::Defaults;
      line += " Playing with default settings.";
    }
    Log::warn(line);
    return;
  }
  std::string moveErr;
  auto now = options_.now ? options_.now() : std::chrono::system_clock::now();
  fs::path aside = savefile::moveAside(path, now, moveErr);
  if (aside.empty()) {
    keepInPlace(parsed.reason + ", and it could not be set aside: " + moveErr);
    return;
  }
  report_.asidePath = aside;
  std::string line = "Save file " + path.string() + " could not be read (" + parsed.reason +
                     "); it was kept as " + aside.string() + ".";
  if (tryBackup()) {
    report_.outcome = StoreLoadReport::Outcome::RestoredBackup;
    line += " Restored the previous save (" + bak.string() + "); at most the last change is lost.";
  } else {
    report_.outcome = StoreLoadReport::Outcome::Defaults;
    line += " Starting with default settings and no progress.";
  }
  Log::warn(line);
}

bool KeyValueStore::takeFolderLock() {
  if (lockFd_ >= 0) return true;
  if (report_.folderInUse) return false;
  int err = savefile::lockFolder(dir_, lockFd_);
  if (err == EWOULDBLOCK) {
    report_.folderInUse = true;
    Log::warn("Another instance of the game is using the save folder " + dir_.string() +
              "; this one plays on without saving.");
    return false;
  }
  // No folder yet, or no locks on this file system: a flush tries again.
  return err == 0;
}

bool KeyValueStore::lockMakingFolder() {
  if (takeFolderLock()) return true;
  if (report_.folderInUse) return false;
  // Made here rather than by the first write: two instances started on a folder not yet
  // there would otherwise both find it free, and each write its own save in turn.
  const auto& hook = options_.failureHook;
  if (hook && hook(StoreStep::CreateFolder, dir_) != 0) return false;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  return !ec && takeFolderLock();
}

void KeyValueStore::reportOnce(const std::string& message) {
  if (!reported_.insert(message).second) return;
  Log::error(message + " The game goes on; changes are kept in memory and the next save tries again.");
}

FlushResult KeyValueStore::flush() {
  FlushResult r;
  if (!fileBacked_) {
    r.status = FlushResult::Status::MemoryOnly;
    return r;
  }
  if (keptInPlace_) {
    r.status = FlushResult::Status::NotWritten;
    r.error = "Save file " + savePath().string() + " was left as it is (" + report_.reason + ").";
    return r;
  }
  if (!dirty_ && !report_.folderInUse) return r;
  // The folder could not be made or locked at open; nothing is written before it is.
  lockMakingFolder();
  if (report_.folderInUse) {
    r.status = FlushResult::Status::NotWritten;
    r.error = "Save folder " + dir_.string() + " is in use by another instance; nothing was saved.";
    return r;
  }
  try {
    return writeFile();
  } catch (const std::exception& e) {
    r.status = FlushResult::Status::Failed;
    r.error = "Could not save " + savePath().string() + ": " + e.what();
  } catch (...) {
    r.status = FlushResult::Status::Failed;
    r.error = "Could not save " + savePath().string() + ": unknown error";
  }
  reportOnce(r.error);
  return r;
}

FlushResult KeyValueStore::writeFile() {
  json entries = json::object();
  for (const auto& [key, v] : values_) {
    if (auto b = std::get_if<bool>(&v))
      entries[key] = *b;
    else if (auto i = std::get_if<int64_t>(&v))
      entries[key] = *i;
    else if (auto d = std::get_if<double>(&v)) {
      if (std::isfinite(*d)) entries[key] = *d;
    } else
      entries[key] = std::get<std::string>(v);
  }
  std::string text = savefile::compose(entries, extras_, options_.format);
  FlushResult r;
  // Whatever is written must be what the next start reads: a text the loader would
  // refuse is never written over a good file.
  std::string refusal;
  if (text.size() > savefile::kMaxFileBytes)
    refusal = "it would be larger than the " + std::to_string(savefile::kMaxFileBytes >> 20) + " MiB read limit";
  else if (auto check = savefile::parse(text, options_.format); check.kind != savefile::Parsed::Kind::Valid)
    refusal = "it would not read back (" + check.reason + ")";
  if (!refusal.empty()) {
    r.status = FlushResult::Status::Failed;
    r.error = "Could not save " + savePath().string() + ": " + refusal + ".";
    reportOnce(r.error);
    return r;
  }
  std::string err = savefile::writeSafely(dir_, kFileName, text, options_.failureHook);
  if (!err.empty()) {
    r.status = FlushResult::Status::Failed;
    r.error = err;
    reportOnce(err);
    return r;
  }
  dirty_ = false;
  reported_.clear();
  return r;
}

}  // namespace engine
