/*
 * Shows a picture book of the materials met so far: a list of icons on one side and the page of
 * the chosen one on the other. A fixed table gives each record its number, and that number ties
 * together the icon, its tag, the touch callbacks and the page. The list is built once, when the
 * book is created, from progress in the key-value store, so later progress shows in a new book. A
 * tap counts when it begins and ends on the same icon; it then moves the wobble and the page from
 * the old choice to the new one.
 */
#include "Layers/Atlas.h"

#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>
#include <engine/ui/Button.h>
#include <engine/ui/ImageView.h>
#include <engine/ui/ListView.h>
#include <engine/ui/UiLayout.h>

namespace {

// Counts among the book's own children and lifts the plane over the two side pieces, which are
// added at 0. The next two orders count inside the plane, where list, close button and arrow lie
// over the page.
constexpr engine::ZOrder kBackplaneZOrder = 2;
constexpr engine::ZOrder kPageZOrder = 1;
constexpr engine::ZOrder kListZOrder = 3;
constexpr engine::Rect kListRect{10, 110, 450, 400};
constexpr float kListMargin = 20;
constexpr engine::Size kRowSize{400, 85};
constexpr int kIconsPerRow = 4;
constexpr float kIconGap = 10;
constexpr float kPageTop = 500;
constexpr engine::Vec2 kArrowPoint{60, 530};
constexpr float kArrowBob = 4;
constexpr engine::Seconds kArrowSeconds = 0.2;
constexpr float kWobbleDegrees = 5;
constexpr engine::Seconds kWobbleStepSeconds = 0.1;
constexpr engine::Seconds kWobbleDelay = 0.1;
constexpr engine::Seconds kUnwobbleSeconds = 0.01;
// The record of the vine, unlocked by progress: the scene it is first met in.
constexpr int kVineRecord = 18;
constexpr int kVineScene = 7;

}  // namespace

// The steps depend on their order: initLayer calls shared_from_this, which needs the shared
// pointer made here, and builds its icons from the table that data fills.
engine::Ptr<Atlas> Atlas::create() {
  auto book = std::make_shared<Atlas>();
  book->setName("atlas");
  book->data();
  book->initLayer();
  return book;
}

void Atlas::data() {
  // Each entry holds the store key, the icon picture and the page picture. The position, counted
  // from 1, is the record's number, so a new entry in the middle would renumber those after it.
  Atlas_table = {
      {"iswod", "iswod.png", "woodintro.png"},
      {"ismogu", "ismogu.png", "moguintro.png"},
      {"iscloud", "iscloud.png", "cloudintro.png"},
      {"isleav", "isleav.png", "leavintro.png"},
      {"isstar", "isstar.png", "starintro.png"},
      {"isfire", "isfire.png", "fireintro.png"},
      {"isstone", "isstone.png", "stoneintro.png"},
      {"isgrass", "isgrass.png", "grassintro.png"},
      {"iscrystal", "iscrystal.png", "crystalintro.png"},
      {"ismetal", "ismetal.png", "metalintro.png"},
      {"isstlight", "islight.png", "lightintro.png"},
      {"iscrab", "iscrab.png", "crabintro.png"},
      {"isoctopus", "isoctopus.png", "octopusintro.png"},
      {"isechinus", "isechinus.png", "echinusintro.png"},
      {"isflower", "isflower.png", "flowerintro.png"},
      {"iscoral", "iscoral.png", "coralintro.png"},
      {"isfruit", "isfruit.png", "fruitintro.png"},
      {"israttan", "israttan.png", "rattanintro.png"},
      {"isguodong", "isguodong.png", "guodongintro.png"},
      {"isgift", "isgift.png", "giftintro.png"},
  };
}

// The vine's own key is not read; it opens once maxScene is 7 or more. An unset store counts as
// scene 1 and as false, so a new player has nothing unlocked.
bool Atlas::isUnlocked(int n, const std::string& key) {
  const auto& store = engine::KeyValueStore::get();
  if (n == kVineRecord) return store.getInt("maxScene", 1) >= kVineScene;
  return store.getBool(key, false);
}

