// The monkey's invariants against fields broken on purpose, and its play reproducible
// from its seed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameBlock/LBlockNode.h"
#include "GameScript/ScriptMonkey.h"
#include "GameScript/ScriptParser.h"
#include "GameScript/ScriptRunner.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

// Damages a consistent field by hand and expects monkeyFieldBreach to describe the damage; it
// returns an empty text when the field holds together.
class MonkeyInvariantTest : public GameFixture {
 protected:
  // Two squares side by side on a row of ground, as landed blocks.
  void twoLanded() {
    setTerrain({"1a 1a 1a"});
    left = makeBlock(BlockTypeEnum::Block_Square);
    right = makeBlock(BlockTypeEnum::Block_Square, "wod");
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(landAt(left, 1, 2));
    ASSERT_TRUE(landAt(right, 2, 2));
  }
  // Returns a reference, so a test edits the live cell and not a copy; r and c must name an
  // existing cell.
  GridSpriteList& sprites(int r, int c) { return roadCellAt(r, c)->GridSprite; }

  // Members, because the cases' lambdas read them only when run: each twoLanded call replaces
  // both, and a case then works on the blocks of its own round.
  engine::Ptr<LBlockNode> left, right;
};

TEST_F(MonkeyInvariantTest, EachBreakOfTheGridAndTheBlockTableIsNamed) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    // A fragment looked for inside the reported text, so the wording around it is free to differ.
    const char* why;
  };
  const std::vector<Case> cases{
      {"a listed block missing from its cell", [&] { sprites(1, 2).clear(); },
       "covers cell (1, 2) but that grid cell does not hold it"},
      {"a cell's block missing from the table", [&] { registry().RoadBlockTable.removeObj(right); },
       "grid cell (2, 2) holds a block that RoadBlockTable does not list"},
      {"a block in a cell it does not cover", [&] { sprites(2, 2).push_back(left); },
       "grid cell (2, 2) holds a block whose cells do not include it"},
      {"two whole blocks in one cell",
       [&] {
         sprites(2, 2).push_back(left);
         // The block must also claim the cell. With the cell's list alone changed, this would be
         // the previous case, a block whose cells do not include it; now both sides agree and only
         // the overlap of two whole squares is left to report.
         left->rc.push_back(GridRC{2, 2});
       },
       "no complementary halves"},
      {"a block listed twice", [&] { registry().RoadBlockTable.pushlast(left); }, "lists block 0 twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    twoLanded();
    // The field is rebuilt for each case and must be consistent before the break, otherwise damage
    // left from an earlier case could pass for this one's.
    ASSERT_EQ(monkeyFieldBreach(), "");
    c.breakIt();
    EXPECT_NE(monkeyFieldBreach().find(c.why), std::string::npos) << monkeyFieldBreach();
  }
}

TEST_F(MonkeyInvariantTest, TheBagMustCountWhatIsTakenAndNotGivenBack) {
  setTerrain({"1a 1a 1a"});
  installSteering();
  ASSERT_TRUE(takeIntoHand(BlockTypeEnum::Block_Square));
  // A normal take must count as consistent: one entry used and one in hand. The reset below leaves
  // the used count at 1 and drops the taken count to 0.
  EXPECT_EQ(monkeyFieldBreach(), "");
  // The bag forgets which entry is in hand while its picture stays marked taken.
  registry().blockbaglayer->_indexBlock.reset();
  EXPECT_NE(monkeyFieldBreach().find("the bag counts 1 entries used, but 0 were taken"), std::string::npos)
      << monkeyFieldBreach();
}

// ---- whole runs ------------------------------------------------------------------------

struct MonkeyFolder {
  MonkeyFolder() {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    path = fs::temp_directory_path() /
           ("tr-monkey-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, so a run cannot start from
    // old saves.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // Runs also when a failed ASSERT returns early from the test.
  ~MonkeyFolder() { fs::remove_all(path); }
  fs::path path;
};

// Plays 400 events from the given seed and returns the state dumped at the end. The name separates
// both save folder and dump, so a second run in the same folder does not continue the first one's
// game.
nlohmann::json monkeyEnd(const fs::path& folder, const std::string& name, uint64_t seed) {
  ScriptRunOptions o;
  o.resourceRoot = TR_SOURCE_ROOT;
  o.saveDir = folder / name;
  o.dumpFile = folder / (name + ".json");
  o.monkeyEvents = 400;
  o.seed = seed;
  const ScriptOutcome outcome = runMonkeyOptions(o);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
  std::ifstream in(*o.dumpFile);
  // With exceptions turned off, a missing or malformed dump gives a discarded value, which the
  // next check reports as a failure.
  nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(state.is_discarded());
  return state;
}

TEST(MonkeyRunTest, TheSameSeedPlaysTheSameGame) {
  MonkeyFolder folder;
  const nlohmann::json a = monkeyEnd(folder.path, "a", 11);
  const nlohmann::json b = monkeyEnd(folder.path, "b", 11);
  // Only these parts of the dump are compared. Both values are const, so indexing cannot add a
  // missing key: each name must exist in the dump.
  for (const char* key : {"screen", "frame", "store", "grid", "blocks", "bag", "hud"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(a[key], b[key]);
  }
}

TEST(MonkeyRunTest, ItsScriptLineAndOptionsRefuseBadValues) {
  // In order: zero events, no seed, a negative seed, a seed that is no number, and one a single
  // step above the largest allowed, 9007199254740991. The boot line before each leaves the monkey
  // line as the reason for refusal.
  for (const char* line : {"monkey 0 1", "monkey 10", "monkey 10 -1", "monkey 10 x", "monkey 10 9007199254740992"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parseScript(std::string("boot\n") + line + "\n").ok());
  }
  EXPECT_FALSE(parseScript("monkey 10 1\n").ok()) << "the monkey plays a booted game";
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  const std::vector<Case> cases{
      {{"--monkey", "0"}, "--monkey needs a number of events"},
      {{"--monkey", "ten"}, "--monkey needs a number of events"},
      {{"--monkey=5", "--monkey=6"}, "--monkey is given twice"},
      {{"--monkey", "5", "--script", "a.play"}, "--script and --monkey do not go together"},
      {{"--monkey", "5", "--seed", "9007199254740992"}, "must not exceed 9007199254740991"},
  };
  for (const Case& c : cases) {
    ParsedScriptCommandLine r = parseScriptCommandLine(c.args);
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
  ParsedScriptCommandLine ok = parseScriptCommandLine({"--monkey", "5", "--seed", "3"});
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.options.monkeyEvents.value(), 5);
  EXPECT_EQ(ok.options.seed.value(), 3u);
}

}  // namespace
