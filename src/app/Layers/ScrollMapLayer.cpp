#include "Layers/ScrollMapLayer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/res/Animation.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "Layers/News.h"

namespace {

constexpr int kOrdinaryButtons = 29;
constexpr int kNewsPictures = 3;
constexpr engine::ZOrder kNewsZOrder = 2;
constexpr engine::ZOrder kCloseZOrder = 100;
constexpr float kCloseScale = 0.7f;
constexpr float kCloseMargin = 10;
// A single one-finger step longer than this many pixels (times the map's scale) is a
// pan, not a press.
constexpr float kPressSlop = 5;
// The initial view's offsets: right for a furthest button beyond the first screen's
// width, up by the first or the second screen's height.
constexpr float kViewRight = 600;
constexpr float kViewUpOne = 700;
constexpr float kViewUpTwo = 1100;
constexpr int kMarkerFrames = 11;
constexpr engine::Seconds kMarkerFrameSeconds = 0.05;
constexpr double kMarkerMostWait = 0.1;

struct PointRecord {
  float x, y, y1;  // y1 0: no marker
  int scene, level;
};

// The buttons' points on "map.jpg", in record order.
constexpr std::array<PointRecord, ScrollMapLayer::kButtonCount> kPoints{{
    {1427.63f, 249.12f, 331.09f, 1, 1},    {1143.07f, 305.45f, 387.42f, 1, 2},
    {1385.98f, 486.03f, 568.0f, 1, 3},     {1230.21f, 630.05f, 712.02f, 1, 4},
    {953.17f, 460.05f, 542.02f, 1, 5},     {767.43f, 626.90f, 708.87f, 2, 1},
    {463.64f, 655.23f, 737.2f, 2, 2},      {306.23f, 811.06f, 893.03f, 2, 3},
    {562.80f, 889.77f, 971.74f, 2, 4},     {644.65f, 1070.79f, 1152.76f, 2, 5},
    {921.69f, 1147.92f, 1229.89f, 3, 1},   {1033.45f, 1026.71f, 1108.68f, 3, 2},
    {1356.13f, 981.06f, 1063.03f, 4, 1},   {1494.65f, 778.01f, 859.98f, 4, 2},
    {1784.28f, 784.30f, 856.27f, 4, 3},    {1716.60f, 1042.45f, 1124.42f, 4, 4},
    {1727.62f, 1324.21f, 1406.18f, 4, 5},  {1726.04f, 1565.04f, 1647.01f, 5, 1},
    {1516.69f, 1758.65f, 1840.62f, 5, 2},  {1222.34f, 1579.21f, 1661.18f, 6, 1},
    {1471.04f, 1391.90f, 1473.87f, 6, 2},  {1242.80f, 1239.21f, 1321.18f, 6, 3},
    {986.23f, 1461.16f, 1543.13f, 6, 4},   {1025.58f, 1742.91f, 1824.88f, 6, 5},
    {695.02f, 1689.40f, 1771.37f, 7, 1},   {661.97f, 1451.71f, 1533.68f, 7, 2},
    {429.01f, 1256.53f, 1338.5f, 7, 3},    {218.08f, 1450.14f, 1532.11f, 7, 4},
    {262.15f, 1653.19f, 1735.16f, 7, 5},   {382.0f, 1013.0f, 0, 1000, 1},
    {1655.0f, 412.0f, 0, 500, 1},
}};

std::string numbered(const char* pattern, int i) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, i);
  return name;
}

engine::Size sizeOnScreen(const engine::Node& node) {
  const engine::Size s = node.getContentSize();
  return {s.width * node.getScaleX(), s.height * node.getScaleY()};
}

// The screen point of a node's bottom-left corner, for a node whose parent fills the
// screen from its origin.
engine::Vec2 cornerOnScreen(const engine::Node& node) {
  const engine::Size b = sizeOnScreen(node);
  const engine::Vec2 a = node.getAnchorPoint();
  return node.getPosition() - engine::Vec2(b.width * a.x, b.height * a.y);
}

}  // namespace

engine::Ptr<ScrollMapLayer> ScrollMapLayer::create() {
  auto layer = std::make_shared<ScrollMapLayer>();
  layer->initLayer();
  return layer;
}

