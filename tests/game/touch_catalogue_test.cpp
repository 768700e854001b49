// The touchable catalogue: the records of the first levels field by field, the rules
// every level table keeps (key, numbering, clue sharing, trigger references), the
// lookups and their misses, and the key helpers the scenery binding uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/Manager.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// Every reaction field of a record that is set, by name.
std::vector<std::string> triggerFieldsSet(const TouchInfo& r) {
  // Presence alone counts: an optional holding zero, false or an empty string still adds its name.
  // ScActionName, ScNum and isAction are left out because the first-levels test checks them on
  // their own. A new reaction field has to be noted here too, or that test would accept records
  // that set it.
  std::vector<std::string> set;
  auto note = [&](bool present, const char* name) {
    if (present) set.emplace_back(name);
  };
  // otherTouchNode and OtherTouchNode are separate fields that differ only in the case of one
  // letter, as do MubiaoName and mubiaoName further down.
  note(r.otherTouchNode.has_value(), "otherTouchNode");
  note(r.OtherTouchNode.has_value(), "OtherTouchNode");
  note(r.AnOtherTouchNode.has_value(), "AnOtherTouchNode");
  note(r.TouchName.has_value(), "TouchName");
  note(r.OtherTouchName.has_value(), "OtherTouchName");
  note(r.AnOtherScName.has_value(), "AnOtherScName");
  note(r.OtherName.has_value(), "OtherName");
  note(r.OtherScName.has_value(), "OtherScName");
  note(r.OtherScNum.has_value(), "OtherScNum");
  note(r.otherNum.has_value(), "otherNum");
  note(r.MubiaoName.has_value(), "MubiaoName");
  note(r.mubiaoName.has_value(), "mubiaoName");
  note(r.mubiaopoint.has_value(), "mubiaopoint");
  note(r.mubiaoend.has_value(), "mubiaoend");
  note(r.endpoint.has_value(), "endpoint");
  note(r.movetype.has_value(), "movetype");
  note(r.otherMoveType.has_value(), "otherMoveType");
  note(r.TouchBlockNum.has_value(), "TouchBlockNum");
  note(r.istouchSprite.has_value(), "istouchSprite");
  note(r.MaxNum.has_value(), "MaxNum");
  note(r.treenum.has_value(), "treenum");
  note(r.NodeTag.has_value(), "NodeTag");
  return set;
}

// A single name comes back as a list of one, so callers walk both forms alike. The form itself is
// lost, so a rule on list length must ask the variant first, as the OtherTouchNode check does.
std::vector<std::string> namesIn(const TouchNameOrList& v) {
  if (const auto* one = std::get_if<std::string>(&v)) return {*one};
  return std::get<std::vector<std::string>>(v);
}

// Clues of the levels whose records are given, by level key (the clue pictures per level).
const std::map<std::string, int> kClueCount = {{"1_1", 3}, {"1_2", 3}, {"1_3", 5}};

