// Play scripts: the parser's checks, the runner's exit codes and messages, the save
// folder a run writes into, the state read from a real field, the touch and settle
// verbs on a running scene, and the player's verbs on the block in hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <engine/action/Interval.h>
#include <engine/audio/Audio.h>
#include <engine/input/Touch.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameScript/ScriptParser.h"
#include "GameScript/ScriptRunner.h"
#include "GameScript/ScriptState.h"
#include "GameScript/ScriptVerbs.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Sets just the resource root. The save folder, dump file and seed stay unset, so a test that
// needs one fills it in on the returned copy.
ScriptRunOptions options() {
  ScriptRunOptions o;
  o.resourceRoot = TR_SOURCE_ROOT;
  return o;
}

// Parses and runs the text in memory, without a script file. The name t.play is the prefix that
// later message checks look for, as in "t.play:3: ...".
ScriptOutcome run(const std::string& text, ScriptRunOptions o = options()) {
  return runScriptText(text, "t.play", o);
}

// A folder of this test alone, gone at the end.
struct TestFolder {
  // Must be built inside a running test, because current_test_info() is null outside one. The
  // process id keeps test processes that run side by side apart, and the test name separates tests
  // of one process. Two TestFolders in the same test would share a path, and the second would wipe
  // the first.
  TestFolder() {
    path = fs::temp_directory_path() /
           ("tr-script-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise leak its files into
    // checks such as is_empty.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TestFolder() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// A run keeping its save in folder/save and its final state in folder/end.json.
ScriptRunOptions savingInto(const TestFolder& folder) {
  // Only names the two paths and creates neither, so a test can still check that the folder stayed
  // empty when nothing ran.
  ScriptRunOptions o = options();
  o.saveDir = folder.path / "save";
  o.dumpFile = folder.path / "end.json";
  return o;
}

// A file that cannot be opened gives an empty string, so a missing file shows up in the caller as
// a failed search or a JSON parse error.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---- parsing ---------------------------------------------------------------------------

TEST(ScriptParse, CommentsBlankLinesAndEveryCommandOfTheTable) {
  ScriptParseResult r = parseScript(
      "# a comment line\n"
      "\n"
      "store curScene 2   # trailing comment\n"
      "store name \"a # not a comment\"\n"
      "boot\n"
      "level 1 5\n"
      "wait 0.5\n"
      "frames 3\n"
      "settle\n"
      "settle 4\n"
      "tap 100 200\n"
      "tap @buttonbag\n"
      "drag 1 2 3 4\n"
      "drag 1 2 3 4 7\n"
      "bag take 0\n"
      "steer 13 3\n"
      "turn\nconfirm\ncancel\nundo\nreset\n"
      "give square stone\n"
      "give parallelogram wod 5\n"
      "expect grid[13,3].mass >= 6\n"
      "expect road.route[0] == [107, 175]\n"
      "expect log.sounds has \"drop_water.mp3\"\n"
      "dump out.json\n"
      "screenshot \"shot one.png\"\r\n");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.commands.size(), 26u);
  EXPECT_EQ(r.commands[0].line, 3);
  EXPECT_EQ(r.commands[0].value, 2);
  EXPECT_EQ(r.commands[1].value, "a # not a comment");
  // The optional step count of drag is appended after the four coordinates: "drag 1 2 3 4 7" ends
  // its numbers with 7.
  EXPECT_EQ(r.commands[11].numbers.back(), 7);
  // The two words form one verb, and that joined name is what the verb is looked up by.
  EXPECT_EQ(r.commands[12].verb, "bag take");
  EXPECT_EQ(r.commands[22].value, nlohmann::json::parse("[107,175]"));
  // "grid[13,3].mass" splits into three steps: the key grid, the cell 13,3 and the key mass. The
  // reference points into r, so r has to outlive it.
  const ScriptPath& p = r.commands[21].path;
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[1].kind, ScriptPathStep::Kind::Cell);
  EXPECT_EQ(p.steps[1].col, 13);
  EXPECT_EQ(p.steps[1].row, 3);
  // This last line ends in \r\n, so the check also shows that the carriage return does not stick
  // to the file name.
  EXPECT_EQ(r.commands[25].text, "shot one.png");

  // A byte order mark before the first line is no part of the script.
  ScriptParseResult marked = parseScript("\xef\xbb\xbf" "boot\r\nexpect frame == 1\r\n");
  // The literal above is written in two pieces because a hex escape runs on through every hex
  // digit after it, and the b of boot would be read as part of \xbf.
  ASSERT_TRUE(marked.ok()) << marked.error;
  EXPECT_EQ(marked.commands[0].verb, "boot");
}

TEST(ScriptParse, MalformedLinesAreRefusedWithTheirLineAndWhy) {
  struct Case {
    const char* line;
    const char* why;
  };
  // The expected texts also fix which check wins. "store curScene" follows boot too, yet is
  // refused for its missing value, so a command's arguments are checked before its place in the
  // script. Limits are tried one step outside the range, as with 5184001 frames against a maximum
  // of 5184000.
  const Case cases[] = {
      {"tapp 1 2", "unknown command 'tapp'"},
      {"wait soon", "bad number 'soon'"},
      {"wait -1", "the seconds must lie between"},
      {"wait nan", "bad number 'nan'"},
      {"frames 1.5", "bad number '1.5'"},
      {"frames 5184001", "the frame count must lie between 0 and 5184000"},
      {"tap 1", "tap takes X Y or @NAME"},
      {"tap @", "tap takes X Y or @NAME"},
      {"drag 1 2 3", "drag takes X1 Y1 X2 Y2 [STEPS]"},
      {"drag 1 2 3 4 0", "the steps must lie between"},
      {"pinch 1 2 3", "pinch takes X Y FROM TO [STEPS]"},
      {"pinch 1 2 -3 4", "the starting distance must lie between"},
      {"pinch 1 2 3 4 0", "the steps must lie between"},
      {"map 1", "map takes no arguments"},
      {"boot now", "boot takes no arguments"},
      {"level 1", "level takes SCENE LEVEL"},
      {"bag take", "bag takes 'take N'"},
      {"bag take -1", "the bag entry must lie between"},
      {"give cube stone", "unknown shape 'cube'"},
      {"give square", "give takes SHAPE MATERIAL [MASS]"},
      {"buy cube", "buy: unknown shape 'cube'"},
      {"buy square stone", "buy takes SHAPE"},
      {"store curScene", "store takes KEY VALUE"},
      {"store k [1]", "store: the value is true, false, a number or a quoted text"},
      {"store k play", "bad value 'play'"},
      {"expect screen ==", "expect takes PATH OP VALUE"},
      {"expect screen is \"play\"", "unknown comparison 'is'"},
      {"expect screen == play", "bad value 'play' (texts are written in double quotes)"},
      {"expect frame < \"ten\"", "expect: < compares numbers"},
      {"expect blocks[x].id == 1", "[x] is not a list index"},
      {"expect grid[1,].mass == 1", "[1,] is not a cell COL,ROW"},
      {"expect a..b == 1", "a key is missing"},
      {"expect a. == 1", "it ends without a key"},
      {"expect a[1 == 1", "'[' is not closed"},
      {"store name \"open", "a text is not closed"},
      {"dump", "dump takes a file name"},
      {"dump \"a\\qb\"", "dump: bad file name"},
      {"dump \"a\\u0000b\"", "dump: the file name a\\x00b holds a control character"},
      {"screenshot \"a\\nb.png\"", "screenshot: the file name a\\x0ab.png holds a control character"},
      {"expect screen == [[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]", "lists and objects nest deeper than 16"},
      {"expect log.sounds has [\"a\\\"b]", "a text is not closed"},
      {"boot", "boot: the game has already started"},
      {"store \xff 1", "store: the key '\\xff' is not plain text"},
      {"store curLevel 2", "store: keys are set before 'boot'"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("# header\nboot\n") + c.line + "\n";
    ScriptParseResult r = parseScript(text);
    EXPECT_FALSE(r.ok()) << c.line;
    EXPECT_EQ(r.errorLine, 3) << c.line;
    // Searches for a part of the message, so wording around the reason may change without breaking
    // the case.
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.line << " -> " << r.error;
  }
}

// If the escaped quote ended the text, the quotes after it would pair up wrongly: the comma would
// fall inside a text and "c # d" outside one, and its # would start a comment that cuts the line
// off. The second line nests lists to a depth that is still accepted.
TEST(ScriptParse, QuotesInsideAWordMayBeEscaped) {
  ScriptParseResult r = parseScript("expect log.sounds == [\"a\\\"b\", \"c # d\"]\n"
                                    "expect screen == [[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]\n");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.commands[0].value, nlohmann::json::parse(R"(["a\"b", "c # d"])"));
}

// Whatever a file holds, its error is one short line: bytes that are no text are shown
// as \xNN and a long word is cut short, and a value nested too deep to compare is
// refused before it can wear out the stack.
TEST(ScriptParse, ErrorsShowScriptTextOnOneShortLine) {
  // A million characters is far beyond the 300 allowed for a message, so a word copied whole into
  // the error is caught.
  const std::string huge(1'000'000, 'x');
  struct Case {
    std::string text;
    const char* shown;
  };
  // The first case passes its length, 6, because the text holds a zero byte; built from the bare
  // literal, the string would end after \xfe. The bracket case has to be stopped by the depth
  // limit, since a parser that recursed a hundred thousand levels could run out of stack.
  const Case cases[] = {
      {std::string("\xff\xfe\0b\x01\n", 6), "unknown command '\\xff\\xfe\\x00b\\x01'"},
      {huge + "\n", "unknown command 'xxxxxxxx"},
      {"wait " + huge + "\n", "bad number 'xxxx"},
      {"expect screen == \"" + huge + "\n", "a text is not closed"},
      {"expect screen == " + std::string(100'000, '[') + std::string(100'000, ']') + "\n", "nest deeper"},
      {"expect " + std::string(100'000, '.') + " == 1\n", "bad path '....."},
  };
  for (const Case& c : cases) {
    ScriptParseResult r = parseScript(c.text);
    ASSERT_FALSE(r.ok());
    // Prints at most 200 characters, so a failing case does not flood the test output with the
    // huge word.
    EXPECT_NE(r.error.find(c.shown), std::string::npos) << r.error.substr(0, 200);
    EXPECT_LT(r.error.size(), 300u);
    // The range covers printable ASCII alone, so it rules out line breaks as well as raw bytes,
    // whether char is signed or not.
    for (char ch : r.error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << r.error.substr(0, 200);
  }
}

// ---- running ---------------------------------------------------------------------------

TEST(ScriptRun, ExitCodesAndMessages) {
  // Booting itself takes one frame, which is why frame is already 1 here. The other frame counts
  // in these tests build on that.
  ScriptOutcome ok = run("boot\nexpect screen == \"start\"\nexpect frame == 1\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.message;
  EXPECT_NE(ok.message.find("2 expects held"), std::string::npos) << ok.message;

  // The first failing expect stops the run: its line, the path, the expected and the
  // actual value; the later lines never run.
  ScriptOutcome failed = run("boot\nframes 4\nexpect frame == 9\nexpect bogus == 1\n");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.message.find("t.play:3: expect failed: frame == 9; actual 5"), std::string::npos)
      << failed.message;

  // A malformed line anywhere means nothing runs at all.
  ScriptOutcome malformed = run("boot\nexpect frame == 9\nfly away\n");
  EXPECT_EQ(malformed.exitCode, 2);
  EXPECT_NE(malformed.message.find("t.play:3: unknown command 'fly'"), std::string::npos) << malformed.message;

  ScriptRunOptions missing = options();
  missing.scriptFile = "/nonexistent/nothing.play";
  ScriptOutcome none = runScriptFile(missing);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.message.find("no such script file"), std::string::npos);

  // A file far larger than any script is refused before it is read.
  TestFolder folder;
  ScriptRunOptions huge = options();
  huge.scriptFile = folder.path / "huge.play";
  // Starts as a valid script and is then stretched to 67108865 bytes, one past the limit, so its
  // size is the one thing to refuse. Resizing avoids writing 64 MB of data.
  std::ofstream(huge.scriptFile) << "boot\n";
  fs::resize_file(huge.scriptFile, (64u << 20) + 1);
  ScriptOutcome big = runScriptFile(huge);
  EXPECT_EQ(big.exitCode, 2);
  EXPECT_NE(big.message.find("is larger than 64 MB"), std::string::npos) << big.message;
}

// Separates three results: a path that cannot exist in the state ends with 2, a path to an entry
// that is merely absent reads as null, and a comparison that does not hold ends with 1.
TEST(ScriptRun, PathsThatNameNothingAreScriptErrorsButAbsentEntriesAreNull) {
  struct Case {
    const char* expect;
    int exitCode;
  };
  // The absent cell shows the difference: grid[6,2] equals null and passes, while its mass is also
  // null and so differs from 3, which is a failed expect and not a script error. "has" looks for a
  // key in an object and for a part in a text, so "start" has "tar". One frame is 1/60, about
  // 0.0166667, which a small tolerance lets equal 0.016666; the same tolerance accepts 1.0000001
  // for 1 but not 1.01.
  const Case cases[] = {
      {"expect bogus == 1", 2},
      {"expect level.nothing == 1", 2},
      {"expect frame.count == 1", 2},
      {"expect blocks.first == 1", 2},
      {"expect level[0] == 1", 2},
      {"expect store.neverSet == null", 0},
      {"expect blocks[4] == null", 0},
      {"expect blocks[4].cells[0] == null", 0},
      {"expect grid[6,2] == null", 0},
      {"expect grid[6,2].mass == 3", 1},
      {"expect log.sounds.count == 0", 0},
      {"expect level has \"scene\"", 0},
      {"expect screen has \"tar\"", 0},
      {"expect time >= 0.0166", 0},
      {"expect time == 0.016666", 0},
      // Whole numbers are exact however large: no tolerance lets a count be off by one.
      {"expect frame == 1.0000001", 0},
      {"expect frame == 1.01", 1},
      {"expect frame != 2", 0},
      {"expect store.big == 1000001", 1},
      {"expect store.big == 1000000", 0},
      {"expect store.big <= 999999", 1},
      {"expect store.big >= 1000001", 1},
      {"expect screen < 3", 1},
  };
  for (const Case& c : cases) {
    // The store line comes first in every case because keys can be set only before boot.
    ScriptOutcome r = run(std::string("store big 1000000\nboot\n") + c.expect + "\n");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.expect << " -> " << r.message;
  }
}

TEST(ScriptRun, StoreValuesAreSetBeforeBootAndReadByIt) {
  ScriptOutcome r = run(
      "store curScene 3\nstore curLevel 4\nstore sound false\nstore volume 0.25\nstore name \"Ann\"\n"
      "boot\n"
      "expect store.curScene == 3\nexpect store.sound == false\nexpect store.volume == 0.25\n"
      "expect store.name == \"Ann\"\n"
      // The registry is made from the store at boot.
      "expect level.scene == 3\nexpect level.level == 4\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;

  EXPECT_EQ(run("boot\nstore curScene 3\n").exitCode, 2);
  // 99999999999 does not fit a 32-bit integer, whose maximum is 2147483647. The script is refused
  // with 2 and no altered number is stored.
  EXPECT_EQ(run("store big 99999999999\nboot\n").exitCode, 2);
}

// These lines are well formed on their own and fail for their place alone: a second boot, or a
// command that needs a running game before there is one. They share exit code 2 with malformed
// lines.
TEST(ScriptRun, CommandsOutOfPlaceAreScriptErrors) {
  for (const char* text : {"boot\nboot\n", "tap 1 2\n", "wait 1\n", "settle\n", "level 1 1\n", "screenshot a.png\n"}) {
    ScriptOutcome r = run(text);
    EXPECT_EQ(r.exitCode, 2) << text << " -> " << r.message;
  }
  ScriptOutcome r = run("frames 2\n");
  EXPECT_NE(r.message.find("t.play:1: frames: the game has not started"), std::string::npos) << r.message;

  // The order is checked with the rest before anything runs: a late `store` leaves no
  // save and no dump behind.
  TestFolder folder;
  ScriptRunOptions o = savingInto(folder);
  ScriptOutcome late = run("store curLevel 5\nboot\ndump " + (folder.path / "mid.json").string() +
                               "\nwait 1\nstore curLevel 6\n",
                           o);
  EXPECT_EQ(late.exitCode, 2);
  EXPECT_NE(late.message.find("t.play:5: store: keys are set before 'boot'"), std::string::npos) << late.message;
  EXPECT_TRUE(fs::is_empty(folder.path));
}

// After boot the game shows the start screen, so the verbs parse and are in order but have nothing
// to act on. That counts as a failed run, exit code 1, and not as a script error. The expect after
// each verb would hold, so the failure has to come from the verb.
TEST(ScriptRun, PlayerVerbsOutsidePlayFailTheRunWithWhy) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"bag take 0", "bag take: no play scene with a bag runs"},
      {"steer 3 2", "steer: the game has no block in hand"},
      {"turn", "turn: the game has no block in hand"},
      {"confirm", "confirm: the game has no drop overlay"},
      {"cancel", "cancel: the game has no drop overlay"},
      {"undo", "undo: the game has no undo button"},
      {"reset", "reset: no play scene with a bag runs"},
      {"give square stone 5", "give: no play scene with a bag runs"},
      {"buy square", "buy: no play scene with a bag runs"},
  };
  for (const Case& c : cases) {
    ScriptOutcome r = run(std::string("boot\n") + c.line + "\nexpect frame == 1\n");
    EXPECT_EQ(r.exitCode, 1) << c.line;
    EXPECT_NE(r.message.find(std::string("t.play:2: ") + c.why), std::string::npos) << r.message;
  }
}

TEST(ScriptRun, TimeAdvancesInWholeFixedFrames) {
  // Traces the rounding: 1 + 10 = 11, then half a second adds 30 frames for 41. A wait of 0.001 is
  // rounded up to one whole frame, 42, while a wait of 0 adds none. Time is then 42/60 = 0.7,
  // hence the bounds 0.69 and 0.71.
  ScriptOutcome r = run(
      "boot\nframes 10\nexpect frame == 11\nwait 0.5\nexpect frame == 41\nwait 0.001\nexpect frame == 42\n"
      "wait 0\nexpect frame == 42\nexpect time >= 0.69\nexpect time < 0.71\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST(ScriptRun, AGivenSaveFolderKeepsTheStoreAndADumpIsWrittenEvenOnFailure) {
  TestFolder folder;
  ScriptRunOptions o = savingInto(folder);
  // The last expect is meant to fail, since the level is 7 and not 8. Everything checked below
  // must therefore be written even though the run ends with 1.
  ScriptOutcome r = run("store curLevel 7\nboot\ndump " + (folder.path / "mid.json").string() +
                            "\nexpect level.level == 8\n",
                        o);
  EXPECT_EQ(r.exitCode, 1) << r.message;
  EXPECT_NE(readFile(o.saveDir.value() / "progress.json").find("\"curLevel\""), std::string::npos);
  ordered_json end = ordered_json::parse(readFile(folder.path / "end.json"));
  EXPECT_EQ(end["store"]["curLevel"], 7);
  ordered_json mid = ordered_json::parse(readFile(folder.path / "mid.json"));
  // The top-level sections that scripts address in their paths; each has to be present in a dump
  // even when it is empty for the current screen.
  for (const char* key : {"screen", "frame", "time", "store", "level", "grid", "blocks", "bag", "road", "walker",
                          "pass", "music", "hud", "devices", "log"})
    EXPECT_TRUE(mid.contains(key)) << key;

  // A second run on the same folder starts from the save the first one left.
  o.dumpFile.reset();
  // This script sets no key itself, so the 7 can come only from the save in the folder.
  EXPECT_EQ(run("boot\nexpect store.curLevel == 7\n", o).exitCode, 0);

  ScriptRunOptions bad = options();
  bad.dumpFile = folder.path / "no-such-folder" / "x.json";
  // The script succeeds here, so the 2 comes from the final dump whose folder does not exist. The
  // next line checks the same for the dump command.
  EXPECT_EQ(run("boot\n", bad).exitCode, 2);
  EXPECT_EQ(run("boot\ndump " + (folder.path / "no-such-folder" / "y.json").string() + "\n").exitCode, 2);

  // A save folder that cannot take the save is no success.
  std::ofstream(folder.path / "plain-file") << "x";
  ScriptRunOptions blocked = options();
  blocked.saveDir = folder.path / "plain-file";
  // A plain file stands where the save folder should be, so the save cannot be created inside it.
  // The commands all succeed, and the run must still not report 0.
  ScriptOutcome unsaved = run("store curLevel 3\nboot\n", blocked);
  EXPECT_EQ(unsaved.exitCode, 2);
  EXPECT_NE(unsaved.message.find("the save file was not written"), std::string::npos) << unsaved.message;
}

// A save made by another program may hold bytes that are no UTF-8: the state is still
// written, and shown in a failed expect, with replacement characters.
TEST(ScriptRun, TextsThatAreNoUtf8AreWrittenWithReplacementCharacters) {
  TestFolder folder;
  ordered_json state = {{"store", {{"name\xff", "a\xfe"}}}};
  ASSERT_TRUE(writeScriptState(state, folder.path / "s.json"));
  // The JSON parser throws on invalid UTF-8, so a parse that succeeds already shows that the
  // written file is well formed.
  ordered_json back = ordered_json::parse(readFile(folder.path / "s.json"));
  // \xef\xbf\xbd is U+FFFD, the replacement character. Each bad byte becomes one, in keys as well
  // as in values.
  EXPECT_EQ(back["store"]["name\xef\xbf\xbd"], "a\xef\xbf\xbd");
}

TEST(ScriptRun, WithoutASaveFolderTheRunLeavesNothingBehind) {
  // Must be built before TMPDIR is changed, since its own path comes from the temporary directory
  // in force at that moment.
  TestFolder folder;
  const char* old = std::getenv("TMPDIR");
  // Copies the value now, because setenv may invalidate the pointer that getenv returned. After
  // that, old serves only to tell whether the variable was set.
  std::string kept = old ? old : "";
  ::setenv("TMPDIR", folder.path.c_str(), 1);
  ScriptOutcome r = run("store curScene 2\nboot\nwait 1\n");
  // Restored before the checks so that later tests get their usual temporary directory. A variable
  // that was not set is removed again, because an empty one is not the same as none.
  if (old)
    ::setenv("TMPDIR", kept.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST(ScriptRun, ScreenshotWithoutASnapshotBackEndSaysSo) {
  TestFolder folder;
  // The game under test has no back end that can take a picture, so the command must end the run
  // with 2 and not pass without a file.
  ScriptOutcome r = run("boot\nscreenshot " + (folder.path / "a.png").string() + "\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.message.find("no PNG written"), std::string::npos) << r.message;
}

TEST(ScriptCommandLine, OptionsOfScriptMode) {
  // Script mode is recognised by --script at any position, in either spelling, "--script FILE" or
  // "--script=FILE".
  EXPECT_FALSE(isScriptCommandLine({"--offscreen", "--frames", "3"}));
  EXPECT_TRUE(isScriptCommandLine({"--seed", "4", "--script=a.play"}));
  ParsedScriptCommandLine p =
      parseScriptCommandLine({"--script", "a.play", "--save-dir=s", "--seed", "9", "--dump", "d.json"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.scriptFile, "a.play");
  EXPECT_EQ(p.options.saveDir.value(), "s");
  EXPECT_EQ(p.options.seed.value(), 9u);
  EXPECT_EQ(p.options.dumpFile.value(), "d.json");
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // An argument after an option is taken as its value even when it starts with a dash, so "--seed
  // -5" is reported as a bad number and not as a missing value.
  const std::vector<Case> cases{
      {{"--script"}, "--script needs a value"},
      {{"--script="}, "--script needs a value"},
      {{"--script", "a", "--script", "b"}, "--script is given twice"},
      {{"--script", "a", "--seed", "x"}, "--seed needs a non-negative whole number, not 'x'"},
      {{"--script", "a", "--seed", "-5"}, "--seed needs a non-negative whole number, not '-5'"},
      {{"--script", "a", "--seed=-5"}, "--seed needs a non-negative whole number, not '-5'"},
      {{"--script", "a", "--offscreen"}, "'--offscreen' has no meaning with --script"},
      {{"--dump", "d.json"}, "--script needs a file"},
  };
  for (const Case& c : cases) {
    ParsedScriptCommandLine r = parseScriptCommandLine(c.args);
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
}

// ---- the state of a real field -----------------------------------------------------------

class ScriptStateTest : public GameFixture {};

TEST_F(ScriptStateTest, GridAndBlocksComeFromTheRegistryWithStableNumbers) {
  setTerrain({"1a 1a 1a"});
  auto first = makeBlock(BlockTypeEnum::Block_Square, "wod", BlockMassTypeEnum::Block_Stone_Mass);
  auto second = makeBlock(BlockTypeEnum::Block_Square, "stone", BlockMassTypeEnum::Block_Stone_Mass);
  ASSERT_TRUE(landAt(first, 1, 2));
  ASSERT_TRUE(landAt(second, 2, 2));
  // Hands out the block numbers and remembers them between two states. observe() has to run before
  // a state is built, so that the blocks now in the table have a number to show.
  ScriptBlockIds ids;
  ids.observe();
  ordered_json s = buildScriptState(ids, true);

  // Captures s by reference, so after s is built again further down the same lambda reads the new
  // state. An absent entry also counts as Found and comes back as null.
  auto at = [&](const std::string& path) {
    std::string why;
    auto p = parseScriptPath(path, why);
    EXPECT_TRUE(p) << why;
    ScriptPathResult r = resolveScriptPath(s, *p);
    EXPECT_EQ(r.outcome, ScriptPathResult::Outcome::Found) << r.why;
    return r.value;
  };
  // Every cell with a record, in (col, row) order.
  ASSERT_GE(at("grid.count").get<int>(), 5);
  // Columns and rows start at 1, so 0,0 sorts before every cell. The strict comparison below
  // rejects duplicates as well as a wrong order.
  int lastCol = 0, lastRow = 0;
  for (const ordered_json& c : s["grid"]) {
    int col = c["col"], row = c["row"];
    EXPECT_TRUE(col > lastCol || (col == lastCol && row > lastRow)) << c.dump();
    lastCol = col;
    lastRow = row;
  }
  ordered_json wod = at("grid[1,2]");
  EXPECT_EQ(wod["material"], "wod");
  EXPECT_EQ(wod["type"], first->GridType[0]);
  EXPECT_EQ(at("grid[4,1]"), nullptr);

  // RoadBlockTable in its order; the grid names its blocks by the same numbers.
  ordered_json blocks = at("blocks");
  ASSERT_GE(blocks.size(), 2u);
  // Counts from the end, because the two blocks landed last and the table may hold others before
  // them.
  const ordered_json& b1 = blocks[blocks.size() - 2];
  const ordered_json& b2 = blocks[blocks.size() - 1];
  EXPECT_EQ(b1["class"], "LSquare");
  EXPECT_EQ(b1["material"], "wod");
  EXPECT_EQ(b1["mass"], BlockMassTypeEnum::Block_Stone_Mass);
  EXPECT_EQ(b1["cells"], ordered_json::parse("[[1,2]]"));
  EXPECT_EQ(b1["rotation"], 0);
  EXPECT_EQ(b1["flip"], false);
  EXPECT_EQ(wod["block"], b1["id"]);
  EXPECT_EQ(at("grid[2,2].block"), b2["id"]);
  EXPECT_NE(b1["id"], b2["id"]);

  // A block keeps its number when one before it leaves the table, and a new block gets
  // a number never used before.
  int firstId = b1["id"], secondId = b2["id"];
  // Takes the block out by hand: from the table, from the cell that names it, and from the test's
  // own pointer. If that frees it, the next block may be created at the same address, so numbers
  // tied to an address alone would give the third block the first one's number.
  registry().RoadBlockTable.removeObj(first);
  findRoadGridCell(registry().RoadGridTable, 1, 2)->GridSprite.clear();
  first.reset();
  auto third = makeBlock(BlockTypeEnum::Block_Square, "stone", BlockMassTypeEnum::Block_Stone_Mass);
  ASSERT_TRUE(landAt(third, 3, 2));
  ids.observe();
  s = buildScriptState(ids, true);
  EXPECT_EQ(at("grid[2,2].block"), secondId);
  int thirdId = at("grid[3,2].block");
  EXPECT_NE(thirdId, firstId);
  EXPECT_NE(thirdId, secondId);
  EXPECT_EQ(at("grid[1,2].block"), nullptr);
}

TEST_F(ScriptStateTest, RoadAndTouchComeFromTheRulesObject) {
  // Sets the fields directly, so the test needs no blocks and no finished road; it checks only
  // that they reach the state, each route point as an [x, y] pair.
  master().AllGameRoadPass = true;
  master().AllGameRoadTabel = {{107, 175}, {300, 175}};
  master().m_isTouchEnable = false;
  ScriptBlockIds ids;
  ordered_json s = buildScriptState(ids, true);
  EXPECT_EQ(s["road"]["complete"], true);
  EXPECT_EQ(s["road"]["route"], ordered_json::parse("[[107,175],[300,175]]"));
  EXPECT_EQ(s["level"]["touchEnabled"], false);
}

// ---- touches and settle on a running scene ---------------------------------------------

class ScriptVerbTest : public GameFixture {
 protected:
  // The fixture's game is already running, so the session is marked as booted here instead of by a
  // boot command.
  ScriptVerbTest() : session(app()) { session.booted = true; }

  VerbOutcome exec(const std::string& line) {
    // The fixture has booted the game already; the boot line only puts `line` in place.
    ScriptParseResult r = parseScript("boot\n" + line);
    EXPECT_TRUE(r.ok()) << r.error;
    // Takes the second command and skips the boot before it, which is never carried out. If the
    // line was refused, at() throws and the test stops here instead of reading past the end.
    const ScriptCommand& c = r.commands.at(1);
    return findScriptVerb(c.verb)(session, c);
  }

  // A node of the given name and box that logs the touches it gets.
  engine::Ptr<engine::Node> target(const std::string& name, engine::Vec2 pos, engine::Size size,
                                   engine::Node* parent = nullptr) {
    auto n = engine::Node::create();
    n->setName(name);
    n->setPosition(pos);
    n->setContentSize(size);
    auto l = engine::TouchListenerOneByOne::create();
    // Returning true claims the touch, without which no move or up would follow. The listener does
    // not check the node's box, so a test has to look at the logged position and not just at who
    // logged it. The name is captured by copy because it outlives this call.
    l->onBegan = [this, name](engine::Touch& t) {
      log.push_back(name + " down " + point(t.getLocation()));
      return true;
    };
    l->onMoved = [this, name](engine::Touch& t) { log.push_back(name + " move " + point(t.getLocation())); };
    l->onEnded = [this, name](engine::Touch& t) { log.push_back(name + " up " + point(t.getLocation())); };
    n->addTouchListener(l);
    (parent ? parent : &scene())->addChild(n, 100);
    return n;
  }
  static std::string point(engine::Vec2 p) {
    // Stream output drops trailing zeros, so a whole coordinate is logged as "120,210".
    std::ostringstream s;
    s << p.x << "," << p.y;
    return s.str();
  }

  std::vector<std::string> log;
  ScriptSession session;
};

TEST_F(ScriptVerbTest, TapAtANameHitsTheCentreOfTheFirstVisibleNodeOfThatName) {
  // The first bagButton is visible itself but sits under a hidden parent, and it is added before
  // the other one. The search must look at the ancestors too, or it would find this one first.
  auto hiddenParent = engine::Node::create();
  hiddenParent->setVisible(false);
  scene().addChild(hiddenParent, 100);
  target("bagButton", {0, 0}, {10, 10}, hiddenParent.get());
  target("bagButton", {100, 200}, {40, 20});
  EXPECT_EQ(exec("tap @bagButton").exitCode, 0);
  // The touch lands at the visible node's centre, not at the hidden one's (5, 5).
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::find(log.begin(), log.end(), "bagButton down 120,210"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "bagButton up 120,210"), log.end());

  // A centred anchor under a moved, scaled parent: the centre is where the player sees it.
  auto scaled = engine::Node::create();
  scaled->setPosition({400, 300});
  scaled->setScale(2);
  scene().addChild(scaled, 100);
  // With a centred anchor the node's middle lies at its own position, (10, 10) in the parent. The
  // parent's scale and place turn that into 400 + 2*10 = 420 and 300 + 2*10 = 320. Ignoring the
  // anchor would give 440, 330.
  auto centred = target("hud", {10, 10}, {20, 10}, scaled.get());
  centred->setAnchorPoint({0.5f, 0.5f});
  log.clear();
  EXPECT_EQ(exec("tap @hud").exitCode, 0);
  // (The fixture's listeners take every touch, so the others log it too.)
  EXPECT_NE(std::find(log.begin(), log.end(), "hud down 420,320"), log.end()) << log.front();

  VerbOutcome none = exec("tap @nothingHere");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.why.find("no visible node named 'nothingHere'"), std::string::npos);

  // A node whose centre lies off the screen is out of a player's reach.
  target("below", {100, -60}, {40, 20});
  log.clear();
  VerbOutcome off = exec("tap @below");
  EXPECT_EQ(off.exitCode, 1);
  EXPECT_NE(off.why.find("'below' lies off the screen"), std::string::npos) << off.why;
  // The centre would be at (120, -50). The verb refuses before it sends a touch, so no listener
  // has logged anything.
  EXPECT_TRUE(log.empty());
}

TEST_F(ScriptVerbTest, TapAndDragAtCoordinatesMoveInFrames) {
  target("pad", {0, 0}, {1334, 750});
  uint64_t before = app().frameIndex();
  EXPECT_EQ(exec("tap 10 20").exitCode, 0);
  // A tap takes one frame between its down and its up.
  EXPECT_EQ(app().frameIndex(), before + 1);
  EXPECT_EQ(log, (std::vector<std::string>{"pad down 10,20", "pad up 10,20"}));
  log.clear();
  EXPECT_EQ(exec("drag 0 0 100 50 2").exitCode, 0);
  // Two steps split the way from (0, 0) to (100, 50) into moves to (50, 25) and (100, 50). Each
  // step takes a frame, so with the tap before it the total is three.
  EXPECT_EQ(log, (std::vector<std::string>{"pad down 0,0", "pad move 50,25", "pad move 100,50", "pad up 100,50"}));
  EXPECT_EQ(app().frameIndex(), before + 3);
}

TEST_F(ScriptVerbTest, TheMapOpensOnlyFromTheStartScreen) {
  // The fixture runs a play scene.
  VerbOutcome r = exec("map");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.why.find("opens from the start screen"), std::string::npos) << r.why;
}

TEST_F(ScriptVerbTest, AFailedExpectShowsATextThatIsNoUtf8) {
  // Goes straight into the store, as a save from elsewhere would, instead of through a store line.
  engine::KeyValueStore::get().setString("name", "a\xfe");
  VerbOutcome r = exec("expect store.name == \"a\"");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.why.find("actual \"a\xef\xbf\xbd\""), std::string::npos) << r.why;
}

TEST_F(ScriptVerbTest, SettleWaitsForTheRoadsBlocksAndForTouch) {
  setTerrain({"1a 1a 1a"});
  auto block = makeBlock(BlockTypeEnum::Block_Square, "stone", BlockMassTypeEnum::Block_Stone_Mass);
  ASSERT_TRUE(landAt(block, 2, 2));
  // A move by nothing keeps the block busy for half a second without changing its cell, so settle
  // has an action to wait for.
  block->runAction(engine::MoveBy::create(0.5, {0, 0}));
  uint64_t before = app().frameIndex();
  EXPECT_EQ(exec("settle 2").exitCode, 0);
  uint64_t took = app().frameIndex() - before;
  // Half a second is 30 frames; the margin allows for the frame in which the action starts and the
  // one in which its end is noticed. The 2 given to settle is its time limit, and the wait ends
  // well before those 120 frames.
  EXPECT_GE(took, 29u);
  EXPECT_LE(took, 32u);
  EXPECT_EQ(block->getNumberOfRunningActions(), 0u);

  // Nothing here turns touch on again, so settle runs to its limit and has to say what held it up.
  master().m_isTouchEnable = false;
  VerbOutcome stuck = exec("settle 0.5");
  EXPECT_EQ(stuck.exitCode, 1);
  EXPECT_NE(stuck.why.find("touch is disabled"), std::string::npos) << stuck.why;
}

// ---- the player's verbs on the block in hand -----------------------------------------

class ScriptHandTest : public ScriptVerbTest {
 protected:
  // The store values name the same level as the terrain, scene 1 level 2, and have to be kept in
  // step with it. The check is an EXPECT because a gtest ASSERT returns from the function, which a
  // constructor does not allow.
  ScriptHandTest() {
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", 2);
    EXPECT_TRUE(setLevelTerrain("1_2"));
    installSteering();
  }
  engine::Ptr<LBlockNode> inHand(int shape) {
    auto block = makeBlock(shape, "stone", BlockMassTypeEnum::Block_Stone_Mass);
    takeIntoHand(block);
    return block;
  }
  // Wraps the list in a call, because the preprocessor would split a bare braced list at its
  // commas when it is passed to a gtest macro.
  static std::vector<GridRC> cells(std::initializer_list<GridRC> rc) { return rc; }
  // For a verb that the game cannot carry out: exit code 1 and a reason that contains the given
  // text.
  void expectFails(const std::string& line, const std::string& why) {
    VerbOutcome r = exec(line);
    EXPECT_EQ(r.exitCode, 1) << line;
    EXPECT_NE(r.why.find(why), std::string::npos) << line << " -> " << r.why;
  }
};

TEST_F(ScriptHandTest, SteerTapsTheBlockToTheCellAndSaysWhereItStops) {
  auto square = inHand(BlockTypeEnum::Block_Square);
  ASSERT_EQ(square->rc, cells({{7, 6}}));
  // Taken as a baseline, since sounds may have been played before the steering. From (7, 6) to
  // (12, 3) is 5 + 3 = 8 steps, one sound for each.
  const size_t sounds = app().audio().count(engine::AudioCall::PlayEffect, "block_move_sound.mp3");
  EXPECT_EQ(exec("steer 12 3").exitCode, 0);
  EXPECT_EQ(square->rc, cells({{12, 3}}));
  // One tap a cell, as a player steps it: five across, three down.
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "block_move_sound.mp3"), sounds + 8);
  // Steering works by taps on the screen, and one that hit the overlay's confirm or cancel would
  // take the block out of the hand.
  EXPECT_EQ(field().touchNode, square) << "no tap hit a button";
  EXPECT_EQ(exec("steer 12 3").exitCode, 0) << "already there";

  // The verb goes as far as the block can move and then fails, so the square is left at column 3
  // and not back at column 12.
  expectFails("steer 1 3", "steer: the block in hand goes no further left than (3, 3) (its columns end at column 3)");
  EXPECT_EQ(square->rc, cells({{3, 3}}));
  expectFails("steer 3 0", "steer: the cell (3, 0) lies off the grid");
  expectFails("steer 17 2", "lies off the grid (columns 1 to 16");

  // Up to the top row and the bounds on the right, where the buttons crowd the screen's edges.
  EXPECT_EQ(exec("steer 14 " + std::to_string(gridRowCount())).exitCode, 0);
  EXPECT_EQ(square->rc, cells({{14, gridRowCount()}}));

  // A two-cell block is steered by its second cell, which its column bounds measure.
  ASSERT_EQ(exec("cancel").exitCode, 0);
  auto para = inHand(BlockTypeEnum::Block_Parallelogram);
  EXPECT_EQ(exec("steer 4 5").exitCode, 0);
  ASSERT_EQ(para->rc.size(), 2u);
  EXPECT_EQ(para->rc[1], (GridRC{4, 5}));
}

TEST_F(ScriptHandTest, TurnConfirmCancelAndUndoPressTheOverlayAndTheBag) {
  // Without a block in hand none of them can be done.
  expectFails("steer 3 3", "steer: the game has no block in hand (no block is in hand");
  expectFails("turn", "turn: the game has no block in hand");
  expectFails("confirm", "confirm: the game has no drop overlay");
  expectFails("cancel", "cancel: the game has no drop overlay");
  // With no block in hand, undo gets as far as looking for a drop. With one in hand it is refused
  // earlier and for a different reason, as checked below.
  expectFails("undo", "undo: there is no confirmed drop to undo");

  auto para = inHand(BlockTypeEnum::Block_Parallelogram);
  EXPECT_EQ(exec("turn").exitCode, 0);
  EXPECT_EQ(para->blockRotation, 90);
  expectFails("undo", "undo: a block is in hand");

  // A cell under the block taken since its last step, then a cell taken before the step.
  auto other = makeBlock(BlockTypeEnum::Block_Square, "stone", BlockMassTypeEnum::Block_Stone_Mass);
  // Lands a block under the one in hand, which has not stepped since. The overlay has not judged
  // this cell again, so confirm has to detect it when pressed.
  ASSERT_TRUE(landAt(other, para->rc.front().r, para->rc.front().c));
  expectFails("confirm", "(a cell under it has been taken since its last step)");
  // A refused confirm changes nothing: the block is still in hand and no drop is recorded.
  EXPECT_EQ(field().touchNode, para);
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  // A copy and not a reference, because the cells change while the block is steered. Stepping one
  // column away and back makes the game judge the taken cell again, and the reason for the refusal
  // becomes the error picture.
  const GridRC ref = para->rc[1];
  ASSERT_EQ(exec("steer " + std::to_string(ref.r + 1) + " " + std::to_string(ref.c)).exitCode, 0);
  ASSERT_EQ(exec("steer " + std::to_string(ref.r) + " " + std::to_string(ref.c)).exitCode, 0);
  expectFails("confirm", "(its cells are taken; the confirm button shows its error picture)");

  ASSERT_EQ(exec("steer 7 5").exitCode, 0);
  EXPECT_EQ(exec("confirm").exitCode, 0);
  EXPECT_EQ(field().touchNode, nullptr);
  // One entry for the whole drop, although the block covers two cells.
  EXPECT_EQ(registry().RoadAllGridTable.size(), 1u);
  expectFails("confirm", "confirm: the game has no drop overlay");
  // The bag slides open first; its undo button shows only then.
  expectFails("undo", "undo: the bag's undo button is not showing");
  // Gives the bag 30 frames to slide open; before that its undo button is not there to be tapped.
  ASSERT_EQ(exec("wait 0.5").exitCode, 0);
  EXPECT_EQ(exec("undo").exitCode, 0);
  // Undo has to clear both the dropped cells and the bag's list of last drops, or the second undo
  // below would find something to take back.
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  EXPECT_TRUE(registry().blockbaglayer->_lastControlTable.empty());
  expectFails("undo", "undo: there is no confirmed drop to undo");

  auto square = inHand(BlockTypeEnum::Block_Square);
  EXPECT_EQ(exec("turn").exitCode, 0) << "a square does not turn, and that is no failure";
  EXPECT_EQ(exec("cancel").exitCode, 0);
  // Cancelling takes the block out of the scene and leaves the bag's count of used blocks at 0, as
  // if it had not been taken.
  EXPECT_EQ(square->getParent(), nullptr);
  EXPECT_EQ(registry().blockbaglayer->getUseBlockNum(), 0);
  expectFails("cancel", "(no block is in hand");
}
