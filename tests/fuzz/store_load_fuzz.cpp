// libFuzzer target for the save store's loader: each input is put in a save folder as
// progress.json and opened the way the game opens it, in an engine context holding the
// game's save-format name. Whatever the bytes, the load must
// not crash, a refused file must be set aside unchanged, and after one more value is
// set, the flush must say Saved and the next open must read back every value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/Context.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "store/SaveFile.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using Outcome = engine::StoreLoadReport::Outcome;

namespace {

// What the game tells the engine about its saves (the fuzz target links no game code).
constexpr const char* kSaveFormat = "tangram-road-store";

std::unique_ptr<engine::Context> gContext;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "store fuzz: %s\n", what.c_str());
  std::abort();
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const fs::path& folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                        ? fs::path("/dev/shm")
                        : fs::temp_directory_path();
    std::string tmpl = (base / "store-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("no temporary folder");
    std::atexit([] {
      std::error_code e;
      fs::remove_all(folder(), e);
    });
    return fs::path(tmpl);
  }();
  return dir;
}

// One open, change, flush and reopen of a save folder holding input.
void check(const std::string& input) {
  const fs::path& dir = folder();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  std::ofstream(dir / KeyValueStore::kFileName, std::ios::binary) << input;

  // What a valid document holds, to compare with what the store reads and writes back.
  std::map<std::string, std::string> expected;
  auto parsed = engine::savefile::parse(input, kSaveFormat);
  std::map<std::string, std::string> seen;
  {
    auto s = KeyValueStore::makeFile(dir);
    const auto& report = s->loadReport();
    if (parsed.kind == engine::savefile::Parsed::Kind::Valid) {
      if (report.outcome != Outcome::Loaded) fail("a valid document was not loaded");
      for (auto it = parsed.doc["entries"].begin(); it != parsed.doc["entries"].end(); ++it)
        seen[it.key()] = s->getString(it.key());
    } else if (parsed.kind == engine::savefile::Parsed::Kind::Newer) {
      if (report.outcome != Outcome::KeptInPlace) fail("a newer document was not kept in place");
    } else {
      if (report.outcome != Outcome::Defaults) fail("a refused document did not give the defaults");
      if (slurp(report.asidePath) != input) fail("the set-aside file differs from the input");
    }
    if (report.outcome == Outcome::KeptInPlace) {
      if (slurp(dir / KeyValueStore::kFileName) != input) fail("a kept file was changed");
      return;
    }
    s->setString("fuzz.marker", "kept");
    auto r = s->flush();
    if (r.status != engine::FlushResult::Status::Saved) fail("flush failed: " + r.error);
  }
  auto again = KeyValueStore::makeFile(dir);
  if (again->loadReport().outcome != Outcome::Loaded)
    fail("what the flush wrote was not read back: " + again->loadReport().reason);
  if (again->getString("fuzz.marker") != "kept") fail("the new value was lost");
  for (const auto& [key, value] : seen)
    if (key != "fuzz.marker" && again->getString(key) != value) fail("the value of a key changed");
}

// A mutated document almost never matches its checksum; this gives it the right one,
// so that the entries the store adopts are fuzzed too.
std::string withItsChecksum(const std::string& input) {
  auto doc = nlohmann::json::parse(input, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return {};
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) return {};
  doc["checksum"] = engine::savefile::checksumOf(*entries);
  return engine::savefile::compactDump(doc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::EngineSettings settings;
  settings.applicationName = "tangram-road";
  settings.saveFormat = kSaveFormat;
  gContext = std::make_unique<engine::Context>(settings);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::LogSink quiet(8, false);
  engine::Log::setSink(&quiet);
  const std::string input(reinterpret_cast<const char*>(data), size);
  check(input);
  // Only shallow texts: the parse here has no depth bound of its own.
  if (engine::savefile::nestingDepth(input, engine::savefile::kMaxDepth) <= engine::savefile::kMaxDepth) {
    std::string fixed = withItsChecksum(input);
    if (!fixed.empty() && fixed != input) check(fixed);
  }
  return 0;
}
