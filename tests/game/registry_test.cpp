/*
 * Checks what a reset of the global registry replaces and what it leaves alone. Progress is read
 * back from the key-value store, while tables, schedule ids and object pointers start empty. State
 * kept outside the registry follows other rules: weak globals keep pointing at their object as
 * long as its owner does, and modules clear their own objects through a reset hook. The fixture
 * resets before and after each test, because the registry is shared by them all.
 */
#include <gtest/gtest.h>

#include <memory>

#include <engine/headless/HeadlessApp.h>
#include <engine/scene/Node.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameGlobals.h"

namespace {

class GameRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { resetGameRegistry(); }
  void TearDown() override {
    // The registry reset leaves this weak global as it is, so it is cleared by hand.
    m_news.reset();
    resetGameRegistry();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so both resets run while it
  // lives.
  engine::headless::HeadlessApp app;
};

TEST_F(GameRegistryTest, AFirstRunEntersSceneOneLevelOneWithNoSpirits) {
  resetGameRegistry();
  EXPECT_EQ(registry().gameMainControlScene, 1);
  EXPECT_EQ(registry().gameMainControlLevel, 1);
  EXPECT_EQ(registry().jinglingNum, 0);
}

TEST_F(GameRegistryTest, ResetReadsTheStoreAndEmptiesEverything) {
  auto& r = registry();
  auto block = std::make_shared<LBlockNode>();
  r.RoadBlockTable.pushlast(block);
  // Moves the list's first index on, so the later check for 0 can tell a new list from an emptied
  // one.
  r.RoadBlockTable.popfirst();
  r.RoadBlockTable.pushlast(block);
  r.RoadGridTable[3][2] = RoadGridCell{};
  r.RoadAllGridTable.emplace_back();
  // The block now sits in two tables; a final use count of 1 shows that both released it.
  r.SpecialBlockTable[1] = block;
  r.RoadSpecialAllBlockTable.emplace_back();
  r.RoadOtherBlockTable[1] = nullptr;
  r.RoadOtherAllBlockTable.emplace_back();
  r.gameMasterScheduleID = 7;
  r.gameControllerScheduleID = 8;
  r.gameMainControlScene = 6;
  r.jinglingNum = 3;

  // The stored 4 and 7 differ from the 6 and 3 set above, so values left over from the old
  // registry would fail the checks.
  auto& store = engine::KeyValueStore::get();
  store.setInt("curScene", 4);
  store.setInt("curLevel", 2);
  store.setInt("jinglingNum", 7);
  resetGameRegistry();

  auto& n = registry();
  EXPECT_EQ(n.gameMainControlScene, 4);
  EXPECT_EQ(n.gameMainControlLevel, 2);
  EXPECT_EQ(n.jinglingNum, 7);
  EXPECT_TRUE(n.RoadBlockTable.empty());
  EXPECT_EQ(n.RoadBlockTable.first(), 0);  // a new list, not a popped one
  EXPECT_TRUE(n.RoadGridTable.empty());
  EXPECT_TRUE(n.RoadAllGridTable.empty());
  EXPECT_TRUE(n.SpecialBlockTable.empty());
  EXPECT_TRUE(n.RoadSpecialAllBlockTable.empty());
  EXPECT_TRUE(n.RoadOtherBlockTable.empty());
  EXPECT_TRUE(n.RoadOtherAllBlockTable.empty());
  EXPECT_EQ(n.gameMasterScheduleID, 0u);
  EXPECT_EQ(n.gameControllerScheduleID, 0u);
  EXPECT_EQ(n.gameScene, nullptr);
  EXPECT_EQ(n.gameMaster, nullptr);
  EXPECT_EQ(n.playerBlock, nullptr);
  EXPECT_EQ(n.blockbaglayer, nullptr);
  EXPECT_EQ(n.clueslayer, nullptr);
  EXPECT_EQ(block.use_count(), 1);  // the registry let go of it
}

// A block whose destruction looks at the registry, as a node leaving the field may.
struct WatchingBlock : LBlockNode {
  explicit WatchingBlock(int* seen) : seen(seen) {}
  ~WatchingBlock() override { *seen = registry().RoadBlockTable.getSize(); }
  int* seen;
};

TEST_F(GameRegistryTest, OldObjectsGoOnlyOnceTheNewRegistryStands) {
  // No list size is -1, so it would show that the destructor never ran.
  int seen = -1;
  registry().RoadBlockTable.pushlast(std::make_shared<WatchingBlock>(&seen));
  registry().RoadBlockTable.pushlast(std::make_shared<LBlockNode>());
  resetGameRegistry();
  EXPECT_EQ(seen, 0);
}

TEST_F(GameRegistryTest, OwnerSetGlobalsSurviveAResetButNeverOutliveTheirObject) {
  auto banner = engine::Node::create();
  m_news = banner;
  resetGameRegistry();
  EXPECT_EQ(m_news.lock(), banner);
  banner.reset();  // its screen is gone
  EXPECT_EQ(m_news.lock(), nullptr);
  EXPECT_TRUE(guidelayer.expired());
  EXPECT_TRUE(m_bk.expired());
  EXPECT_TRUE(m_tb.expired());
  EXPECT_TRUE(m_bl.expired());
}

TEST_F(GameRegistryTest, ModulesDropTheirOwnPlaySceneObjectsWithTheReset) {
  static engine::Ptr<engine::Node> moduleHeld;
  // Static, so that repeating the test in one process adds the hook only once.
  static bool hooked = false;
  if (!hooked) {
    addGameRegistryResetHook([] { moduleHeld.reset(); });
    hooked = true;
  }
  moduleHeld = engine::Node::create();
  resetGameRegistry();
  EXPECT_EQ(moduleHeld, nullptr);
}

}  // namespace
