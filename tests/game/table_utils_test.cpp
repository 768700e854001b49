/*
 * Checks the table helpers against literal results: counting, merging, deep copies, ordered key
 * walks, the search for the next lower row, and distances and angles. The tests that create a node
 * or use the global grid start a HeadlessApp first; the others need only plain values. The row
 * search reads the shared RoadGridTable, so its test empties that table before and after use.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <engine/headless/HeadlessApp.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/TableUtils.h"

namespace {

TEST(TableUtils, CountsAndCopies) {
  std::map<int, int> t{{1, 10}, {2, 20}, {7, 70}};
  EXPECT_EQ(tableNums(t), 3);
  EXPECT_EQ(tableNums(static_cast<const std::map<int, int>*>(nullptr)), 0);
  // A null table counts as empty, both as a typed pointer and as a bare nullptr.
  EXPECT_EQ(tableNums(nullptr), 0);

  std::map<int, int> t2{{7, 1}, {9, 90}};
  copyTable(t, t2);
  // Key 7 is in both tables and takes the source's 70; key 9, found only in the target, stays.
  EXPECT_EQ(t2, (std::map<int, int>{{1, 10}, {2, 20}, {7, 70}, {9, 90}}));
  copyTable(static_cast<const std::map<int, int>*>(nullptr), &t2);  // nothing happens
  EXPECT_EQ(tableNums(t2), 4);

  EXPECT_TRUE(copyAllTable(static_cast<const std::map<int, int>*>(nullptr)).empty());
}

TEST(TableUtils, DeepCopyClonesNestedRecords) {
  using Rec = std::map<int, std::shared_ptr<std::map<int, std::string>>>;
  Rec src;
  src[1] = std::make_shared<std::map<int, std::string>>(std::map<int, std::string>{{1, "x"}});
  Rec copy = copyAllTable(src);
  ASSERT_NE(copy[1], nullptr);
  EXPECT_NE(copy[1], src[1]);
  (*copy[1])[1] = "changed";
  EXPECT_EQ((*src[1])[1], "x");
}

// A record holding a node and a nested list: the copy names the same node and holds
// a new list with equal fields.
TEST(TableUtils, DeepCopySharesNodes) {
  engine::headless::HeadlessApp app;
  struct Rec {
    engine::Ptr<engine::Node> node;
    List<std::shared_ptr<int>> list;
  };
  Rec src;
  src.node = engine::Node::create();
  src.list.pushlast(std::make_shared<int>(1));
  src.list.pushlast(std::make_shared<int>(2));
  // Removing the first element does not renumber the rest: 2 stays at index 1 and first() becomes
  // 1. The copy must keep that offset.
  src.list.popfirst();
  std::map<int, Rec> table{{1, src}};
  auto nodes = std::map<int, engine::Ptr<engine::Node>>{{1, src.node}};

  auto copy = copyAllTable(table);
  EXPECT_EQ(copy[1].node, src.node);
  EXPECT_EQ(copy[1].list.first(), 1);
  EXPECT_EQ(*copy[1].list[1], 2);
  EXPECT_EQ(copyAllTable(nodes)[1], src.node);  // nodes behind pointers stay shared
}

TEST(TableUtils, SortedKeyWalks) {
  std::map<int, std::string> rows{{9, "c"}, {2, "a"}, {5, "b"}};
  EXPECT_EQ(pairsByKeys(rows), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(pairsByWithMaxKeys(rows), (std::vector<int>{9, 5, 2}));
  // The keys are fixed when the walk is made: a removed key is still visited, with no
  // entry; an added key is not visited.
  std::vector<std::string> seen;
  for (int k : pairsByKeys(rows)) {
    auto it = rows.find(k);
    seen.push_back(it == rows.end() ? "-" : it->second);
    if (k == 2) {
      rows.erase(5);
      rows[3] = "new";
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "-", "c"}));
}

TEST(TableUtils, NearestRowBelow) {
  engine::headless::HeadlessApp app;
  auto& grid = registry().RoadGridTable;
  grid.clear();
  for (int c : {2, 5, 9}) grid[4].emplace(c, RoadGridCell{});
  // Indexing alone creates the empty column, which must give the same answer as column 7, which is
  // not there at all.
  grid[6];  // a column without rows
  struct Case {
    int r, c;
    std::optional<int> want;
  };
  // The row found lies strictly below the one asked for: from row 5 it is 2, and from row 2 there
  // is none.
  const Case cases[] = {{4, 9, 5}, {4, 10, 9}, {4, 6, 5}, {4, 5, 2}, {4, 2, std::nullopt},
                        {4, 1, std::nullopt}, {6, 9, std::nullopt}, {7, 9, std::nullopt}};
  for (const auto& k : cases) EXPECT_EQ(LessRecentlyCol(k.r, k.c), k.want) << k.r << "," << k.c;
  grid.clear();
}

TEST(TableUtils, PointsDistancesAndAngles) {
  EXPECT_TRUE(isEqualPoint(engine::Vec2{3, 4}, engine::Vec2{3, 4}));
  EXPECT_FALSE(isEqualPoint(engine::Vec2{3, 4}, engine::Vec2{3, 5}));
  // A missing point equals no point, not even the origin.
  EXPECT_FALSE(isEqualPoint(std::optional<engine::Vec2>{}, std::optional<engine::Vec2>{engine::Vec2{}}));
  EXPECT_DOUBLE_EQ(getDistanceBetween({0, 0}, {3, 4}), 5.0);
  EXPECT_EQ(getPosTable(static_cast<const engine::Node*>(nullptr)), engine::Vec2(0, 0));

  struct Case {
    double bx, by, ex, ey, deg;
  };
  // The angle is that of the vector from the end point back to the begin point: (0, 0) to (1, 0)
  // gives (-1, 0), so 180 degrees. Equal points give 0.
  const Case cases[] = {{0, 0, 1, 0, 180}, {0, 1, 0, 0, 90}, {1, 0, 0, 1, -45},
                        {2, 2, 2, 2, 0},   {5, 5, 5, 6, -90}, {-1, 0, 0, 0, 180}};
  for (const auto& k : cases)
    EXPECT_NEAR(getGLAngle(k.bx, k.by, k.ex, k.ey), k.deg, 1e-9) << k.bx << "," << k.by << " " << k.ex << "," << k.ey;
}

}  // namespace