// Every rule a level table must keep broken in `t`, one line per fault; empty when sound.
std::vector<std::string> tableFaults(const std::string& levelKey, const TouchLevelTable& t) {
  // Works in two passes. The first checks each record alone and gathers block numbers and clue
  // counts; the second compares SameIndex with those counts, which are complete only once every
  // record has been seen.
  std::vector<std::string> faults;
  auto fault = [&](const std::string& key, const std::string& what) {
    faults.push_back(levelKey + " " + key + ": " + what);
  };
  // The set sorts the numbers and drops repeats. A repeated number still shows, because keys are
  // unique and one of the two records then disagrees with its key.
  std::set<int> numbers;
  std::map<int, int> perClue;
  for (const auto& [key, r] : t) {
    // The key is rebuilt from the record's own numbers: Touch1_2_4 with BlockData 5 gives
    // Touch1_2_5 and is reported.
    if (key != touchRecordKey(r.curScene, r.curLevel, r.BlockData)) fault(key, "key disagrees with record");
    // Needed beside the key check: a Touch1_3_1 record placed in the table of 1_2 agrees with its
    // own key and is caught only here.
    if (touchLevelKey(r.curScene, r.curLevel) != levelKey) fault(key, "record of another level");
    // Relies on the shape constants running from Block_Square to Block_Big_Triangle; a shape added
    // outside that range would be reported.
    if (r.TouchBlockType < Block_Square || r.TouchBlockType > Block_Big_Triangle) fault(key, "no shape");
    if (r.Touchcaizhi.empty()) fault(key, "no material");
    if (!r.BlockMassType) fault(key, "no mass");
    if (!r.CluesIndex || *r.CluesIndex < 1) fault(key, "no clue");
    if (r.isLoopTouch || r.isdisappear) fault(key, "isLoopTouch or isdisappear set");
    // Any stored value is a fault, zero included, since the count belongs to the copy a node
    // carries and not to the shared record.
    if (r.TouchNum) fault(key, "tap count stored");
    numbers.insert(r.BlockData);
    // A record without SameIndex is not counted. If Touch1_2_1 lost its value, clue 1 would count
    // one record while Touch1_2_2 still says 2, so the loss shows at its partner.
    if (r.CluesIndex && r.SameIndex) perClue[*r.CluesIndex]++;
    // Levels missing from kClueCount have no upper limit to check; their clue must still be at
    // least 1.
    auto clues = kClueCount.find(levelKey);
    if (clues != kClueCount.end() && r.CluesIndex && *r.CluesIndex > clues->second) {
      fault(key, "clue past the level's clues");
    }
    // Keys a reaction hands on must be records of this table.
    std::vector<std::string> named;
    // The word NoTouch is passed over in this field only. In the fields below it would be looked
    // up like any name and reported as missing.
    if (r.otherTouchNode) {
      for (const auto& n : namesIn(*r.otherTouchNode)) {
        if (n != "NoTouch") named.push_back(n);
      }
    }
    if (r.OtherTouchNode) {
      auto names = namesIn(*r.OtherTouchNode);
      // Only the list form must have three entries; a single name in this field is accepted.
      if (std::holds_alternative<std::vector<std::string>>(*r.OtherTouchNode) && names.size() != 3) {
        fault(key, "OtherTouchNode list not of three");
      }
      named.insert(named.end(), names.begin(), names.end());
    }
    if (r.AnOtherTouchNode) named.push_back(*r.AnOtherTouchNode);
    if (r.TouchName) named.push_back(*r.TouchName);
    for (const auto& n : named) {
      // The lookup stays within this table, so a reaction that names a record of another level is
      // a fault.
      if (!t.count(n)) fault(key, "names missing record " + n);
    }
    // Only the length is checked here; the names in this list are not looked up in the table.
    if (r.OtherTouchName && r.OtherTouchName->size() != 3) fault(key, "OtherTouchName not of three");
  }
  // Walks the sorted numbers against 1, 2, 3 and so on. With Touch1_2_2 gone they are 1, 3, 4, so
  // 3 meets an expected 2. The loop stops there, as one gap shifts every later number.
  int expected = 1;
  for (int n : numbers) {
    if (n != expected++) {
      faults.push_back(levelKey + ": block numbers not 1 to " + std::to_string(t.size()));
      break;
    }
  }
  // Moving Touch1_2_3 to clue 1 puts three records on that clue while they carry 2, 2 and 1, so
  // all three are reported.
  for (const auto& [key, r] : t) {
    if (r.CluesIndex && r.SameIndex && *r.SameIndex != perClue[*r.CluesIndex]) {
      fault(key, "SameIndex " + std::to_string(*r.SameIndex) + " but " +
                     std::to_string(perClue[*r.CluesIndex]) + " records share the clue");
    }
  }
  return faults;
}