int ScrollMapLayer::unlockCount(int maxScene, int maxLevel) {
  const int scene = std::clamp(maxScene, 1, static_cast<int>(leveltable.size()));
  int n = 0;
  for (int s = 1; s < scene; ++s) n += leveltable[static_cast<size_t>(s - 1)];
  // A damaged save may hold any level: the count stays within the ordinary buttons.
  return std::clamp(n + maxLevel, 1, kOrdinaryButtons);
}

void ScrollMapLayer::initLayer() {
  setName("map");
  level_scene_data();
  chooselevel();
  edgebutton();
  addtouch();
}

void ScrollMapLayer::level_scene_data() {
  levelpoint.assign(kButtonCount + 1, LevelPoint{});
  for (int i = 1; i <= kButtonCount; ++i) {
    const PointRecord& r = kPoints[static_cast<size_t>(i - 1)];
    LevelPoint& p = levelpoint[static_cast<size_t>(i)];
    p.point.x = r.x;
    p.point.y = r.y;
    if (r.y1 > 0) p.point.y1 = r.y1;
    p.scene = r.scene;
    p.level = r.level;
  }
}

void ScrollMapLayer::chooselevel() {
  news = News::create(kNewsPictures);
  m_news = news;
  addChild(news, kNewsZOrder);

  map = engine::Sprite::create("map.jpg");
  map->setName("mapPicture");
  map->setAnchorPoint({0, 0});
  map->setPosition(0, 0);
  bgOrigin = {0, 0};
  addChild(map, 0);
  add_levelbutton();
}

bool ScrollMapLayer::isPressable(int i, int spirits) const {
  if (i >= 1 && i <= levelnum) return true;
  if (i == kChristmasButton) return true;
  return i == kCemeteryButton && spirits >= kCemeterySpirits;
}

std::string ScrollMapLayer::openPictureOf(int i) const {
  if (i == kCemeteryButton) return tongguan ? "xuanguan30_4.png" : "xuanguan30_1.png";
  if (i == kChristmasButton) return issucccess ? "normal_passed.png" : "normal_not_pass.png";
  return numbered("xuanguan%d_1.png", i);
}

std::string ScrollMapLayer::pressedPictureOf(int i) const {
  if (i == kCemeteryButton) return tongguan ? "xuanguan30_5.png" : "xuanguan30_3.png";
  if (i == kChristmasButton) return issucccess ? "select_passed.png" : "select_not_pass.png";
  return numbered("xuanguan%d_3.png", i);
}

void ScrollMapLayer::add_levelbutton() {
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  levelnum = unlockCount(store.getInt("maxScene", 1), store.getInt("maxLevel", 1));
  tongguan = store.getBool("isPassCemetety", false);
  issucccess = store.getBool("isPassChirs", false);
  button_list.assign(kButtonCount + 1, nullptr);
  marker_list.assign(kButtonCount + 1, nullptr);

  for (int i = 1; i <= kOrdinaryButtons; ++i) {
    const LevelPoint& p = levelpoint[static_cast<size_t>(i)];
    const bool open = i <= levelnum;
    if (open && store.getBool(numbered("JingLing_%d_", p.scene) + std::to_string(p.level), false)) addSpiritMarker(i);
    auto button = engine::Sprite::create(open ? openPictureOf(i) : numbered("xuanguan%d_2.png", i));
    button->setName(numbered("levelButton%d", i));
    button->setPosition(p.point.x, p.point.y);
    // Added after its marker, so a button draws over its own marker.
    map->addChild(button);
    button_list[static_cast<size_t>(i)] = button;
  }

  const LevelPoint& cemetery = levelpoint[kCemeteryButton];
  const bool cemeteryOpen = store.getInt("jinglingNum", 0) >= kCemeterySpirits;
  auto cemeteryButton = engine::Sprite::create(cemeteryOpen ? openPictureOf(kCemeteryButton) : "xuanguan30_2.png");
  cemeteryButton->setName(numbered("levelButton%d", kCemeteryButton));
  cemeteryButton->setPosition(cemetery.point.x, cemetery.point.y);
  map->addChild(cemeteryButton);
  button_list[kCemeteryButton] = cemeteryButton;
  // The hint hangs under the cemetery button, its top edge on the button's bottom edge.
  auto hint = engine::Sprite::create("yincang_tishi.png");
  hint->setName("cemeteryHint");
  hint->setPosition(cemetery.point.x, cemetery.point.y - cemeteryButton->getContentSize().height / 2 -
                                          hint->getContentSize().height / 2);
  map->addChild(hint);

  const LevelPoint& christmas = levelpoint[kChristmasButton];
  auto christmasButton = engine::Sprite::create(openPictureOf(kChristmasButton));
  christmasButton->setName(numbered("levelButton%d", kChristmasButton));
  christmasButton->setPosition(christmas.point.x, christmas.point.y);
  map->addChild(christmasButton);
  button_list[kChristmasButton] = christmasButton;

  placeInitialView();
}

