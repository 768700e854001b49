/*
 * Checks the list container on shared string pointers and on ints, together with the table helpers
 * removeAll and copyAllTable. Indices are absolute: pushlast extends the range at last(), popfirst
 * raises first(), and remove moves later elements down while first() stays. Each test builds a
 * small list, changes it, then checks its bounds, its elements or the text that walk collects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameUtils/List.h"
#include "GameUtils/TableUtils.h"

namespace {

using Str = std::shared_ptr<std::string>;

// Each call makes a new object, so two calls with the same text give unequal pointers. Tests that
// look an element up again keep it in a variable.
Str S(const char* s) { return std::make_shared<std::string>(s); }

// The elements from first() to last() as texts, "-" for nothing.
std::vector<std::string> walk(const List<Str>& l) {
  std::vector<std::string> out;
  // Both bounds are inclusive, and an empty list has last() one below first(), so the loop body
  // does not run for it.
  for (int i = l.first(); i <= l.last(); ++i) out.push_back(l.get(i) ? *l.get(i) : "-");
  return out;
}

TEST(List, NewListIsEmptyAndPopDoesNotMoveFirst) {
  List<Str> l;
  EXPECT_EQ(l.getSize(), 0);
  EXPECT_EQ(l.first(), 0);
  EXPECT_EQ(l.last(), -1);
  EXPECT_EQ(l.getFirst(), nullptr);
  EXPECT_EQ(l.getLast(), nullptr);
  EXPECT_EQ(l.popfirst(), nullptr);
  EXPECT_EQ(l.first(), 0);
  EXPECT_EQ(l.get(0), nullptr);
}

TEST(List, RemoveShiftsLaterElementsAndKeepsFirst) {
  List<Str> l;
  auto a = S("a"), b = S("b"), c = S("c");
  l.pushlast(a);
  l.pushlast(b);
  l.pushlast(c);
  EXPECT_EQ(l[0], a);
  EXPECT_EQ(l[2], c);
  EXPECT_TRUE(l.remove(0));
  EXPECT_EQ(walk(l), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(l.first(), 0);
  EXPECT_EQ(l.last(), 1);
  EXPECT_FALSE(l.remove(5));
  EXPECT_FALSE(l.remove(-1));
  EXPECT_EQ(l.getSize(), 2);
}

TEST(List, IndicesStayAbsoluteAfterPopfirst) {
  List<Str> l;
  auto a = S("a"), b = S("b"), c = S("c");
  l.pushlast(a);
  l.pushlast(b);
  EXPECT_EQ(l.popfirst(), a);
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l[1], b);
  EXPECT_EQ(l.get(0), nullptr);
  // After the pop, index 0 lies below first(), so it is refused rather than taken as the current
  // front.
  EXPECT_FALSE(l.remove(0));
  l.pushlast(c);
  EXPECT_EQ(l.last(), 2);
  EXPECT_EQ(walk(l), (std::vector<std::string>{"b", "c"}));
  // The result is the index, not a count: b sat at 1, and c then moves from 2 to 1, which brings
  // last() down to 1.
  EXPECT_EQ(l.removeObj(b), 1);
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l.last(), 1);
  EXPECT_EQ(l[1], c);
  EXPECT_EQ(l.removeObj(c), 1);
  EXPECT_TRUE(l.empty());
  // A list emptied by removal keeps its offset: first() 1 and last() 0 still give a size of 0.
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l.last(), 0);
}

TEST(List, RemoveObjTakesOnlyTheLowestMatch) {
  List<Str> l;
  auto a = S("a"), b = S("b");
  l.pushlast(a);
  l.pushlast(b);
  l.pushlast(a);
  EXPECT_EQ(l.removeObj(a), 0);  // index 0 is an answer, not a failure
  EXPECT_EQ(walk(l), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(l.removeObj(nullptr).has_value());
  EXPECT_FALSE(l.removeObj(S("b")).has_value());  // equal text, another object
  List<Str> none;
  EXPECT_FALSE(none.removeObj(a).has_value());
}

TEST(List, NumbersZeroAreRealElements) {
  List<int> l;
  l.pushlast(7);
  l.pushlast(0);
  // The 0 stands at index 1, behind the 7, so a value equal to int's default must still be found.
  EXPECT_EQ(l.removeObj(0), 1);
  EXPECT_EQ(l.getSize(), 1);
}

TEST(List, NothingStillTakesAnIndex) {
  List<Str> l;
  l.pushlast(nullptr);
  l.pushlast(S("x"));
  EXPECT_EQ(l.getSize(), 2);
  EXPECT_EQ(walk(l), (std::vector<std::string>{"-", "x"}));
}

// A walk with bounds fixed at its start that removes the element at the current index
// skips the one that moved into it and finds nothing at the old last index.
TEST(List, FixedBoundWalkThatRemovesSkipsTheNext) {
  List<Str> l;
  for (const char* s : {"a", "b", "c"}) l.pushlast(S(s));
  std::vector<std::string> seen;
  const int first = l.first(), last = l.last();
  // At i = 0 "a" goes, so b moves to 0 and c to 1; i = 1 reads c, and i = 2 lies past the new
  // last().
  for (int i = first; i <= last; ++i) {
    Str e = l.get(i);
    seen.push_back(e ? *e : "-");
    if (e && *e == "a") l.remove(i);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "-"}));
}

TEST(List, RemoveAllMakesANewList) {
  List<Str> l;
  l.pushlast(S("a"));
  l.pushlast(S("b"));
  // The pop moves first() to 1, so the later check for 0 shows a real reset and not just an
  // emptied range.
  l.popfirst();
  removeAll(l);
  EXPECT_EQ(l.first(), 0);
  EXPECT_EQ(l.last(), -1);
  l.pushlast(S("c"));
  EXPECT_EQ(*l[0], "c");
}

TEST(List, DeepCopyKeepsIndicesAndClonesRecords) {
  List<Str> l;
  l.pushlast(S("a"));
  l.pushlast(S("b"));
  // With first() at 1, a copy that renumbered its elements from 0 would fail the checks below.
  l.popfirst();
  List<Str> copy = copyAllTable(l);
  EXPECT_EQ(copy.first(), 1);
  EXPECT_EQ(copy.last(), 1);
  ASSERT_NE(copy[1], nullptr);
  EXPECT_EQ(*copy[1], "b");
  EXPECT_NE(copy[1], l[1]);  // a record behind a pointer is cloned
  *copy[1] = "z";
  EXPECT_EQ(*l[1], "b");
}

}  // namespace