// Each row's key is parsed into numbers and looked up through returnTouchRecord, so a failure here
// can come from the key parser as well as from the record.
TEST(TouchCatalogue, RecordsOfTheFirstLevels) {
  struct Row {
    const char* key;
    int shape;
    const char* material;
    int mass;
    // How many records of the level share the clue, the record itself included: Touch1_2_1 and
    // Touch1_2_2 both point at clue 1, so both hold 2.
    int same;
    int clue;
  };
  const Row rows[] = {
      {"Touch1_1_1", 1, "wod", Block_Board_Mass, 1, 1},
      {"Touch1_1_2", 2, "wod", Block_Board_Mass, 1, 2},
      {"Touch1_1_3", 2, "mogu", Block_Mogu_Mass, 1, 3},
      {"Touch1_2_1", 2, "wod", Block_Board_Mass, 2, 1},
      {"Touch1_2_2", 2, "wod", Block_Board_Mass, 2, 1},
      {"Touch1_2_3", 2, "wod", Block_Board_Mass, 1, 2},
      {"Touch1_2_4", 2, "cloud", Block_Cloud_Mass, 1, 3},
      {"Touch1_3_1", 2, "wod", Block_Board_Mass, 1, 1},
      {"Touch1_3_2", 4, "mogu", Block_Mogu_Mass, 1, 2},
      {"Touch1_3_3", 4, "stone", Block_Stone_Mass, 1, 3},
      {"Touch1_3_4", 2, "cloud", Block_Cloud_Mass, 2, 4},
      {"Touch1_3_5", 2, "cloud", Block_Cloud_Mass, 2, 4},
      {"Touch1_3_6", 2, "leav", Block_Mogu_Mass, 1, 5},
  };
  int total = 0;
  // The table sizes, 3 + 4 + 6, must match the rows above. Without this sum a record added to one
  // of these levels would go unchecked by the loop below.
  for (const std::string level : {"1_1", "1_2", "1_3"}) total += getTouchBlockCount(level);
  EXPECT_EQ(total, 13);
  for (const Row& row : rows) {
    // Adds the row's key to every failure message inside the loop; otherwise the failing record
    // could not be told from the line alone.
    SCOPED_TRACE(row.key);
    auto numbers = parseTouchRecordKey(row.key);
    ASSERT_TRUE(numbers);
    const TouchInfo* r = returnTouchRecord(numbers->scene, numbers->level, numbers->n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TouchBlockType, row.shape);
    EXPECT_EQ(r->Touchcaizhi, row.material);
    // Comparing against an optional makes an unset field fail the check instead of being read
    // while empty.
    EXPECT_EQ(r->BlockMassType, std::optional<int>(row.mass));
    EXPECT_EQ(r->SameIndex, std::optional<int>(row.same));
    EXPECT_EQ(r->CluesIndex, std::optional<int>(row.clue));
    EXPECT_EQ(r->BlockData, numbers->n);
    EXPECT_EQ(r->curScene, 1);
    EXPECT_EQ(r->curLevel, numbers->level);
    EXPECT_FALSE(r->isFlip);
    EXPECT_FALSE(r->tigger);
    EXPECT_FALSE(r->isLoopTouch);
    EXPECT_FALSE(r->isdisappear);
    EXPECT_TRUE(triggerFieldsSet(*r).empty());
    // These two are the only records of the first levels with a picture name and number, and of
    // the two only the leaf has isAction set.
    const bool named = std::string(row.key) == "Touch1_3_3" || std::string(row.key) == "Touch1_3_6";
    EXPECT_EQ(r->ScActionName.has_value(), named);
    EXPECT_EQ(r->ScNum.has_value(), named);
    EXPECT_EQ(r->isAction, std::string(row.key) == "Touch1_3_6");
  }
  // The stone names a picture but gives its block at once; the leaf grows first, with
  // the default reaction.
  const TouchInfo& stone = Touch1_3().at("Touch1_3_3");
  EXPECT_EQ(stone.ScActionName, std::optional<std::string>("guandengwuzi"));
  EXPECT_EQ(stone.ScNum, std::optional<int>(1));
  const TouchInfo& leaf = Touch1_3().at("Touch1_3_6");
  EXPECT_EQ(leaf.ScActionName, std::optional<std::string>("Leavgrow"));
  EXPECT_EQ(leaf.ScNum, std::optional<int>(20));
}