void ScrollMapLayer::addSpiritMarker(int i) {
  const LevelPoint& p = levelpoint[static_cast<size_t>(i)];
  if (!p.point.y1) return;
  auto marker = engine::Sprite::create("jingling_1.png");
  marker->setName(numbered("spiritMarker%d", i));
  marker->setPosition(p.point.x, *p.point.y1);
  map->addChild(marker);
  marker_list[static_cast<size_t>(i)] = marker;

  auto animation = engine::Animation::create();
  for (int f = 1; f <= kMarkerFrames; ++f) animation->addSpriteFrameWithFile(numbered("jingling_%d.png", f));
  for (int f = kMarkerFrames; f >= 1; --f) animation->addSpriteFrameWithFile(numbered("jingling_%d.png", f));
  animation->setDelayPerUnit(kMarkerFrameSeconds);
  animation->setRestoreOriginalFrame(false);
  // A wait of its own for each marker, so the markers blink out of step.
  const double wait = engine::Random::random() * kMarkerMostWait;
  marker->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::DelayTime::create(wait), engine::Animate::create(animation)})));
}

void ScrollMapLayer::placeInitialView() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  const LevelPoint& furthest = levelpoint[static_cast<size_t>(levelnum)];
  const float x = furthest.point.x < screen.width ? 0 : kViewRight;
  const float y = furthest.point.y;
  float up = kViewUpTwo;
  if (y < screen.height)
    up = 0;
  else if (y > screen.height && y < 2 * screen.height)
    up = kViewUpOne;
  // Not clamped to the map's edges: the first pan step does that.
  // (Adding 0 keeps an offset of 0 from reading as -0.)
  const engine::Vec2 view(0.0f - x, 0.0f - up);
  map->setPosition(view);
  bgOrigin = view;
}

void ScrollMapLayer::edgebutton() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  std::weak_ptr<ScrollMapLayer> weak = std::static_pointer_cast<ScrollMapLayer>(shared_from_this());
  auto close = engine::MenuItemImage::create("close_normal.png", "close_select.png", [weak](engine::MenuItem&) {
    // The scene changes in the next frame; until then the map hands over nothing more.
    auto self = weak.lock();
    if (!self || self->leaving_) return;
    self->leaving_ = true;
    // The start screen comes back at once, in a scene of its own.
    openStartScreen();
  });
  close->setName("mapClose");
  close->setScale(kCloseScale);
  const engine::Size pic = close->getContentSize();
  close->setPosition(screen.width - kCloseScale * pic.width / 2 - kCloseMargin,
                     screen.height - kCloseScale * pic.height / 2 - kCloseMargin);
  auto menu = engine::Menu::create({close});
  menu->setName("mapMenu");
  menu->setPosition(0, 0);
  addChild(menu, kCloseZOrder);
}

void ScrollMapLayer::addtouch() {
  auto listener = engine::TouchListenerAllAtOnce::create();
  std::weak_ptr<ScrollMapLayer> weak = std::static_pointer_cast<ScrollMapLayer>(shared_from_this());
  // Each call-back holds the layer while it runs: a release may take it off its scene.
  listener->onBegan = [weak](const std::vector<engine::Touch*>& touches) {
    if (auto self = weak.lock()) self->touchesBegan(touches);
  };
  listener->onMoved = [weak](const std::vector<engine::Touch*>& touches) {
    if (auto self = weak.lock()) self->touchesMoved(touches);
  };
  listener->onEnded = [weak](const std::vector<engine::Touch*>&) {
    if (auto self = weak.lock()) self->touchesEnded();
  };
  addTouchListener(listener);
}

