/*
 * Checks how a resource name is turned into a file through an ordered list of search folders under
 * one root. The fixture makes a new temporary root for each test, and the tests fill it with real
 * files and links, then ask for the path, the text or the existence of a name. Results are
 * remembered until the search list changes, so files must be in place before the first lookup
 * unless that memory is the subject. Refusals are read from the log sink, which is cleared to
 * count the messages of one name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileLookup : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fileutils-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer and the root is read from
    // it afterwards. The fatal assertion keeps the test body from running without a folder.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    Log::setSink(&sink);
    files().setResourceRoot(root);
  }
  void TearDown() override {
    Log::setSink(nullptr);
    // The error_code form keeps a failed clean-up from throwing.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Asks for the instance on each call, because a nested TestApp changes which one get() returns.
  static FileUtils& files() { return FileUtils::get(); }
  void put(const std::string& rel, const std::string& text = "x") {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
  }

  fs::path root;
  LogSink sink{64, false};
};

}  // namespace

TEST_F(FileLookup, FirstFolderThatHoldsTheNameWins) {
  put("res/one/shared.png", "one");
  put("res/two/shared.png", "two");
  put("res/two/only2.png", "only two");
  put("res/two/Scene_6/Walkinglayer/x_23.png", "nested");
  // A folder of the wanted name comes first in the list; the search has to pass over it to the
  // file in res/two.
  put("res/one/dir.png/inner", "a folder is not a file");
  put("res/two/dir.png", "the file");
  for (const char* f : {"res/missing/", "res/one/", "res/two/"}) files().addSearchPath(f);
  ASSERT_EQ(files().searchPaths().size(), 3u);
  EXPECT_EQ(files().searchPaths()[0], "res/missing/");

  struct Case {
    const char* name;
    const char* content;  // nullptr: not found
  };
  const Case cases[] = {
      {"shared.png", "one"},
      {"only2.png", "only two"},
      {"Scene_6/Walkinglayer/x_23.png", "nested"},
      {"dir.png", "the file"},
      {"nowhere.png", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = files().readText(c.name);
    EXPECT_EQ(files().isFileExist(c.name), c.content != nullptr);
    if (c.content) {
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, c.content);
      EXPECT_TRUE(fs::equivalent(*files().fullPathFor(c.name), root / "res/two" / c.name) ||
                  fs::equivalent(*files().fullPathFor(c.name), root / "res/one" / c.name));
    } else {
      EXPECT_FALSE(text);
      EXPECT_FALSE(files().fullPathFor(c.name));
    }
  }
  // The loop accepts either folder, so the order is pinned down here.
  EXPECT_TRUE(fs::equivalent(*files().fullPathFor("shared.png"), root / "res/one/shared.png"));
}

TEST_F(FileLookup, NoSearchFoldersMeansTheRootItself) {
  put("top.txt", "top");
  put("sub/inner.txt", "inner");
  EXPECT_TRUE(files().searchPaths().empty());
  EXPECT_EQ(files().readText("top.txt").value_or(""), "top");
  EXPECT_EQ(files().readText("sub/inner.txt").value_or(""), "inner");
  // Subfolders are not searched: the name has to hold the whole path from the root.
  EXPECT_FALSE(files().isFileExist("inner.txt"));
}

TEST_F(FileLookup, NamesThatLeaveTheRootAreRefusedAndLoggedOnce) {
  put("res/a.png");
  put("secret.txt", "outside the search folder");
  files().addSearchPath("res");
  // A ".." part is enough for refusal, even in "res/..", which does not climb above its start.
  // Joining an absolute path with std::filesystem would drop the folder in front of it.
  const char* refused[] = {"../secret.txt", "a/../../secret.txt", "..", "res/..", "/etc/passwd",
                           "//etc/passwd"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    sink.clear();
    EXPECT_FALSE(files().fullPathFor(name));
    EXPECT_FALSE(files().readText(name));
    EXPECT_FALSE(FileUtils::isSafeName(name));
    EXPECT_EQ(sink.count("Refused the resource name"), 1u);
    files().fullPathFor(name);
    EXPECT_EQ(sink.count("Refused the resource name"), 1u) << "logged once per name";
  }
  // Dots inside a part are an ordinary name.
  put("res/a..b.png");
  EXPECT_TRUE(files().isFileExist("a..b.png"));
  EXPECT_TRUE(files().isFileExist("./a.png"));
}

TEST_F(FileLookup, ResultsAreRememberedBothWays) {
  put("res/late/x.png", "late");
  files().addSearchPath("res/early");
  files().addSearchPath("res/late");
  EXPECT_TRUE(files().isFileExist("x.png"));
  EXPECT_FALSE(files().isFileExist("y.png"));
  put("res/early/x.png", "early");  // would win if looked up again
  put("res/late/y.png");
  EXPECT_TRUE(fs::equivalent(*files().fullPathFor("x.png"), root / "res/late/x.png"));
  EXPECT_FALSE(files().isFileExist("y.png"));

  // The new folder need not exist: adding it is enough to forget both the hit for x.png and the
  // miss for y.png.
  files().addSearchPath("res/more");  // a changed search list starts afresh
  EXPECT_TRUE(fs::equivalent(*files().fullPathFor("x.png"), root / "res/early/x.png"));
  EXPECT_TRUE(files().isFileExist("y.png"));
}

TEST_F(FileLookup, PopupNotifyIsKeptAndANewContextGivesAFreshInstance) {
  files().addSearchPath("a");
  files().setPopupNotify(false);
  EXPECT_FALSE(files().isPopupNotify());
  {
    enginetest::TestApp fresh;
    EXPECT_TRUE(FileUtils::get().searchPaths().empty());
    EXPECT_TRUE(FileUtils::get().isPopupNotify());
  }
  // The outer instance is back with its own setting once the inner app is gone.
  EXPECT_FALSE(files().isPopupNotify());
}

TEST_F(FileLookup, LinksThatLeadOutOfTheirFolderAreRefusedAndLoggedOnce) {
  put("res/a.png", "inside");
  put("res/deep/b.png", "deeper inside");
  put("secret.txt", "outside the search folder");
  put("other/c.png", "another tree");
  // The names themselves are plain, so only the resolved target can show that they lead away.
  fs::create_symlink(root / "secret.txt", root / "res/secret.png");
  fs::create_symlink("/etc/passwd", root / "res/passwd.png");
  fs::create_symlink(root / "other", root / "res/away");
  fs::create_symlink("a.png", root / "res/alias.png");  // stays inside: fine
  fs::create_symlink("deep", root / "res/near");
  fs::create_symlink(root / "other", root / "linked");  // a search folder that is a link
  files().addSearchPath("res");
  // other/c.png is served through this folder but refused as away/c.png: the limit is the search
  // folder after its own link is resolved.
  files().addSearchPath("linked");

  for (const char* name : {"secret.png", "passwd.png", "away/c.png"}) {
    SCOPED_TRACE(name);
    sink.clear();
    EXPECT_FALSE(files().fullPathFor(name));
    EXPECT_FALSE(files().readText(name));
    EXPECT_FALSE(files().isFileExist(name));
    EXPECT_EQ(sink.count("leads out of the folder"), 1u);
  }
  EXPECT_EQ(files().readText("alias.png").value_or(""), "inside");
  EXPECT_EQ(files().readText("near/b.png").value_or(""), "deeper inside");
  EXPECT_EQ(files().readText("c.png").value_or(""), "another tree");
}

TEST_F(FileLookup, NamesAndFoldersHoldingANulByteAreRefused) {
  put("res/a.png", "a");
  files().addSearchPath("res");
  // The lengths are explicit, since a string built from a plain literal would stop at the NUL and
  // leave the good name a.png. 5 characters, the NUL and 16 more make 22.
  const std::string names[] = {std::string("a.png\0", 6), std::string("a.png\0../../etc/passwd", 22),
                               std::string("\0", 1)};
  for (const auto& name : names) {
    SCOPED_TRACE(name.size());
    sink.clear();
    EXPECT_FALSE(FileUtils::isSafeName(name));
    EXPECT_FALSE(files().fullPathFor(name));
    EXPECT_FALSE(files().readText(name));
    EXPECT_EQ(sink.count("holds a NUL byte"), 1u);
  }
  // A lookup whose only search folder is the bad one.
  FileUtils lookup;
  lookup.setResourceRoot(root);
  lookup.addSearchPath(std::string("res\0/x", 6));
  // Cleared after the folder was added, so the one message counted below comes from the lookups;
  // two different names share it.
  sink.clear();
  EXPECT_FALSE(lookup.isFileExist("a.png"));
  EXPECT_FALSE(lookup.isFileExist("b.png"));
  EXPECT_EQ(sink.count("Ignored the search folder"), 1u);
}