// A record feeds the block-data builder as it stands: the leaf weighs as a mushroom
// block, not by its material word.
TEST(TouchCatalogue, RecordsMakeTheirBlocks) {
  const GameDataTable leaf = BlockDataTransferFromData(Touch1_3().at("Touch1_3_6"));
  EXPECT_EQ(leaf.BlockType, std::optional<int>(Block_Small_Triangle));
  // The picture name joins a word for the shape with the material word: shape 2 with leav gives
  // this name, and shape 4 with stone gives bigTriangle_stone.png.
  EXPECT_EQ(leaf.blockPicName, "smallTriangle_leav.png");
  EXPECT_EQ(leaf.BlockMassType, std::optional<int>(Block_Mogu_Mass));
  EXPECT_EQ(leaf.blockIndex, std::optional<int>(6));
  EXPECT_EQ(leaf.CluesIndex, std::optional<int>(5));
  const GameDataTable stone = BlockDataTransferFromData(Touch1_3().at("Touch1_3_3"));
  EXPECT_EQ(stone.blockPicName, "bigTriangle_stone.png");
  EXPECT_EQ(stone.material, std::optional<std::string>("stone"));
  const GameDataTable square = BlockDataTransferFromData(Touch1_1().at("Touch1_1_1"));
  EXPECT_EQ(square.BlockType, std::optional<int>(Block_Square));
  EXPECT_EQ(square.blockPicName, "square_wod.png");

  // A carrier holding a copy of a record answers as the record, and what a reaction
  // writes on the carrier stays there.
  auto node = engine::Node::create();
  // make_shared copies the record. Handing the node the table's own record would let the write to
  // TouchNum below reach the catalogue.
  node->setExtra(std::make_shared<TouchInfo>(Touch1_3().at("Touch1_3_6")));
  const GameDataTable carried = BlockDataTransferFromNode(*node);
  EXPECT_EQ(carried.blockPicName, leaf.blockPicName);
  EXPECT_EQ(carried.blockIndex, leaf.blockIndex);
  TouchInfo* onNode = node->extra<TouchInfo>();
  ASSERT_NE(onNode, nullptr);
  EXPECT_TRUE(onNode->isAction);
  onNode->TouchNum = 1;
  EXPECT_FALSE(Touch1_3().at("Touch1_3_6").TouchNum);
}

TEST(TouchCatalogue, EveryTableKeepsTheRules) {
  // With no keys the loop below would run zero times and the test would pass without checking a
  // table.
  ASSERT_FALSE(touchCatalogueKeys().empty());
  for (const std::string& key : touchCatalogueKeys()) {
    const TouchLevelTable* t = returnTouchTable(key);
    ASSERT_NE(t, nullptr) << key;
    // An empty table breaks none of the rules in tableFaults, so emptiness has to be checked
    // separately.
    EXPECT_FALSE(t->empty()) << key;
    // ADD_FAILURE does not stop the test, so one run lists the faults of all the tables.
    for (const std::string& f : tableFaults(key, *t)) ADD_FAILURE() << f;
  }
}

// The tables of the scene files join the catalogue under their level keys, and the keys
// run in scene and level order (the text order would put "10_1" or "500_1" too early).
TEST(TouchCatalogue, SceneTablesJoinInSceneAndLevelOrder) {
  const std::vector<std::string>& keys = touchCatalogueKeys();
  for (const char* key : {"4_2", "5_1", "6_3", "7_4"}) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    ASSERT_NE(returnTouchTable(key), nullptr) << key;
    // Reads the scene from the first character, which works only for scenes of one digit: "5_1"
    // gives 5.
    EXPECT_EQ(returnTouchTable(key)->begin()->second.curScene, key[0] - '0') << key;
  }
  // The suffix turns a level key into a record key so the parser can split it: "1_3" becomes
  // Touch1_3_1 and gives scene 1, level 3. The record itself need not exist.
  for (size_t i = 1; i < keys.size(); ++i) {
    auto a = parseTouchRecordKey("Touch" + keys[i - 1] + "_1");
    auto b = parseTouchRecordKey("Touch" + keys[i] + "_1");
    ASSERT_TRUE(a && b);
    // Pairs compare the scene first and then the level, as numbers, so 9_1 comes before 10_1. The
    // strict comparison of neighbours also rules out a key listed twice.
    EXPECT_LT(std::pair(a->scene, a->level), std::pair(b->scene, b->level)) << keys[i - 1] << " " << keys[i];
  }
  // The coral level's nine plants each carry where and how they grow.
  for (int n = 1; n <= 9; ++n) {
    const TouchInfo* plant = returnTouchRecord(7, 4, n);
    ASSERT_NE(plant, nullptr) << n;
    EXPECT_TRUE(plant->ScActionName && plant->endpoint) << n;
    // Only plants 1 to 4 carry a ScNum; on plants 5 to 9 it must be unset.
    EXPECT_EQ(plant->ScNum.has_value(), n <= 4) << n;
  }
}