void Atlas::initLayer() {
  // Nothing beneath the book takes a touch while it is open; its own buttons and list,
  // drawn above it, are offered each touch first.
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [](engine::Touch&) { return true; };
  addTouchListener(listener);

  const engine::Size screen = engine::Director::get().getVisibleSize();
  layer1 = engine::Layer::create();
  addChild(layer1, kBackplaneZOrder);
  atlas_map = engine::Sprite::create("Backplane.png");
  atlas_map->setPosition(screen.width / 2, screen.height / 2);
  layer1->addChild(atlas_map);
  const engine::Size plane = atlas_map->getContentSize();

  auto title = engine::Sprite::create("Atlas.png");
  title->setPosition(plane.width * 49 / 181, plane.height * 540 / 612);
  atlas_map->addChild(title);

  const float planeLeft = atlas_map->getPositionX() - plane.width / 2;
  const float planeRight = atlas_map->getPositionX() + plane.width / 2;
  auto left = engine::Sprite::create("Backplane_left.png");
  // The side pieces are placed from the plane's edges, so they follow the plane if its picture
  // changes size.
  left->setPosition(planeLeft - left->getContentSize().width / 3, atlas_map->getPositionY());
  addChild(left, 0);
  auto right = engine::Sprite::create("Backplane_right.png");
  right->setPosition(planeRight + right->getContentSize().width / 4, atlas_map->getPositionY());
  addChild(right, 0);

  // The close button belongs to the book, so its callback holds the book weakly; a strong pointer
  // would keep the book alive through its own button.
  engine::WeakPtr<Atlas> weak = std::static_pointer_cast<Atlas>(shared_from_this());
  auto closeButton = engine::MenuItemImage::create("atlasclose_normal.png", "atlasclose_pressed.png",
                                                   [weak](engine::MenuItem&) {
                                                     if (auto self = weak.lock()) self->close();
                                                   });
  closeButton->setName("atlasClose");
  const engine::Size closeSize = closeButton->getContentSize();
  // Half the button's size in from the top right corner: on a plane 800 wide a button 60 wide has
  // its centre at x 770.
  closeButton->setPosition(plane.width - closeSize.width / 2, plane.height - closeSize.height / 2);
  auto menu = engine::Menu::create({closeButton});
  atlas_map->addChild(menu, kListZOrder);

  listview = engine::ui::ListView::create();
  listview->setName("atlasList");
  listview->setContentSize(kListRect.size);
  listview->setPosition(kListRect.origin);
  listview->setItemsMargin(kListMargin);
  listview->setTouchEnabled(true);
  atlas_map->addChild(listview, kListZOrder);

  // Needs the list view from above, as the rows are pushed straight into it.
  addMaterial();

  default_introduce = makePage("woodintro.png");

  arrow1 = engine::Sprite::create("arrowUp.png");
  arrow1->setPosition(kArrowPoint);
  atlas_map->addChild(arrow1, kListZOrder);
  // Up 4 and down 4 cancel out, so the arrow does not drift however long the loop runs.
  arrow1->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveBy::create(kArrowSeconds, {0, kArrowBob}), engine::MoveBy::create(kArrowSeconds, {0, -kArrowBob})})));
}

// Two counters run here: n is the record's number, k the place among unlocked icons. Locked
// records raise n alone and so leave no gap in the rows.
void Atlas::addMaterial() {
  engine::WeakPtr<Atlas> weak = std::static_pointer_cast<Atlas>(shared_from_this());
  engine::Ptr<engine::ui::UiLayout> row;
  int k = 1;
  for (int n = 1; n <= static_cast<int>(Atlas_table.size()); ++n) {
    const material& record = Atlas_table[static_cast<size_t>(n - 1)];
    if (!isUnlocked(n, record.t_o_f)) continue;
    auto icon = engine::ui::Button::create(record.pnggg);
    icon->setTag(n);
    icon->setName("atlasIcon" + std::to_string(n));
    // True for k 1, 5, 9 and so on. The first unlocked icon therefore makes a row before any icon
    // is added to one.
    if (k % kIconsPerRow == 1) {
      row = engine::ui::UiLayout::create(kRowSize);
      listview->pushBackCustomItem(row);
    }
    // The fourth icon has remainder 0 and must stand in column 4. For k 6 the column is 2, and
    // with an icon 80 wide x is 2 * (80 + 10) = 180.
    const int column = k % kIconsPerRow == 0 ? kIconsPerRow : k % kIconsPerRow;
    icon->setPosition(column * (icon->getContentSize().width + kIconGap), kRowSize.height / 2);
    row->addChild(icon);
    spritetable[n] = icon;
    icon->addTouchEventListener([weak, n](engine::ui::Widget&, engine::ui::TouchEventType type) {
      auto self = weak.lock();
      if (!self) return;
      if (type == engine::ui::TouchEventType::Began) self->iconTouchBegan(n);
      if (type == engine::ui::TouchEventType::Ended) self->iconTouchEnded(n);
    });
    ++k;
  }
}

