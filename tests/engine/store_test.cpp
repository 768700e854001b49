/*
 * Exercises the key-value store, from value conversions in memory to the save folder on disk. The
 * StoreFile fixture gives each test an empty temporary folder and a log sink; tests save there,
 * then reopen the folder or read the raw bytes to judge the result. Order matters because a store
 * locks its folder: while one lives, another on the same folder can read but not write, so a store
 * is ended before the next one has to save. Failure hooks and a fixed clock make disk errors and
 * file names repeatable.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;
namespace fs = std::filesystem;
using Outcome = StoreLoadReport::Outcome;
using Status = FlushResult::Status;

namespace {

// Reads the bytes as they are, without line-end translation, since tests compare saves exactly. A
// file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so a store opened next sees the
// complete text.
void spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The checksum worked out apart from the store, so that a save is checked against a second source.
// Each byte is xored in before the multiplication, which wraps modulo 2^64. Bytes are taken as
// unsigned, or those from 0x80 up would be sign-extended and spoil the upper bits.
uint64_t fnv1a64(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// Builds a clock value for the now option. The fields count years from 1900 and months from 0, so
// March 2026 becomes 126 and 2; timegm reads them as UTC, which keeps the result free of the
// machine's time zone.
std::chrono::system_clock::time_point utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

// Owns the folder and the sink, and names the three files a save goes through: the save itself,
// the backup of the one before it, and the new file that is renamed over the save.
class StoreFile : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X letters in place, so it needs a writable string, and the folder name
    // is taken from it afterwards.
    std::string tmpl = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    Log::setSink(&sink);
  }
  void TearDown() override {
    // Detached first, because the sink is destroyed with the fixture.
    Log::setSink(nullptr);
    // With an error code a failed clean-up does not throw and so does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path main() const { return dir / "progress.json"; }
  fs::path bak() const { return dir / "progress.json.bak"; }
  fs::path fresh() const { return dir / "progress.json.new"; }

  // Writes a valid save holding the given values through the store itself.
  std::string writeSave(int level, const std::string& name) {
    // The store ends with this function and gives back the folder lock, so callers can open the
    // folder with write access. A second call also turns the save of the first into the backup.
    auto s = KeyValueStore::makeFile(dir);
    s->setInt("curLevel", level);
    s->setBool("musicState", false);
    s->setDouble("volume", 0.75);
    s->setString("player", name);
    EXPECT_EQ(s->flush().status, Status::Saved);
    return slurp(main());
  }

  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("progress.json.corrupt-", 0) == 0) out.push_back(e.path());
    // Directory iteration has no fixed order, so the list is sorted before tests index it.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir;
  LogSink sink{256, false};
};

}  // namespace

// --- reading with another type ---------------------------------------------

TEST(KeyValueStoreValues, ReadingWithAnotherTypeConverts) {
  // One stored value and what each getter must make of it. Reading as text has no missing case: it
  // succeeds for each kind.
  struct Case {
    const char* what;
    std::function<void(KeyValueStore&)> set;
    std::optional<int> asInt;  // nullopt: the caller's default comes back
    std::optional<bool> asBool;
    std::optional<double> asDouble;
    std::string asString;
  };
  using S = KeyValueStore;
  // Doubles lose their fraction towards zero, so -2.9 reads as -2, and values out of range stop at
  // INT_MAX or INT_MIN. A text counts as a number only as a whole: "1e3" is 1000, but " 4", "4x",
  // "nan" and "inf" give the default. The words true and false are read as bool but not as
  // numbers.
  const Case cases[] = {
      {"int 0", [](S& s) { s.setInt("k", 0); }, 0, false, 0.0, "0"},
      {"int 7", [](S& s) { s.setInt("k", 7); }, 7, true, 7.0, "7"},
      {"int -3", [](S& s) { s.setInt("k", -3); }, -3, true, -3.0, "-3"},
      {"bool true", [](S& s) { s.setBool("k", true); }, 1, true, 1.0, "true"},
      {"bool false", [](S& s) { s.setBool("k", false); }, 0, false, 0.0, "false"},
      {"double 2.9", [](S& s) { s.setDouble("k", 2.9); }, 2, true, 2.9, "2.9"},
      {"double -2.9", [](S& s) { s.setDouble("k", -2.9); }, -2, true, -2.9, "-2.9"},
      {"double 0.0", [](S& s) { s.setDouble("k", 0.0); }, 0, false, 0.0, "0.0"},
      {"double 1.0", [](S& s) { s.setDouble("k", 1.0); }, 1, true, 1.0, "1.0"},
      {"double huge", [](S& s) { s.setDouble("k", 1e300); }, INT_MAX, true, 1e300, "1e+300"},
      {"double -huge", [](S& s) { s.setDouble("k", -1e300); }, INT_MIN, true, -1e300, "-1e+300"},
      {"text 42", [](S& s) { s.setString("k", "42"); }, 42, true, 42.0, "42"},
      {"text -2.5", [](S& s) { s.setString("k", "-2.5"); }, -2, true, -2.5, "-2.5"},
      {"text 0", [](S& s) { s.setString("k", "0"); }, 0, false, 0.0, "0"},
      {"text 1e3", [](S& s) { s.setString("k", "1e3"); }, 1000, true, 1000.0, "1e3"},
      {"text abc", [](S& s) { s.setString("k", "abc"); }, std::nullopt, std::nullopt, std::nullopt, "abc"},
      {"empty text", [](S& s) { s.setString("k", ""); }, std::nullopt, std::nullopt, std::nullopt, ""},
      {"text with space", [](S& s) { s.setString("k", " 4"); }, std::nullopt, std::nullopt, std::nullopt, " 4"},
      {"text 4x", [](S& s) { s.setString("k", "4x"); }, std::nullopt, std::nullopt, std::nullopt, "4x"},
      {"text nan", [](S& s) { s.setString("k", "nan"); }, std::nullopt, std::nullopt, std::nullopt, "nan"},
      {"text inf", [](S& s) { s.setString("k", "inf"); }, std::nullopt, std::nullopt, std::nullopt, "inf"},
      {"text true", [](S& s) { s.setString("k", "true"); }, std::nullopt, true, std::nullopt, "true"},
      {"text false", [](S& s) { s.setString("k", "false"); }, std::nullopt, false, std::nullopt, "false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store for each case, as they all use the key k.
    auto s = KeyValueStore::makeMemory();
    c.set(*s);
    // -99 occurs nowhere in the table, so it can only be the default.
    EXPECT_EQ(s->getInt("k", -99), c.asInt.value_or(-99));
    // Asked with both defaults: with one alone, a conversion that failed could look right by
    // chance.
    EXPECT_EQ(s->getBool("k", true), c.asBool.value_or(true));
    EXPECT_EQ(s->getBool("k", false), c.asBool.value_or(false));
    EXPECT_DOUBLE_EQ(s->getDouble("k", -1.5), c.asDouble.value_or(-1.5));
    EXPECT_EQ(s->getString("k", "def"), c.asString);
  }
}

TEST(KeyValueStoreValues, MissingKeysGiveTheDefaultAndReadsCreateNothing) {
  auto s = KeyValueStore::makeMemory();
  EXPECT_EQ(s->getInt("gamePlayerType"), 0);
  EXPECT_EQ(s->getInt("maxScene", 1), 1);
  EXPECT_TRUE(s->getBool("isFirstCloud", true));
  EXPECT_DOUBLE_EQ(s->getDouble("v", 0.5), 0.5);
  EXPECT_EQ(s->getString("n", "x"), "x");
  // The reads above gave back defaults without storing them.
  EXPECT_FALSE(s->contains("gamePlayerType"));
  EXPECT_FALSE(s->contains("maxScene"));

  s->setInt("a", 1);
  s->setString("a", "now a text");  // a write replaces the kind too
  EXPECT_EQ(s->getString("a"), "now a text");
  // The text is no number, so the default comes back and not the earlier 1.
  EXPECT_EQ(s->getInt("a", 5), 5);
  s->remove("a");
  EXPECT_FALSE(s->contains("a"));
  EXPECT_EQ(s->getInt("a", 5), 5);
  // A memory store has nothing to write, and that counts as success.
  EXPECT_EQ(s->flush().status, Status::MemoryOnly);
  EXPECT_TRUE(s->flush().ok());
}

TEST(KeyValueStoreValues, SingletonIsMemoryUntilAFileIsOpened) {
  {
    // The store belongs to the app's context: x ends with this block, and the next app starts with
    // an empty one.
    enginetest::TestApp app;
    KeyValueStore::get().setInt("x", 3);
    EXPECT_FALSE(KeyValueStore::get().isFileBacked());
    EXPECT_EQ(KeyValueStore::get().getInt("x"), 3);
  }
  enginetest::TestApp app;
  EXPECT_FALSE(KeyValueStore::get().contains("x"));
  KeyValueStore::get().setInt("y", 1);
  // Asking for memory again replaces the store, even if it was a memory store already, so y is
  // gone.
  EXPECT_FALSE(KeyValueStore::useMemory().contains("y"));
}

TEST(KeyValueStoreValues, DefaultFolderFollowsXdgDataHome) {
  enginetest::TestApp app;  // the folder is named after the application
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because setenv may invalidate the pointers that getenv returned.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/someone", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(KeyValueStore::defaultSaveFolder(), fs::path("/data/xdg/tangram-road"));
  // A variable that is set but empty counts as unset, and the folder under HOME is used.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(KeyValueStore::defaultSaveFolder(), fs::path("/home/someone/.local/share/tangram-road"));
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // relative values do not count
  EXPECT_EQ(KeyValueStore::defaultSaveFolder(), fs::path("/home/someone/.local/share/tangram-road"));

  // A variable that did not exist before is removed, not set to an empty text. The checks above do
  // not abort the test, so this restoring is reached even when one fails.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

// --- the file format ---------------------------------------------------------

TEST_F(StoreFile, RoundTripKeepsEveryKindAndTheDocumentIsSelfChecking) {
  {
    // The inner block ends this store, and with it the lock, before the folder is opened again.
    auto s = KeyValueStore::makeFile(dir);
    EXPECT_EQ(s->loadReport().outcome, Outcome::FirstRun);
    s->setInt("curLevel", 2);
    s->setDouble("whole", 1.0);
    s->setDouble("half", 0.5);
    s->setBool("isFirstJoin", true);
    s->setString("name", "Ana \"q\" \xE2\x9C\x93");
    // The literal is split because b is a hexadecimal digit and would otherwise be taken into the
    // escape.
    s->setString("badUtf8", "a\xFF" "b");  // must not make the save unwritable
    s->setInt("big", INT_MAX);
    auto r = s->flush();
    ASSERT_EQ(r.status, Status::Saved) << r.error;
  }
  EXPECT_TRUE(sink.lines().empty()) << "a first run and a good save say nothing";
  std::string text = slurp(main());
  auto doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc["format"], "tangram-road-store");
  EXPECT_EQ(doc["version"], 1);
  EXPECT_TRUE(doc["entries"]["curLevel"].is_number_integer());
  EXPECT_TRUE(doc["entries"]["whole"].is_number_float());
  // A whole double is written with its ".0"; as a plain 1 it would come back as an integer.
  EXPECT_NE(text.find("\"whole\": 1.0"), std::string::npos) << text;
  // The checksum covers the compact dump of the entries alone, so the indentation of the file and
  // the members beside the entries do not affect it. Prefix, 16 hex digits and the terminator take
  // 25 of the 32 bytes.
  char expected[32];
  std::snprintf(expected, sizeof expected, "fnv1a64:%016llx",
                static_cast<unsigned long long>(fnv1a64(doc["entries"].dump())));
  EXPECT_EQ(doc["checksum"], expected);
  EXPECT_LT(text.find("\"format\""), text.find("\"entries\""));
  EXPECT_FALSE(fs::exists(fresh()));

  auto s = KeyValueStore::makeFile(dir);
  EXPECT_EQ(s->loadReport().outcome, Outcome::Loaded);
  // Reading as text shows which kind was stored: an integer gives "2", a double would give "2.0".
  EXPECT_EQ(s->getString("curLevel"), "2");  // still an integer
  EXPECT_EQ(s->getString("whole"), "1.0");   // still a double
  EXPECT_DOUBLE_EQ(s->getDouble("half"), 0.5);
  EXPECT_TRUE(s->getBool("isFirstJoin"));
  EXPECT_EQ(s->getString("name"), "Ana \"q\" \xE2\x9C\x93");
  // The stray byte FF was replaced by U+FFFD, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(s->getString("badUtf8"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(s->getInt("big"), INT_MAX);
}

// Checks the helper above and not the store: the format tests compare against its result, so a
// slip in it would mislead them.
TEST(KeyValueStoreFormat, TestChecksumMatchesTheKnownVectors) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST_F(StoreFile, UnknownMembersAndLargeIntegersSurviveASave) {
  std::string text = writeSave(3, "p");
  auto doc = nlohmann::json::parse(text);
  // This member lies outside the entries, so it needs no new checksum; the store must carry it
  // along without knowing it.
  doc["extra"] = {{"from", "a later build"}, {"n", 5}};
  doc["entries"]["wide"] = 9000000000LL;  // wider than int, kept as it is
  // The added entry changes the dump of the entries, so the checksum is made anew; otherwise the
  // load would refuse the file.
  doc["checksum"] = [&] {
    char b[32];
    std::snprintf(b, sizeof b, "fnv1a64:%016llx",
                  static_cast<unsigned long long>(fnv1a64(doc["entries"].dump())));
    return std::string(b);
  }();
  spit(main(), doc.dump(2));
  {
    auto s = KeyValueStore::makeFile(dir);
    ASSERT_EQ(s->loadReport().outcome, Outcome::Loaded) << s->loadReport().reason;
    // The read is limited to the range of int, while the stored number stays whole, as the file
    // shows after the flush.
    EXPECT_EQ(s->getInt("wide"), INT_MAX);
    s->setInt("curLevel", 4);
    ASSERT_TRUE(s->flush().ok());
  }
  auto after = nlohmann::json::parse(slurp(main()));
  EXPECT_EQ(after["extra"], doc["extra"]);
  EXPECT_EQ(after["entries"]["wide"], 9000000000LL);
  EXPECT_EQ(after["entries"]["curLevel"], 4);
}

// JSON has no form for NaN or infinity, so such entries are left out of the file. The store in
// memory still returns them.
TEST_F(StoreFile, NonFiniteDoubleStaysInMemoryButNeverSpoilsTheFile) {
  auto s = KeyValueStore::makeFile(dir);
  s->setDouble("bad", std::nan(""));
  s->setDouble("worse", INFINITY);
  s->setInt("good", 1);
  ASSERT_TRUE(s->flush().ok());
  EXPECT_TRUE(std::isinf(s->getDouble("worse")));
  // Opened while s still holds the folder; that is enough here, since this store is only read.
  auto again = KeyValueStore::makeFile(dir);
  EXPECT_EQ(again->loadReport().outcome, Outcome::Loaded);
  EXPECT_EQ(again->getInt("good"), 1);
  EXPECT_FALSE(again->contains("bad"));
}

// --- safe writing ------------------------------------------------------------

TEST_F(StoreFile, EachSaveKeepsThePreviousOneAsBackup) {
  // The second save moves the bytes of the first into the backup unchanged, so both files are
  // compared whole.
  std::string first = writeSave(1, "a");
  std::string second = writeSave(2, "b");
  EXPECT_NE(first, second);
  EXPECT_EQ(slurp(bak()), first);
  EXPECT_EQ(slurp(main()), second);
  EXPECT_FALSE(fs::exists(fresh()));
}

TEST_F(StoreFile, LeftoverNewFileFromACrashIsIgnored) {
  std::string good = writeSave(5, "kept");
  // Half a document is what an interrupted write leaves. It does not count as damage, since the
  // rename never made it the save.
  spit(fresh(), good.substr(0, good.size() / 2));  // a crash before the rename
  auto s = KeyValueStore::makeFile(dir);
  EXPECT_EQ(s->loadReport().outcome, Outcome::Loaded);
  EXPECT_EQ(s->getInt("curLevel"), 5);
  EXPECT_TRUE(asideFiles().empty());
  s->setInt("curLevel", 6);
  ASSERT_TRUE(s->flush().ok());
  // The next flush writes over the leftover and renames it away.
  EXPECT_FALSE(fs::exists(fresh()));
  EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 6);
}

// A link left where the store writes its temporary files would carry the save into
// whatever file it names; the store replaces such a link instead.
TEST_F(StoreFile, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough) {
  std::string good = writeSave(5, "kept");
  const fs::path victim = dir / "victim.txt";
  spit(victim, "precious\n");
  KeyValueStoreOptions noHardLinks;  // so that the backup goes through progress.json.bak.tmp
  // The hook is asked at each step and returns the errno to fail with, or 0 to go on.
  noHardLinks.failureHook = [](StoreStep st, const fs::path&) { return st == StoreStep::LinkBackup ? EPERM : 0; };
  for (const char* name : {"progress.json.new", "progress.json.bak.tmp"}) {
    SCOPED_TRACE(name);
    // The name may exist from an earlier save, and a link cannot be made over it; removing a
    // missing file is no error.
    fs::remove(dir / name);
    fs::create_symlink(victim, dir / name);
    auto s = KeyValueStore::makeFile(dir, noHardLinks);
    s->setInt("curLevel", 6);
    auto r = s->flush();
    ASSERT_EQ(r.status, Status::Saved) << r.error;
    // Gives up the lock, because writeSave at the end of the loop opens a store that has to save.
    s.reset();
    EXPECT_EQ(slurp(victim), "precious\n");
    // Renaming a link would make the save itself a link to the victim, hence the check on both
    // files.
    EXPECT_FALSE(fs::is_symlink(main()));
    EXPECT_FALSE(fs::is_symlink(bak()));
    // A plain exists follows links and would report on the victim; symlink_status looks at the
    // name itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name)));
    EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 6);
    // Puts level 5 back, so the second name starts from the same state and reading 6 proves its
    // own flush.
    writeSave(5, "kept");
  }
}

TEST_F(StoreFile, FolderThatCannotBeMadeFailsTheFlushButKeepsThePlayGoing) {
  fs::path blocked = dir / "not-a-folder";
  // A file stands where a folder is needed, so no folder can be created beneath it.
  spit(blocked, "x");
  auto s = KeyValueStore::makeFile(blocked / "save");
  s->setInt("energyNum", 20);
  auto r1 = s->flush();
  auto r2 = s->flush();
  EXPECT_EQ(r1.status, Status::Failed);
  EXPECT_FALSE(r1.ok());
  EXPECT_NE(r1.error.find((blocked / "save" / "progress.json").string()), std::string::npos) << r1.error;
  EXPECT_EQ(r2.status, Status::Failed) << "the next flush tries again";
  // Both flushes fail with the same error, and the second one adds no further log line.
  EXPECT_EQ(sink.count("Could not save"), 1u) << "one report per distinct error";
  EXPECT_EQ(s->getInt("energyNum"), 20);

  // Once the obstacle is gone the same store recovers: its flush creates the missing folder and
  // writes the value that was kept in memory.
  fs::remove(blocked);
  fs::create_directory(blocked);
  ASSERT_EQ(s->flush().status, Status::Saved);
  EXPECT_EQ(KeyValueStore::makeFile(blocked / "save")->getInt("energyNum"), 20);
}

// Fails one step at a time with a full disk, then checks the file, the memory and the log. Failing
// the hard link is not in the table, since the store then copies the backup and the flush
// succeeds.
TEST_F(StoreFile, FailureAtAnyWriteStepLeavesTheOldFileWhole) {
  struct Case {
    StoreStep step;
    bool oldFileKept;  // the folder sync comes after the atomic rename
  };
  const Case cases[] = {{StoreStep::CreateFolder, true}, {StoreStep::WriteNew, true},
                        {StoreStep::SyncNew, true},      {StoreStep::Backup, true},
                        {StoreStep::Rename, true},       {StoreStep::SyncFolder, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // A fresh folder for each step, so that a failure cannot lean on files from the round before.
    fs::remove_all(dir);
    fs::create_directories(dir);
    sink.clear();
    std::string old = writeSave(1, "old");
    // Captured by reference, so the test can later end the failure for the store that is already
    // open.
    bool failing = true;
    KeyValueStoreOptions opt;
    opt.failureHook = [&](StoreStep st, const fs::path&) { return failing && st == c.step ? ENOSPC : 0; };
    auto s = KeyValueStore::makeFile(dir, opt);
    s->setInt("curLevel", 9);
    auto r = s->flush();
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.error;
    EXPECT_EQ(sink.count("Could not save"), 1u);
    if (c.oldFileKept) {
      EXPECT_EQ(slurp(main()), old);
    }
    // A failed flush also clears away its unfinished new file.
    EXPECT_FALSE(fs::exists(fresh()));
    EXPECT_EQ(s->getInt("curLevel"), 9);
    auto reread = KeyValueStore::makeFile(dir);
    EXPECT_EQ(reread->loadReport().outcome, Outcome::Loaded);
    // When the folder sync fails the rename is already done, so the flush reports a failure while
    // the file holds the new 9. In the other cases the old 1 is still there.
    EXPECT_EQ(reread->getInt("curLevel"), c.oldFileKept ? 1 : 9);

    failing = false;
    // The failure is not final: the same store saves its value as soon as the step works.
    ASSERT_EQ(s->flush().status, Status::Saved);
    EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 9);
  }
}

// --- safe reading ------------------------------------------------------------

TEST_F(StoreFile, TruncatedAtEveryByteTheSaveIsSetAsideAndTheBackupRestored) {
  // Two saves are needed, so that level 1 becomes the backup and level 2 the file to be cut.
  std::string older = writeSave(1, "older");
  std::string full = writeSave(2, "newer");
  ASSERT_EQ(slurp(bak()), older);
  // Losing white space at the end does not change a JSON document, so such cuts are not damage and
  // are told apart below.
  auto trimmed = [](std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
  };
  KeyValueStoreOptions opt;
  // A fixed time makes the name of the file set aside predictable: 5:06:07 on 4 March 2026 gives
  // 20260304T050607Z.
  opt.now = [] { return utc(2026, 3, 4, 5, 6, 7); };
  // Starts at 0, so an empty file is covered too, and stops one byte short of the whole save.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    // Removes what the last round set aside; with the fixed clock the next file would otherwise
    // need a numbered name.
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    std::string damaged = full.substr(0, cut);
    spit(main(), damaged);
    spit(bak(), older);
    sink.clear();
    auto s = KeyValueStore::makeFile(dir, opt);
    if (trimmed(damaged) == trimmed(full)) {  // only trailing white space is gone
      EXPECT_EQ(s->loadReport().outcome, Outcome::Loaded);
      EXPECT_EQ(s->getInt("curLevel"), 2);
      continue;
    }
    ASSERT_EQ(s->loadReport().outcome, Outcome::RestoredBackup);
    EXPECT_EQ(s->getInt("curLevel"), 1);
    EXPECT_EQ(s->getString("player"), "older");
    auto aside = dir / "progress.json.corrupt-20260304T050607Z";
    EXPECT_EQ(s->loadReport().asidePath, aside);
    EXPECT_EQ(slurp(aside), damaged);
    // The damaged save was moved, not copied, and the restored values stay in memory until a flush
    // writes them.
    EXPECT_FALSE(fs::exists(main()));
    // Setting aside and restoring are told together in a single line.
    ASSERT_EQ(sink.lines().size(), 1u);
    EXPECT_NE(sink.lines()[0].text.find("it was kept as " + aside.string()), std::string::npos);
    EXPECT_NE(sink.lines()[0].text.find("Restored the previous save"), std::string::npos);
  }
}

TEST_F(StoreFile, BitFlipInsideANumberIsCaughtByTheChecksum) {
  std::string text = writeSave(7, "p");
  size_t at = text.find("\"curLevel\": 7");
  ASSERT_NE(at, std::string::npos);
  // The key with its quotes takes 10 characters, then come the colon and a space, so the digit is
  // at offset 12. Flipping the lowest bit turns 0x37 into 0x36.
  text[at + 12] ^= 0x01;  // '7' becomes '6': still valid JSON
  ASSERT_TRUE(nlohmann::json::parse(text, nullptr, false).is_object());
  // Without a backup the store has to fall back to defaults, which is the outcome checked here.
  fs::remove(bak());
  spit(main(), text);
  auto s = KeyValueStore::makeFile(dir);
  EXPECT_EQ(s->loadReport().outcome, Outcome::Defaults);
  EXPECT_EQ(s->loadReport().reason, "checksum mismatch");
  EXPECT_FALSE(s->contains("curLevel"));
  EXPECT_TRUE(sink.contains("(checksum mismatch)"));
  EXPECT_TRUE(sink.contains("Starting with default settings and no progress."));
  ASSERT_EQ(asideFiles().size(), 1u);
  // The file set aside keeps the damaged bytes exactly as they were found.
  EXPECT_EQ(slurp(asideFiles()[0]), text);
}

TEST_F(StoreFile, InvalidDocumentsAreRefusedForTheRightReason) {
  struct Case {
    const char* reason;
    std::function<void(nlohmann::json&)> spoil;
  };
  // None of the cases renews the checksum. The two that spoil the entries still expect their own
  // reason, so the structure is judged before the checksum is compared.
  const Case cases[] = {
      {"unknown format", [](nlohmann::json& d) { d["format"] = "other"; }},
      {"no version", [](nlohmann::json& d) { d.erase("version"); }},
      {"bad version", [](nlohmann::json& d) { d["version"] = 0; }},
      {"no entries", [](nlohmann::json& d) { d["entries"] = nlohmann::json::array(); }},
      {"entry \"curLevel\" has an unsupported kind", [](nlohmann::json& d) { d["entries"]["curLevel"] = nullptr; }},
      {"no checksum", [](nlohmann::json& d) { d.erase("checksum"); }},
      {"not a JSON object", [](nlohmann::json& d) { d = nlohmann::json::array({1}); }},
  };
  std::string good = writeSave(1, "p");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Parsed anew for each case, so the faults do not add up.
    auto doc = nlohmann::json::parse(good);
    c.spoil(doc);
    // Clears the folder, so no backup can be restored and just one file is set aside per case.
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    spit(main(), doc.dump());
    auto s = KeyValueStore::makeFile(dir);
    EXPECT_EQ(s->loadReport().outcome, Outcome::Defaults);
    EXPECT_EQ(s->loadReport().reason, c.reason);
    EXPECT_EQ(asideFiles().size(), 1u);
  }
}

TEST_F(StoreFile, AsideNamesNeverOverwriteEarlierOnes) {
  KeyValueStoreOptions opt;
  // The clock stands still, so all three damaged files ask for the same name; the later two get -1
  // and -2 appended.
  opt.now = [] { return utc(2026, 12, 25, 23, 59, 1); };
  const std::string base = "progress.json.corrupt-20261225T235901Z";
  for (int i = 0; i < 3; ++i) {
    spit(main(), "broken " + std::to_string(i));
    // The store ends with each round, so the next one gets the lock and may set its file aside.
    auto s = KeyValueStore::makeFile(dir, opt);
    EXPECT_EQ(s->loadReport().outcome, Outcome::Defaults);
  }
  EXPECT_EQ(slurp(dir / base), "broken 0");
  EXPECT_EQ(slurp(dir / (base + "-1")), "broken 1");
  EXPECT_EQ(slurp(dir / (base + "-2")), "broken 2");
}

TEST_F(StoreFile, MissingSaveWithABackupUsesTheBackup) {
  // After both saves the backup holds level 3, and that is what must come back once the save is
  // gone.
  writeSave(3, "p");
  writeSave(4, "p");
  fs::remove(main());
  auto s = KeyValueStore::makeFile(dir);
  EXPECT_EQ(s->loadReport().outcome, Outcome::RestoredBackup);
  EXPECT_EQ(s->getInt("curLevel"), 3);
  ASSERT_TRUE(s->flush().ok()) << "and the next flush writes it back";
  EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 3);
}

// A save that cannot be read, or that comes from a later version, may be perfectly good. The store
// therefore neither sets it aside nor restores the backup over it, and it refuses to write for as
// long as it lives.
TEST_F(StoreFile, UnreadableOrNewerSaveIsKeptInPlaceAndNeverWritten) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::function<int(StoreStep, const fs::path&)> hook;
    const char* reasonFragment;
  };
  const Case cases[] = {
      {"permission denied",
       [](const fs::path&) {},
       [](StoreStep st, const fs::path& p) {
         // Limited to the main file, so the backup stays readable and the test shows that it is
         // not used in its place.
         return st == StoreStep::Read && p.filename() == "progress.json" ? EACCES : 0;
       },
       "Permission denied"},
      {"newer version",
       [](const fs::path& main) {
         auto doc = nlohmann::json::parse(slurp(main));
         // The store writes version 1, so 2 is newer. The entries change without a new checksum,
         // yet the version is the reason given, so it is looked at first.
         doc["version"] = 2;
         doc["entries"] = {{"newThing", 1}};
         spit(main, doc.dump(2));
       },
       nullptr, "newer version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    writeSave(1, "a");
    writeSave(2, "b");
    c.prepare(main());
    const std::string before = slurp(main()), bakBefore = slurp(bak());
    sink.clear();
    KeyValueStoreOptions opt;
    // Empty in the second case, which means no step is made to fail.
    opt.failureHook = c.hook;
    auto s = KeyValueStore::makeFile(dir, opt);
    EXPECT_EQ(s->loadReport().outcome, Outcome::KeptInPlace);
    EXPECT_NE(s->loadReport().reason.find(c.reasonFragment), std::string::npos) << s->loadReport().reason;
    EXPECT_EQ(sink.count("left as it is"), 1u);
    s->setInt("curLevel", 9);
    // Values can still be changed and read during play; they just do not reach the disk.
    EXPECT_EQ(s->getInt("curLevel"), 9);
    auto r = s->flush();
    // NotWritten stands for a deliberate refusal, unlike Failed for a write that went wrong.
    EXPECT_EQ(r.status, Status::NotWritten);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(slurp(main()), before);
    EXPECT_EQ(slurp(bak()), bakBefore);
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_FALSE(fs::exists(fresh()));
  }
}

TEST_F(StoreFile, OpenFileMakesTheSingletonUseTheSave) {
  writeSave(8, "p");
  KeyValueStore::openFile(dir);
  EXPECT_TRUE(KeyValueStore::get().isFileBacked());
  EXPECT_EQ(KeyValueStore::get().getInt("curLevel"), 8);
  // Drops the file store, and its lock, before the fixture deletes the folder.
  KeyValueStore::useMemory();
  EXPECT_FALSE(KeyValueStore::get().isFileBacked());
}

TEST_F(StoreFile, WithoutHardLinksTheBackupIsCopied) {
  KeyValueStoreOptions opt;
  // Refusing the hard link, as some file systems do, sends the backup through a copy in a
  // temporary file.
  opt.failureHook = [](StoreStep st, const fs::path&) { return st == StoreStep::LinkBackup ? EPERM : 0; };
  auto s = KeyValueStore::makeFile(dir, opt);
  s->setInt("curLevel", 1);
  ASSERT_EQ(s->flush().status, Status::Saved);
  // The first flush had no earlier save to back up, so the copy is made by the second one.
  std::string first = slurp(main());
  s->setInt("curLevel", 2);
  ASSERT_EQ(s->flush().status, Status::Saved);
  EXPECT_EQ(slurp(bak()), first);
  EXPECT_FALSE(fs::equivalent(bak(), main()));
  EXPECT_FALSE(fs::exists(dir / "progress.json.bak.tmp"));
  s.reset();
  EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 2);
  // Falling back to the copy is normal working and is not logged.
  EXPECT_TRUE(sink.lines().empty());
}

// --- keys and members the loader must read back ------------------------------

TEST_F(StoreFile, KeysThatAreNotUtf8AreRefusedAndNeverCostTheSave) {
  // Each pair once broke the file: two bad keys that read back as one, and a bad key
  // whose written form sorts differently from its raw bytes.
  const std::vector<std::vector<std::string>> cases = {
      {"a\xFE", "a\xFF"},
      {"\xFF", "\xEF\xBF\xBE"},
      {"\xC3", "ok"},
  };
  for (const auto& keys : cases) {
    SCOPED_TRACE(keys[0]);
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    sink.clear();
    {
      // The block ends the store before the folder is opened again, so the checks below see what
      // reached the disk.
      auto s = KeyValueStore::makeFile(dir);
      int n = 1;
      // Setting a bad key is ignored with a log line; the good keys beside it are still saved.
      for (const auto& k : keys) s->setInt(k, n++);
      s->setInt("curLevel", 5);
      auto r = s->flush();
      ASSERT_EQ(r.status, Status::Saved) << r.error;
    }
    auto s = KeyValueStore::makeFile(dir);
    EXPECT_EQ(s->loadReport().outcome, Outcome::Loaded) << s->loadReport().reason;
    EXPECT_EQ(s->getInt("curLevel"), 5);
    EXPECT_TRUE(asideFiles().empty());
    for (const auto& k : keys) {
      // EF BF BE is well-formed UTF-8 for U+FFFE, so that key is kept. The others end early or
      // hold bytes that UTF-8 does not use.
      bool valid = k == "ok" || k == "\xEF\xBF\xBE";
      EXPECT_EQ(s->contains(k), valid);
    }
    EXPECT_GE(sink.count("is not valid UTF-8"), 1u);
  }
}

TEST_F(StoreFile, ABadKeyIsLoggedOnceAndReadsGiveTheDefault) {
  auto s = KeyValueStore::makeMemory();
  s->setInt("x\xFF", 3);
  s->setString("x\xFF", "again");
  EXPECT_FALSE(s->contains("x\xFF"));
  EXPECT_EQ(s->getInt("x\xFF", 7), 7);
  // Two writes and two reads used the bad key, and a single message covers them.
  EXPECT_EQ(sink.count("is not valid UTF-8"), 1u);
}

namespace {
// Makes arrays inside each other: nested(3) is [[[]]].
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A save written by the store, with one unknown member added and the checksum kept.
std::string withExtra(const std::string& save, const std::string& name, const std::string& valueText) {
  // Relies on the store's two-space indentation to find the checksum line. The new member goes in
  // front of it with its own comma, and the checksum still holds, since it covers just the
  // entries.
  size_t at = save.find("\n  \"checksum\"");
  return save.substr(0, at) + "\n  \"" + name + "\": " + valueText + "," + save.substr(at);
}
}  // namespace

TEST_F(StoreFile, DeeplyNestedMembersAreDamageAndShallowOnesAreWrittenCompactly) {
  // Saved first, so that the backup holds level 1 and a restored store can be told from the level
  // 3 of the damaged file.
  writeSave(1, "old");
  std::string good = writeSave(3, "p");
  std::string older = slurp(bak());
  {
    // Under the bound: kept, and a flush writes it on one line.
    spit(main(), withExtra(good, "later", nested(40)));
    auto s = KeyValueStore::makeFile(dir);
    ASSERT_EQ(s->loadReport().outcome, Outcome::Loaded) << s->loadReport().reason;
    s->setInt("curLevel", 4);
    ASSERT_EQ(s->flush().status, Status::Saved);
    std::string text = slurp(main());
    EXPECT_NE(text.find("\"later\": " + nested(40)), std::string::npos) << text.substr(0, 400);
    // Written out level by level, 40 arrays would take a line per bracket with growing indentation
    // and pass the 200 bytes allowed here.
    EXPECT_LT(text.size(), good.size() + 200);
    EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 4);
  }
  // From moderately past the accepted 40 to depths at which a reader that recurses once per level
  // could run out of stack.
  for (size_t depth : {size_t(100), size_t(6000), size_t(120000)}) {
    SCOPED_TRACE(depth);
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    spit(bak(), older);
    std::string deep = withExtra(good, "later", nested(depth));
    spit(main(), deep);
    sink.clear();
    auto s = KeyValueStore::makeFile(dir);
    EXPECT_EQ(s->loadReport().outcome, Outcome::RestoredBackup);
    // The text is valid JSON with a matching checksum, so the depth alone must be what refuses it.
    EXPECT_EQ(s->loadReport().reason, "nested too deeply");
    EXPECT_EQ(s->getInt("curLevel"), 1);
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(slurp(asideFiles()[0]), deep);
    ASSERT_EQ(s->flush().status, Status::Saved);
    // The new save comes from the backup, which never had the deep member, so it is small again.
    EXPECT_LT(fs::file_size(main()), good.size() + 200);
  }
}

TEST_F(StoreFile, BracketsInsideTextsDoNotCountAsNesting) {
  auto s = KeyValueStore::makeFile(dir);
  // The text holds 5000 levels of brackets, then a quote and a backslash, which JSON writes
  // escaped. A depth count that missed the escapes would take the text as ended and count what
  // follows.
  s->setString("shape", nested(5000) + "\"\\{");
  ASSERT_EQ(s->flush().status, Status::Saved);
  auto again = KeyValueStore::makeFile(dir);
  EXPECT_EQ(again->loadReport().outcome, Outcome::Loaded) << again->loadReport().reason;
  EXPECT_EQ(again->getString("shape"), nested(5000) + "\"\\{");
}

// --- one instance per save folder ---------------------------------------------

TEST_F(StoreFile, ASecondInstanceSaysSoOnceAndNeverWrites) {
  writeSave(1, "first");
  // The store inside writeSave is already gone, so this one gets the lock.
  auto owner = KeyValueStore::makeFile(dir);
  EXPECT_FALSE(owner->loadReport().folderInUse);
  const std::string before = slurp(main()), bakBefore = slurp(bak());
  sink.clear();

  auto second = KeyValueStore::makeFile(dir);
  EXPECT_TRUE(second->loadReport().folderInUse);
  // Being a guest does not spoil the load: the outcome is Loaded, and folderInUse is reported
  // beside it.
  EXPECT_EQ(second->loadReport().outcome, Outcome::Loaded);
  EXPECT_EQ(second->getInt("curLevel"), 1) << "it plays with the saved progress";
  second->setInt("curLevel", 9);
  for (int i = 0; i < 3; ++i) {
    // Each flush tells the caller the reason, but the log keeps to the one line from opening.
    auto r = second->flush();
    EXPECT_EQ(r.status, Status::NotWritten);
    EXPECT_NE(r.error.find("in use by another instance"), std::string::npos) << r.error;
  }
  EXPECT_EQ(second->getInt("curLevel"), 9);
  EXPECT_EQ(sink.count("Another instance of the game is using the save folder"), 1u);
  EXPECT_EQ(sink.lines().size(), 1u);
  EXPECT_EQ(slurp(main()), before);
  EXPECT_EQ(slurp(bak()), bakBefore);
  EXPECT_FALSE(fs::exists(fresh()));

  owner->setInt("curLevel", 2);
  ASSERT_EQ(owner->flush().status, Status::Saved) << "the owner saves as before";
  // Both are closed, so that the next store shows whether the lock was given back.
  owner.reset();
  second.reset();
  auto next = KeyValueStore::makeFile(dir);
  EXPECT_FALSE(next->loadReport().folderInUse) << "the lock goes with its store";
  EXPECT_EQ(next->getInt("curLevel"), 2);
}

TEST_F(StoreFile, ASecondInstanceLeavesADamagedSaveWhereItIs) {
  writeSave(1, "older");
  writeSave(2, "newer");
  spit(main(), "{ damaged");
  auto owner = KeyValueStore::makeFile(dir);  // sets it aside itself
  ASSERT_EQ(asideFiles().size(), 1u);
  // The owner moved the first damaged file away, so a new one is put there for the second store to
  // meet.
  spit(main(), "{ damaged again");
  auto second = KeyValueStore::makeFile(dir);
  EXPECT_TRUE(second->loadReport().folderInUse);
  // The guest takes its values from the backup in memory but moves nothing: there is still one
  // file set aside and the damaged save stays where it is.
  EXPECT_EQ(second->loadReport().outcome, Outcome::RestoredBackup);
  EXPECT_EQ(second->getInt("curLevel"), 1);
  EXPECT_EQ(asideFiles().size(), 1u);
  EXPECT_EQ(slurp(main()), "{ damaged again");
}

TEST_F(StoreFile, TwoInstancesOnAFolderNotYetMadeLeaveItToTheFirstOpened) {
  // The second one is told at once, and stays a guest even once the first has gone:
  // were the folder only made by a write, the one that ended last would save too.
  fs::path save = dir / "new" / "save";
  // Opening creates both missing levels of the path, before anything is written.
  auto a = KeyValueStore::makeFile(save);
  EXPECT_TRUE(fs::is_directory(save)) << "made at open, so that it can be locked";
  auto b = KeyValueStore::makeFile(save);
  EXPECT_EQ(a->loadReport().outcome, Outcome::FirstRun);
  EXPECT_EQ(b->loadReport().outcome, Outcome::FirstRun);
  EXPECT_FALSE(a->loadReport().folderInUse);
  EXPECT_TRUE(b->loadReport().folderInUse);
  EXPECT_EQ(sink.count("Another instance of the game is using the save folder"), 1u);
  a->setInt("curLevel", 3);
  b->setInt("curLevel", 4);
  ASSERT_EQ(a->flush().status, Status::Saved);
  // The lock is free from here on, yet b does not pick it up; its flush would replace level 3 with
  // 4.
  a.reset();
  EXPECT_EQ(b->flush().status, Status::NotWritten);
  b.reset();
  EXPECT_EQ(KeyValueStore::makeFile(save)->getInt("curLevel"), 3);
  EXPECT_EQ(sink.count("Another instance of the game is using the save folder"), 1u);
}

TEST_F(StoreFile, OpeningTheContextsOwnFolderAgainKeepsItWritable) {
  writeSave(1, "p");
  KeyValueStore::openFile(dir);
  sink.clear();
  // The context's old store has to give back the lock before the new one asks for it, or the game
  // would shut itself out and open as a guest.
  KeyValueStore& again = KeyValueStore::openFile(dir);
  EXPECT_FALSE(again.loadReport().folderInUse);
  again.setInt("curLevel", 6);
  EXPECT_EQ(again.flush().status, Status::Saved);
  EXPECT_EQ(sink.count("Another instance"), 0u);
  // Switching to memory gives an empty store and releases the folder; the line after reads the
  // saved 6 from disk.
  EXPECT_EQ(KeyValueStore::useMemory().getInt("curLevel"), 0);
  EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 6);
}

TEST_F(StoreFile, TheLockHoldsAcrossProcesses) {
  writeSave(1, "p");
  // Two pipes keep the processes in step: the child reports once it has opened the store, then
  // holds it until the parent answers.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child leaves through _exit, which skips the fixture's clean-up; a normal return would
    // delete the folder under the parent.
    auto s = KeyValueStore::makeFile(dir);
    char c = s->loadReport().folderInUse ? 'n' : 'y';
    if (write(toParent[1], &c, 1) != 1) _exit(2);
    if (read(toChild[0], &c, 1) < 0) _exit(2);  // holds the store until told
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has opened its store, so the parent cannot win the lock by being
  // faster.
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  auto here = KeyValueStore::makeFile(dir);
  EXPECT_TRUE(here->loadReport().folderInUse);
  here->setInt("curLevel", 5);
  EXPECT_EQ(here->flush().status, Status::NotWritten);
  here.reset();
  // Lets the child end; waiting for it below makes sure the lock is gone before the folder is
  // opened again.
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  auto after = KeyValueStore::makeFile(dir);
  // _exit ran no destructor in the child, so the lock went with the process itself.
  EXPECT_FALSE(after->loadReport().folderInUse);
  EXPECT_EQ(after->getInt("curLevel"), 1);
}

TEST_F(StoreFile, AFlushThatTheLoaderWouldRefuseIsNotWritten) {
  std::string good = writeSave(2, "p");
  auto s = KeyValueStore::makeFile(dir);
  // One byte more than 64 MiB, 67,108,865 characters, which puts the document over the read limit.
  // Written anyway, it would be a save that the next start refuses.
  s->setString("huge", std::string((64u << 20) + 1, 'x'));
  auto r = s->flush();
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_NE(r.error.find("read limit"), std::string::npos) << r.error;
  EXPECT_EQ(slurp(main()), good);
  EXPECT_FALSE(fs::exists(fresh()));
  // Without the large value the same store fits again and saves normally.
  s->remove("huge");
  s->setInt("curLevel", 3);
  ASSERT_EQ(s->flush().status, Status::Saved);
  s.reset();
  EXPECT_EQ(KeyValueStore::makeFile(dir)->getInt("curLevel"), 3);
}

// The format name is the application's: a file store reads and writes under the name it
// was given, refuses a file of another name, and with no name at all touches nothing.
TEST_F(StoreFile, TheFormatNameComesFromTheApplication) {
  std::string saved = writeSave(4, "p");
  EXPECT_NE(saved.find("\"format\": \"tangram-road-store\""), std::string::npos);

  // The copy gets a folder of its own, so the stores opened there do not meet a lock on the first
  // one.
  fs::path dir2 = dir / "second";
  fs::create_directories(dir2);
  fs::copy_file(main(), dir2 / "progress.json");
  {
    // Takes the place of the fixture's context within this block; afterwards the old one is back,
    // as the copy then loads again.
    Context bare;  // a context told nothing about the application
    auto s = KeyValueStore::makeFile(dir2);
    // With no format name the store cannot tell whose file this is, so it leaves it in place and
    // will not write.
    EXPECT_EQ(s->loadReport().outcome, StoreLoadReport::Outcome::KeptInPlace);
    s->setInt("curLevel", 9);
    EXPECT_EQ(s->flush().status, Status::NotWritten);
    EXPECT_TRUE(KeyValueStore::defaultSaveFolder().empty());
  }
  EXPECT_EQ(slurp(dir2 / "progress.json"), saved);
  EXPECT_EQ(KeyValueStore::makeFile(dir2)->getInt("curLevel"), 4);

  KeyValueStoreOptions other;
  // The option overrides the name from the application, so the same file now counts as foreign and
  // none of its values are taken over.
  other.format = "another-game-store";
  auto foreign = KeyValueStore::makeFile(dir, other);
  EXPECT_FALSE(foreign->contains("curLevel"));
  EXPECT_EQ(foreign->loadReport().reason, "unknown format");
}