// The rule check itself finds each kind of broken table.
TEST(TouchCatalogue, RuleCheckFindsBrokenTables) {
  // Each change works on a fresh copy of the 1_2 table, so one case cannot affect the next and the
  // catalogue stays whole.
  auto faultsAfter = [](auto change) {
    TouchLevelTable t = Touch1_2();
    change(t);
    return tableFaults("1_2", t);
  };
  // The unchanged table must come out sound first; otherwise every case below would pass on a
  // fault that was there before its change.
  EXPECT_TRUE(faultsAfter([](TouchLevelTable&) {}).empty());
  struct Case {
    const char* what;
    // A plain function pointer, which a lambda converts to only when it captures nothing.
    void (*change)(TouchLevelTable&);
  };
  const Case cases[] = {
      {"number gap", [](TouchLevelTable& t) { t.erase("Touch1_2_2"); }},
      {"key and number disagree", [](TouchLevelTable& t) { t.at("Touch1_2_4").BlockData = 5; }},
      {"other level", [](TouchLevelTable& t) { t.at("Touch1_2_3").curLevel = 3; }},
      {"shared clue miscounted", [](TouchLevelTable& t) { t.at("Touch1_2_3").CluesIndex = 1; }},
      {"clue past the level", [](TouchLevelTable& t) { t.at("Touch1_2_4").CluesIndex = 4; }},
      {"missing reference",
       [](TouchLevelTable& t) { t.at("Touch1_2_1").otherTouchNode = TouchNameOrList{"Touch1_2_9"}; }},
      {"short list", [](TouchLevelTable& t) {
         // Both names exist in the table, so the length of two is the only thing wrong here.
         t.at("Touch1_2_1").OtherTouchNode =
             TouchNameOrList{std::vector<std::string>{"Touch1_2_2", "Touch1_2_3"}};
       }},
      {"stored tap count", [](TouchLevelTable& t) { t.at("Touch1_2_1").TouchNum = 0; }},
  };
  // Checks that some fault is found, not which one. Setting BlockData to 5, for example, yields
  // two: the key disagrees, and the numbers become 1, 2, 3, 5.
  for (const Case& c : cases) EXPECT_FALSE(faultsAfter(c.change).empty()) << c.what;
  // "NoTouch" names no record and is no fault.
  EXPECT_TRUE(faultsAfter([](TouchLevelTable& t) {
                t.at("Touch1_2_1").otherTouchNode =
                    TouchNameOrList{std::vector<std::string>{"NoTouch", "Touch1_2_2"}};
              }).empty());
}

TEST(TouchCatalogue, LookupsAndMisses) {
  // The lookup gives the table itself, every time.
  EXPECT_EQ(returnTouchTable("1_1"), &Touch1_1());
  // Addresses are compared, not contents, so a lookup that built a new table for each call would
  // fail.
  EXPECT_EQ(returnTouchTable("1_3"), returnTouchTable(std::string("1_3")));
  EXPECT_EQ(getTouchBlockCount("1_1"), 3);
  EXPECT_EQ(getTouchBlockCount("1_2"), 4);
  EXPECT_EQ(getTouchBlockCount("1_3"), 6);
  // Keys must match exactly: a trailing space, a leading zero or the Touch prefix misses. A miss
  // gives a null table and a count of 0.
  for (const char* key :
       {"1000_1", "1000_3", "500_2", "500_3", "0_0", "8_1", "", "1_1 ", "01_1", "Touch1_1"}) {
    EXPECT_EQ(returnTouchTable(key), nullptr) << key;
    EXPECT_EQ(getTouchBlockCount(key), 0) << key;
  }
  EXPECT_NE(returnTouchRecord(1, 2, 4), nullptr);
  // Block numbers start at 1 and 4 is the last one in this level, so the numbers on either side of
  // the range miss.
  EXPECT_EQ(returnTouchRecord(1, 2, 5), nullptr);
  EXPECT_EQ(returnTouchRecord(1, 2, 0), nullptr);
  EXPECT_EQ(returnTouchRecord(1000, 1, 1), nullptr);
  EXPECT_EQ(returnTouchRecord(1, 3, 6), &Touch1_3().at("Touch1_3_6"));
}

