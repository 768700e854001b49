/*
 * Checks how widgets turn raw touches into Began, Moved, Ended and Canceled events, and how a list
 * view shares touches with the items inside it. Touches go straight to the director's dispatcher
 * at world positions, and each button appends what it receives to a map keyed by its name. The
 * list tests build on the same fixture with five rows, each holding one button, and compare the
 * events with the scroll offset. The last test draws the scene in software to check that items are
 * clipped as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/UiLayout.h"

using namespace engine;
using namespace engine::ui;

namespace {

using Events = std::vector<TouchEventType>;

// Runs a scene and collects each button's events under its name. The dispatcher is looked up on
// each use, so the touches always reach the current director.
class UiTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log);
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  void TearDown() override {
    // The sink is a member of this fixture and is about to be destroyed, so the log must let go of
    // it first.
    Log::setSink(nullptr);
  }
  TouchDispatcher& touches() { return Director::get().touches(); }
  // A touch-enabled 80 x 80 button whose events go to events[name].
  Ptr<Button> button(const std::string& name, Vec2 at, Node& parent) {
    // The position is the button's centre: placed at (100, 100), it takes touches from 60 to 140
    // on both axes.
    auto b = Button::create(name + "_normal.png", name + "_pressed.png");
    b->setContentSize({80, 80});
    b->setPosition(at);
    b->addTouchEventListener([this, name](Widget&, TouchEventType t) { events[name].push_back(t); });
    parent.addChild(b);
    return b;
  }

  LogSink log{4096, false};
  Ptr<Scene> scene;
  std::map<std::string, Events> events;
};

TEST_F(UiTest, EndedOnlyWhenLiftedInsideTheSameWidget) {
  auto a = button("a", {100, 100}, *scene);
  auto b = button("b", {300, 100}, *scene);

  touches().began(0, {100, 100});
  EXPECT_TRUE(a->isHighlighted());
  EXPECT_EQ(a->shownPicture(), "a_pressed.png");
  // This point is the centre of the other button, yet that one gets nothing, because a touch stays
  // with the widget it began on.
  touches().moved(0, {300, 100});
  EXPECT_FALSE(a->isHighlighted());
  touches().ended(0, {300, 100});
  // Lifting outside gives Canceled in place of Ended, so a handler that acts on Ended ignores a
  // press that slid away.
  EXPECT_EQ(events["a"], (Events{TouchEventType::Began, TouchEventType::Moved, TouchEventType::Canceled}));
  EXPECT_TRUE(events["b"].empty());
  EXPECT_EQ(a->shownPicture(), "a_normal.png");

  events.clear();
  touches().began(1, {110, 90});
  touches().moved(1, {500, 500});  // off and back on: what counts is where it lifts
  touches().moved(1, {95, 105});
  touches().ended(1, {95, 105});
  EXPECT_EQ(events["a"].back(), TouchEventType::Ended);

  events.clear();
  touches().began(2, {100, 100});
  touches().cancelled(2);
  EXPECT_EQ(events["a"], (Events{TouchEventType::Began, TouchEventType::Canceled}));

  // A widget taken out mid-touch and put back claims again.
  events.clear();
  touches().began(5, {100, 100});
  // The widget leaves while it holds touch 5. The end of that touch isn't delivered even though
  // the widget is back, which is why only one Began stands before the pair from touch 6.
  a->removeFromParent();
  scene->addChild(a);
  touches().ended(5, {100, 100});
  touches().began(6, {100, 100});
  touches().ended(6, {100, 100});
  EXPECT_EQ(events["a"], (Events{TouchEventType::Began, TouchEventType::Began, TouchEventType::Ended}));

  // Hidden (itself or a parent) or disabled widgets do not claim.
  events.clear();
  events.clear();
  a->setVisible(false);
  b->setEnabled(false);
  touches().began(3, {100, 100});
  touches().ended(3, {100, 100});
  touches().began(4, {300, 100});
  touches().ended(4, {300, 100});
  // This looks at the map itself, so nothing may read events["a"] after the clear: operator[]
  // would insert an empty entry and the check would fail.
  EXPECT_TRUE(events.empty());
}

TEST_F(UiTest, AWidgetSwallowsTheTouchesItClaimsUnlessToldNot) {
  int behind = 0;
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) {
    ++behind;
    return true;
  };
  scene->addTouchListener(l);
  auto a = button("a", {100, 100}, *scene);
  struct Case {
    bool swallow;
    // Traced: on the button with swallowing on, the scene's listener stays at 0; off the button
    // nobody claims, so it rises to 1; on the button with swallowing off, both get the touch and
    // it rises to 2.
    Vec2 at;
    int behind;  // offers to the listener behind so far
  } cases[] = {{true, {100, 100}, 0}, {true, {500, 500}, 1}, {false, {100, 100}, 2}};
  int id = 0;
  for (const auto& c : cases) {
    a->setSwallowTouches(c.swallow);
    touches().began(id, c.at);
    touches().ended(id, c.at);
    ++id;
    EXPECT_EQ(behind, c.behind) << "swallow " << c.swallow << " at " << c.at.x;
  }
  EXPECT_EQ(events["a"].back(), TouchEventType::Ended) << "the widget still gets its own touch";
}

TEST_F(UiTest, ImageViewsAndLayoutsClaimOnlyWhenTouchEnabled) {
  auto icon = ImageView::create("icon_wood.png");
  icon->setPosition(200, 200);
  scene->addChild(icon);
  EXPECT_EQ(icon->pictureName(), "icon_wood.png");
  EXPECT_EQ(icon->getContentSize(), icon->sprite().getContentSize());
  Events seen;
  // Adding a listener doesn't make the view touchable: the first touch below brings no event until
  // touch is enabled.
  icon->addTouchEventListener([&](Widget&, TouchEventType t) { seen.push_back(t); });
  touches().began(0, {200, 200});
  touches().ended(0, {200, 200});
  EXPECT_TRUE(seen.empty());
  icon->setTouchEnabled(true);
  touches().began(1, {200, 200});
  touches().ended(1, {200, 200});
  EXPECT_EQ(seen, (Events{TouchEventType::Began, TouchEventType::Ended}));
}

class ListViewTest : public UiTest {
 protected:
  void SetUp() override {
    // Must come first, since it creates the running scene that the list is added to.
    UiTest::SetUp();
    list = ListView::create();
    list->setPosition(100, 100);
    // With its lower left corner at (100, 100), the list covers x 100 to 400 and y 100 to 300. A
    // row of 80 plus the margin of 10 gives a step of 90 from one row to the next.
    list->setContentSize({300, 200});
    list->setItemsMargin(10);
    scene->addChild(list);
    for (int i = 0; i < 5; ++i) {
      auto row = UiLayout::create({300, 80});
      button("row" + std::to_string(i), {150, 40}, *row);
      list->pushBackCustomItem(row);
    }
  }
  // World centre of row i at the current scroll.
  Vec2 rowCentre(int i) { return list->getItem(i)->convertToWorldSpace({150, 40}); }

  Ptr<ListView> list;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMargin) {
  EXPECT_EQ(rowCentre(0), Vec2(250, 260));  // the list's top is y = 300
  EXPECT_EQ(rowCentre(1), Vec2(250, 170));
  // Row 0 has its centre at 300 - 40 = 260, and each row lies 90 lower, so row 4 is at 260 - 360 =
  // -100, far below the visible part.
  EXPECT_EQ(rowCentre(4), Vec2(250, -100));
  // The content is 400 of rows plus 40 of margins, 440 in all; less the 200 that show, 240 is left
  // to scroll.
  EXPECT_FLOAT_EQ(list->maxScroll(), 5 * 80 + 4 * 10 - 200);
}

TEST_F(ListViewTest, DragBeyondEightPixelsScrollsAndCancelsTheItemsTouch) {
  // A small wobble is still a press.
  touches().began(0, rowCentre(0));
  // Six pixels stay under the limit of eight, so the button keeps the touch and the list doesn't
  // move.
  touches().moved(0, rowCentre(0) + Vec2(0, 6));
  touches().ended(0, rowCentre(0) + Vec2(0, 6));
  EXPECT_EQ(events["row0"].back(), TouchEventType::Ended);
  EXPECT_EQ(list->getScrollOffset(), 0);

  events.clear();
  Vec2 start = rowCentre(1);
  touches().began(1, start);
  touches().moved(1, start + Vec2(0, 50));
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 50);
  // The list takes the touch over once the drag is long enough, and the button hears of that as
  // Canceled, so scrolling never counts as a press.
  EXPECT_EQ(events["row1"], (Events{TouchEventType::Began, TouchEventType::Canceled}));
  touches().moved(1, start + Vec2(0, 1000));  // clamped to the content
  EXPECT_FLOAT_EQ(list->getScrollOffset(), list->maxScroll());
  touches().ended(1, start + Vec2(0, 1000));
  EXPECT_EQ(events["row1"].size(), 2u);  // no Ended after the list took the touch

  // Scrolled to the end, the fifth row is reached and pressed.
  events.clear();
  // Scrolled by the full 240, row 4 has moved from y = -100 to 140, which lies inside the list.
  Vec2 fifth = rowCentre(4);
  EXPECT_GE(fifth.y, 100);
  touches().began(2, fifth);
  touches().ended(2, fifth);
  EXPECT_EQ(events["row4"], (Events{TouchEventType::Began, TouchEventType::Ended}));
}

TEST_F(ListViewTest, ItemsOutsideTheListsRectangleDoNotClaim) {
  // Row 2 spans y 40..120 in the world; the list shows only y >= 100.
  Vec2 below = list->getItem(2)->convertToWorldSpace({150, 10});
  ASSERT_LT(below.y, 100);
  touches().began(0, below);
  touches().ended(0, below);
  EXPECT_TRUE(events["row2"].empty());
  // Both points lie on the same button: row 2 starts at y = 40, so the first is at 50, below the
  // list's edge, and this one at 115, above it. Only the list's rectangle makes the difference.
  Vec2 shown = list->getItem(2)->convertToWorldSpace({150, 75});
  touches().began(1, shown);
  touches().ended(1, shown);
  EXPECT_EQ(events["row2"].back(), TouchEventType::Ended);

  // A drag begun on the list's empty margin scrolls it too.
  Vec2 gap = list->convertToWorldSpace({150, 115});  // between rows 0 and 1
  touches().began(2, gap);
  touches().moved(2, gap + Vec2(0, 30));
  touches().ended(2, gap + Vec2(0, 30));
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 30);
}

}  // namespace

#include "engine/backend/RenderDevice.h"
#include "engine/scene/DrawContext.h"

namespace {

// The drawn counterpart of the touch test above: what can't be pressed outside the list must not
// be seen there either. Both pixels lie on the button's middle column, x = 250, and only the one
// at y = 110 is inside the list.
TEST_F(ListViewTest, ItemsAreClippedToTheListsRectangle) {
  SoftwareDevice dev(600, 400);
  DrawContext ctx(dev);
  ctx.drawTree(*scene);
  // Row 2's button spans y 40..120 in the world; only the part above y = 100 shows.
  EXPECT_GT(dev.pixelAt(250, 110).a, 0);
  EXPECT_EQ(dev.pixelAt(250, 60).a, 0);
}

}  // namespace
