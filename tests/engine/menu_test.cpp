// Menus: which touches they claim, selection while pressed, and when items activate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

// The app is a member, so its engine exists before SetUp builds any nodes. The nodes are declared
// after it and so are released before it is destroyed, and the log comes first because the item
// callbacks write to it.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::get().runWithScene(scene);
    holder = Layer::create();
    scene->addChild(holder);
    // Missing pictures: 80 x 80 placeholders. Items at (200, 200) and (300, 200).
    a = MenuItemImage::create("a_normal.png", "a_select.png", [this](MenuItem&) { log.push_back("a"); });
    b = MenuItemImage::create("b_normal.png", "b_select.png", [this](MenuItem&) { log.push_back("b"); });
    a->setPosition({200, 200});
    b->setPosition({300, 200});
    menu = Menu::create({a, b});
    holder->addChild(menu);
    // One frame makes the scene run before any touch is sent.
    app.step();
  }
  std::vector<std::string> log;
  enginetest::TestApp app;
  Ptr<Scene> scene;
  Ptr<Layer> holder;
  Ptr<MenuItemImage> a, b;
  Ptr<Menu> menu;
};

TEST_F(MenuTest, DefaultPositionIsTheOriginAndItemsUseTheParentsCoordinates) {
  EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
  EXPECT_EQ(a->getContentSize(), Size(80, 80));
  EXPECT_EQ(menu->itemAt({200, 200}), a.get());
  // The item is 80 wide and centred on 200, so it reaches from 160 to 240. The other one starts at
  // 260, which leaves x = 250 in the gap between them.
  EXPECT_EQ(menu->itemAt({240, 240}), a.get());  // edges included
  EXPECT_EQ(menu->itemAt({250, 200}), nullptr);
}

TEST_F(MenuTest, PressesActivateTheItemUnderTheFingerWhenItLifts) {
  struct Case {
    const char* what;
    Vec2 down, up;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tap on a", {200, 200}, {205, 195}, {"a"}},
      {"ends outside every item", {200, 200}, {600, 600}, {}},
      {"slides onto b", {200, 200}, {300, 210}, {"b"}},
      {"begins outside", {600, 600}, {200, 200}, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    app.touchDown(c.down);
    // The midpoint makes each press travel. For the slide onto b it is (250, 205), in the gap, so
    // the selection has to be dropped and then picked up again.
    app.touchMove((c.down + c.up) / 2);
    app.touchMove(c.up);
    app.touchUp(c.up);
    EXPECT_EQ(log, c.expected) << c.what;
    // Each case reuses the same menu, so a press that stayed tracked would spoil the next one.
    EXPECT_FALSE(menu->isTracking());
  }
}

TEST_F(MenuTest, TheSelectedPictureShowsWhileTheFingerIsOnTheItem) {
  app.touchDown({200, 200});
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  app.touchMove({600, 600});
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(a->getNormalImage()->isVisible());
  app.touchMove({300, 200});
  // The press began on a, but selection follows the finger to whichever item is under it.
  EXPECT_EQ(menu->selectedItem(), b.get());
  // Cancelling drops the selection without activating the item, which is why the log stays empty.
  app.touchCancel();
  EXPECT_FALSE(b->isSelected());
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, HiddenOrDisabledMenusAndItemsRefuseWhileAHiddenListenerStillClaims) {
  auto behind = Node::create();
  // It lies behind the menu, so it gets a touch only when the menu refuses it. Being hidden does
  // not stop a plain listener, unlike a menu.
  scene->addChild(behind, -1);
  behind->setVisible(false);
  int behindGot = 0;
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) { ++behindGot; return true; };
  behind->addTouchListener(l);
  app.step();

  struct Case {
    const char* what;
    std::function<void()> set, unset;
  };
  const Case cases[] = {
      {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
      {"ancestor hidden", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
      {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
      {"item disabled", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
      {"item hidden", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
  };
  for (const Case& c : cases) {
    log.clear();
    behindGot = 0;
    c.set();
    app.tap({200, 200});
    EXPECT_TRUE(log.empty()) << c.what;
    EXPECT_EQ(behindGot, 1) << c.what << ": the touch goes on to the (hidden) listener behind";
    // Each case undoes its own change, so that the next one tests a single cause.
    c.unset();
  }
  // A menu that claims swallows the touch.
  behindGot = 0;
  app.tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_EQ(behindGot, 0);
}

// The second finger goes down and up on b while the first still holds a. It must neither activate
// b nor end the first press.
TEST_F(MenuTest, AMenuTracksOneTouchAtATime) {
  app.touchDown({200, 200}, 0);
  app.touchDown({300, 200}, 1);
  app.touchUp({300, 200}, 1);
  EXPECT_TRUE(log.empty());
  app.touchUp({200, 200}, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, SwappingTheNormalImageKeepsTheItemWorking) {
  auto cut = Sprite::create("closemusic_normal.png");
  // The cut makes the picture 40 x 30, a size unlike the 80 x 80 placeholder, so the check shows
  // that the item takes its size from the new image.
  cut->setTextureRect(Rect(0, 0, 40, 30));
  a->setNormalImage(cut);
  EXPECT_EQ(a->getContentSize(), Size(40, 30));
  EXPECT_EQ(a->getNormalImage(), cut.get());
  app.tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, AMenuRemovedAndAddedAgainStillListens) {
  menu->removeFromParent();
  app.tap({200, 200});
  EXPECT_TRUE(log.empty());
  holder->addChild(menu);
  app.tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, AMenuTakenOutMidPressTakesTheNextPressWhenBack) {
  // Both ways of removal must end the press at once. If the menu still believed it was tracking a
  // finger, it would refuse the next one.
  for (Cleanup c : {Cleanup::No, Cleanup::Yes}) {
    SCOPED_TRACE(c == Cleanup::Yes ? "with cleanup" : "without cleanup");
    log.clear();
    app.touchDown({200, 200});
    ASSERT_TRUE(menu->isTracking());
    menu->removeFromParent(c);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(a->isSelected());
    app.touchUp({200, 200});  // the end of the lost press reaches nobody
    holder->addChild(menu);
    // The tap goes to b, so a late activation from the lost press on a would show up as a wrong
    // entry.
    app.tap({300, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  }
}

TEST_F(MenuTest, ACallBackMayRemoveTheMenu) {
  // The callback belongs to an item that the menu owns. A strong pointer to the menu in it would
  // form a cycle and the menu would not be freed.
  WeakPtr<Menu> weak = menu;
  a->setCallback([this, weak](MenuItem& item) {
    log.push_back("a");
    weak.lock()->removeFromParent();
    EXPECT_FALSE(item.isRunning());
  });
  // The fixture gives up its own references, so the menu is held by its parent alone and the
  // removal inside the callback takes that away.
  menu.reset();
  a.reset();
  b.reset();
  app.tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  app.step();
  // The menu and its item have to last until the callback returns, since the item is still read
  // there, and must be freed by the end of the next frame.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