void ScrollMapLayer::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front() || leaving_) return;
  const engine::Vec2 at = touches.front()->getLocation();
  const int spirits = engine::KeyValueStore::get().getInt("jinglingNum", 0);
  const float s = map->getScale();
  const engine::Vec2 corner = cornerOnScreen(*map);
  // Every hit button shows its pressed picture; where boxes overlap the highest number
  // is the pressed one.
  for (int i = 1; i <= kButtonCount; ++i) {
    if (!isPressable(i, spirits)) continue;
    const LevelPoint& p = levelpoint[static_cast<size_t>(i)];
    const engine::Ptr<engine::Sprite>& button = button_list[static_cast<size_t>(i)];
    const engine::Size size = button->getContentSize();
    const engine::Vec2 centre = corner + engine::Vec2(p.point.x, p.point.y) * s;
    const engine::Rect box(centre.x - size.width * s / 2, centre.y - size.height * s / 2, size.width * s,
                           size.height * s);
    if (!box.containsPoint(at)) continue;
    button->setTexture(pressedPictureOf(i));
    Id = i;
    _TouchSprite = true;
  }
}

void ScrollMapLayer::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (leaving_) return;
  if (touches.size() == 1 && touches[0]) {
    pan(*touches[0]);
  } else if (touches.size() >= 2 && touches[0] && touches[1]) {
    pinch(*touches[0], *touches[1]);
  }
}

void ScrollMapLayer::pan(const engine::Touch& touch) {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  const engine::Vec2 step = touch.getLocation() - touch.getPreviousLocation();
  const float s = map->getScale();
  // Only one long step cancels: a slow drag of short steps keeps the press.
  if (step.length() > kPressSlop * s) _TouchSprite = false;

  engine::Vec2 p = map->getPosition() + step;
  const engine::Size b = sizeOnScreen(*map);
  const engine::Vec2 a = map->getAnchorPoint();
  // The left edge first, then the right: a map narrower than the screen ends against
  // the right edge; likewise the bottom, then the top.
  if (p.x >= b.width * a.x) p.x = b.width * a.x;
  if (screen.width - p.x >= b.width * (1 - a.x)) p.x = screen.width - b.width * (1 - a.x);
  if (p.y >= b.height * a.y) p.y = b.height * a.y;
  if (screen.height - p.y >= b.height * (1 - a.y)) p.y = screen.height - b.height * (1 - a.y);
  map->setPosition(p);
  bgOrigin = p - engine::Vec2(b.width * a.x, b.height * a.y);
}

void ScrollMapLayer::pinch(const engine::Touch& first, const engine::Touch& second) {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  const engine::Vec2 p1 = first.getLocation(), p2 = second.getLocation();
  const float d = (p1 - p2).length();
  const float d0 = (first.getPreviousLocation() - second.getPreviousLocation()).length();
  const engine::Size b = sizeOnScreen(*map);
  // Fingers that stood on one point give no ratio to zoom by.
  if (d0 <= 0 || b.width <= 0 || b.height <= 0) return;

  const engine::Vec2 o = bgOrigin;
  const engine::Vec2 mid = (p1 + p2) / 2;
  // The point of the map under the fingers' midpoint stays under it.
  const engine::Vec2 a((mid.x - o.x) / b.width, (mid.y - o.y) / b.height);
  // A gap an earlier step left at an edge is closed.
  engine::Vec2 m = mid;
  if (o.x > 0) m.x -= o.x;
  if (o.x < screen.width - b.width) m.x += screen.width - b.width - o.x;
  if (o.y > 0) m.y -= o.y;
  if (o.y < screen.height - b.height) m.y += screen.height - b.height - o.y;

  float s = map->getScale() * d / d0;
  if (s >= kMaxScale) s = kMaxScale;
  if (s <= kMinScale) s = kMinScale;
  map->setAnchorPoint(a);
  map->setPosition(m);
  map->setScale(s);
  const engine::Size nb = sizeOnScreen(*map);
  bgOrigin = m - engine::Vec2(nb.width * a.x, nb.height * a.y);
}

void ScrollMapLayer::touchesEnded() {
  if (leaving_) return;
  if (Id) {
    const int i = *Id;
    button_list[static_cast<size_t>(i)]->setTexture(openPictureOf(i));
    Id.reset();
    if (_TouchSprite) {
      _TouchSprite = false;
      const LevelPoint& p = levelpoint[static_cast<size_t>(i)];
      enterLevel(p.scene, p.level);
      return;
    }
  }
  _TouchSprite = false;
}

void ScrollMapLayer::enterLevel(int scene, int level) {
  if (leaving_) return;
  leaving_ = true;
  // Held until the call ends: the scene may hold the only other reference.
  auto self = shared_from_this();
  removeFromParent();
  startLevelVideo(scene, level);
}