engine::Ptr<engine::ui::ImageView> Atlas::makePage(const std::string& picture) {
  auto page = engine::ui::ImageView::create(picture);
  // Anchored at the top centre, so pages of different heights share the same top edge and grow
  // downwards.
  page->setAnchorPoint({0.5f, 1});
  page->setPosition(atlas_map->getContentSize().width * 3 / 4, kPageTop);
  atlas_map->addChild(page, kPageZOrder);
  return page;
}

void Atlas::iconTouchBegan(int n) { Id1 = n; }

// A release counts when the last touch began on the same icon. The old choice is cleared first,
// then the new one is set up; choosing the same icon again passes through both halves and starts
// its wobble afresh.
void Atlas::iconTouchEnded(int n) {
  if (Id1 != n) return;
  if (Id2) {
    auto old = spritetable.find(*Id2);
    if (old != spritetable.end()) {
      // Stops the endless wobble at whatever angle it has, and also a wobble still waiting in its
      // delay; the short turn then sets the icon upright.
      old->second->stopAllActions();
      old->second->runAction(engine::RotateTo::create(kUnwobbleSeconds, 0));
    }
    if (introduce) introduce->removeFromParent();
    introduce = nullptr;
  }
  auto icon = spritetable.find(n);
  if (icon == spritetable.end()) return;
  engine::WeakPtr<engine::ui::Button> weakIcon = icon->second;
  // The delay of 0.1 seconds outlasts the 0.01 of the upright turn. When the same icon is chosen
  // again, the relative wobble thus starts from 0 degrees and not from a tilt.
  icon->second->runAction(engine::Sequence::create({engine::DelayTime::create(kWobbleDelay), engine::CallFunc::create([weakIcon] {
    auto target = weakIcon.lock();
    if (!target) return;
    // The angle runs 5, 0, -5, 0 in 0.4 seconds, so each round ends where it began.
    target->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateBy::create(kWobbleStepSeconds, kWobbleDegrees),
        engine::RotateBy::create(kWobbleStepSeconds, -kWobbleDegrees),
        engine::RotateBy::create(kWobbleStepSeconds, -kWobbleDegrees),
        engine::RotateBy::create(kWobbleStepSeconds, kWobbleDegrees),
    })));
  })}));
  // The first choice replaces the wood page the book opens with; from then on this pointer is
  // null.
  if (default_introduce) default_introduce->removeFromParent();
  default_introduce = nullptr;
  const material& record = Atlas_table[static_cast<size_t>(n - 1)];
  if (isUnlocked(n, record.t_o_f)) {
    introduce = makePage(record.introducepnggg);
    Id2 = n;
  }
}

std::vector<int> Atlas::shownRecords() const {
  std::vector<int> shown;
  for (const auto& [n, icon] : spritetable) shown.push_back(n);
  return shown;
}

// Reads the layout back from the list itself: the tags set in addMaterial are the record numbers.
// With records 1, 2, 4, 7 and 9 unlocked the result is {1, 2, 4, 7} and {9}.
std::vector<std::vector<int>> Atlas::rows() const {
  std::vector<std::vector<int>> out;
  for (const auto& item : listview->getItems()) {
    std::vector<int> row;
    for (const auto& child : item->getChildren()) row.push_back(child->getTag());
    out.push_back(std::move(row));
  }
  return out;
}

void Atlas::close() { removeFromParent(); }