TEST(TouchCatalogue, KeyHelpers) {
  EXPECT_EQ(touchLevelKey(500, 1), "500_1");
  EXPECT_EQ(touchRecordKey(1, 2, 3), "Touch1_2_3");
  EXPECT_EQ(touchRecordKey(7, 3, 10), "Touch7_3_10");

  struct Case {
    const char* name;
    // An empty optional marks a name the parser must refuse.
    std::optional<TouchKeyNumbers> numbers;
  };
  // A valid name is Touch followed by exactly three numbers joined by underscores, with no sign,
  // leading zero or trailing text. 99999999999 does not fit a 32-bit int and must be refused, not
  // wrapped.
  const Case cases[] = {
      {"Touch1_2_3", TouchKeyNumbers{1, 2, 3}},
      {"Touch500_1_4", TouchKeyNumbers{500, 1, 4}},
      {"Touch7_3_10", TouchKeyNumbers{7, 3, 10}},
      {"Touch1000_12_345", TouchKeyNumbers{1000, 12, 345}},
      {"Touch1_2", std::nullopt},
      {"Touch1_2_", std::nullopt},
      {"Touch_1_2", std::nullopt},
      {"Touch1_2_3_4", std::nullopt},
      {"Touch1_2_3x", std::nullopt},
      {"Touch01_2_3", std::nullopt},
      {"Touch1_-2_3", std::nullopt},
      {"Touch1_+2_3", std::nullopt},
      {"Touch99999999999_1_1", std::nullopt},
      {"Light1_2_3", std::nullopt},
      {"touch1_2_3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseTouchRecordKey(c.name), c.numbers) << c.name;
    if (c.numbers) {
      // Rebuilding the key must return the same text. Accepting Touch01_2_3 would break this,
      // since its numbers rebuild as Touch1_2_3.
      EXPECT_EQ(touchRecordKey(c.numbers->scene, c.numbers->level, c.numbers->n), c.name);
    }
  }

  // The level key is the first two numbers whole, so 12 and 10 keep both their digits.
  EXPECT_EQ(getTouchLevelKeyOfName("Touch1_2_3"), std::optional<std::string>("1_2"));
  EXPECT_EQ(getTouchLevelKeyOfName("Touch500_1_4"), std::optional<std::string>("500_1"));
  EXPECT_EQ(getTouchLevelKeyOfName("Touch12_10_1"), std::optional<std::string>("12_10"));
  EXPECT_EQ(getTouchLevelKeyOfName("Tree1_2_3"), std::nullopt);

  // Replaces each "Light" in the name and checks nothing else: LightLight changes twice, while a
  // name without the full word comes back as it was.
  EXPECT_EQ(getTouchNameOfLightName("Light1_2_3"), "Touch1_2_3");
  EXPECT_EQ(getTouchNameOfLightName("LightLight"), "TouchTouch");
  EXPECT_EQ(getTouchNameOfLightName("Touch1_2_3"), "Touch1_2_3");
  EXPECT_EQ(getTouchNameOfLightName("Ligh"), "Ligh");
  EXPECT_EQ(getTouchNameOfLightName(""), "");
  // A lamp's name finds its record through the same lookups a node's does.
  const std::string lamp = getTouchNameOfLightName("Light1_3_3");
  // Light1_3_3 becomes Touch1_3_3, whose level key is 1_3, and the table under that key must hold
  // the name.
  auto levelKey = getTouchLevelKeyOfName(lamp);
  ASSERT_TRUE(levelKey);
  ASSERT_NE(returnTouchTable(*levelKey), nullptr);
  EXPECT_EQ(returnTouchTable(*levelKey)->count(lamp), 1u);
}

}  // namespace
