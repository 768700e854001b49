#pragma once
// Key-value store for settings and progress: integers, booleans, doubles and
// texts under text keys. Writes are visible at once to every reader; only
// flush() makes them durable. The file back end keeps one JSON save file and
// writes it so that a crash or a full disk never leaves a half-written save.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct FlushResult {
  enum class Status {
    Saved,       // the save file now holds every value
    MemoryOnly,  // memory back end: nothing to write
    Failed,      // a write step failed; the old file is whole, the next flush retries
    NotWritten,  // the file on disk was left alone on purpose (unreadable, newer, or
                 // the folder is in use by another instance)
  };
  Status status = Status::Saved;
  std::string error;  // path and reason, for Failed and NotWritten
  bool ok() const { return status == Status::Saved || status == Status::MemoryOnly; }
  explicit operator bool() const { return ok(); }
};

// What loading the save file found; kept for the console and for tests.
struct StoreLoadReport {
  enum class Outcome {
    Memory,          // memory back end
    FirstRun,        // no save file: defaults, no message
    Loaded,          // the save file was valid
    RestoredBackup,  // the save file was bad or missing; the backup was used
    Defaults,        // the save file was bad and no valid backup exists
    KeptInPlace,     // unreadable or from a newer version: never written this session
  };
  Outcome outcome = Outcome::Memory;
  std::string reason;               // why the save file was refused, if it was
  std::filesystem::path asidePath;  // where a bad save file was moved, if it was
  // Another instance holds the save folder: this store read what was there and
  // never writes (not even to set a bad file aside).
  bool folderInUse = false;
};

// The steps of reading and writing the save file, for the failure hook. A failed
// LinkBackup is not an error: the backup is then copied instead.
enum class StoreStep { Read, CreateFolder, WriteNew, SyncNew, Backup, Rename, SyncFolder, LinkBackup };

struct KeyValueStoreOptions {
  // The save file's "format" name; empty = the current context's saveFormat. A file
  // store with no format name at all reads and writes nothing.
  std::string format;
  // UTC "now" for the name of a set-aside bad file; empty = the system clock.
  std::function<std::chrono::system_clock::time_point()> now;
  // Testing: called before each step; a non-zero errno makes that step fail so.
  std::function<int(StoreStep, const std::filesystem::path&)> failureHook;
};

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "progress.json";
  static constexpr int kVersion = 1;

  // The current context's store; a memory store unless openFile() was called.
  static KeyValueStore& get();
  // Replace the current context's store by an empty memory store.
  static KeyValueStore& useMemory();
  // Replace the current context's store by the save file in dir (empty =
  // defaultSaveFolder()), loading it now. The folder is made now if it is not there (or,
  // failing that, on a flush). With no folder at all the store is kept in memory. The
  // store holds an exclusive lock on the folder while it lives; when another instance
  // holds it, this one says so once, reads the save and never writes it.
  static KeyValueStore& openFile(std::filesystem::path dir = {},
                                 KeyValueStoreOptions options = {});
  // ${XDG_DATA_HOME:-$HOME/.local/share}/<applicationName>, the name the current
  // context was given; empty (after an error on the console) when it has none.
  static std::filesystem::path defaultSaveFolder();
  static std::filesystem::path defaultSaveFolder(std::string_view applicationName);

  // Stand-alone stores (tests, tools); the context's store is not touched.
  static std::unique_ptr<KeyValueStore> makeMemory();
  static std::unique_ptr<KeyValueStore> makeFile(std::filesystem::path dir,
                                                 KeyValueStoreOptions options = {});

  // Keys are UTF-8 text: a set with any other key is refused (logged once per key),
  // since the file could not hold it as it is. A missing key, or a value that cannot
  // convert, gives def. Reads never write.
  int getInt(std::string_view key, int def = 0) const;
  bool getBool(std::string_view key, bool def = false) const;
  double getDouble(std::string_view key, double def = 0.0) const;
  std::string getString(std::string_view key, std::string def = {}) const;

  void setInt(std::string_view key, int value);
  void setBool(std::string_view key, bool value);
  // A non-finite double is kept in memory but never written to the file (JSON has
  // no such number, and writing null would make the whole save unreadable).
  void setDouble(std::string_view key, double value);
  void setString(std::string_view key, std::string value);

  bool contains(std::string_view key) const;
  void remove(std::string_view key);

  // Writes the save file (file back end). Never throws.
  FlushResult flush();

  bool isFileBacked() const { return fileBacked_; }
  const std::filesystem::path& saveFolder() const { return dir_; }
  std::filesystem::path savePath() const { return dir_ / kFileName; }
  const StoreLoadReport& loadReport() const { return report_; }

  // Held values keep the kind they were stored with: an integer stays an integer.
  using Value = std::variant<bool, int64_t, double, std::string>;
  // Every held key with its value, in key order (tools that show or compare a save).
  const std::map<std::string, Value, std::less<>>& entries() const { return values_; }

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();

 private:
  KeyValueStore();
  const Value* find(std::string_view key) const;
  void put(std::string_view key, Value v);
  void load();
  FlushResult writeFile();
  void reportOnce(const std::string& message);
  bool takeFolderLock();
  bool lockMakingFolder();

  std::map<std::string, Value, std::less<>> values_;
  // Top-level members of the save document this build does not know; kept as
  // compact JSON text and written back unchanged.
  std::map<std::string, std::string> extras_;
  bool fileBacked_ = false;
  bool keptInPlace_ = false;
  int lockFd_ = -1;
  bool dirty_ = true;
  std::filesystem::path dir_;
  KeyValueStoreOptions options_;
  StoreLoadReport report_;
  std::set<std::string> reported_;
};

}  // namespace engine
