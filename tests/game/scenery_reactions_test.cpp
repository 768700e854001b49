// The trigger reactions of the scenery, driven by taps on the real field over a small
// level of the test's own (level 9-1, its records installed for the reactions).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/base/Log.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TouchCatalogue.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameBGLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

constexpr float kScreenX = -200;

class SceneryReactionTest : public GameFixture {
 protected:
  SceneryReactionTest() {
    app().store().setInt("curScene", 9);
    app().store().setInt("curLevel", 1);
    master().gameType = EnumGameRunType::Game_THROUGHBLOCK;
    master().m_isTouchEnable = true;
    screen_ = engine::Node::create();
    screen_->setPosition({kScreenX, 0});
    scene().addChild(screen_, -1);
  }
  ~SceneryReactionTest() override { removeReactionTables(); }

  // Record n of level 9-1: a square of wood numbered n.
  static TouchInfo rec(int n, int shape = BlockTypeEnum::Block_Square, const std::string& material = "wod") {
    TouchInfo r;
    r.TouchBlockType = shape;
    r.Touchcaizhi = material;
    r.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
    r.BlockData = n;
    r.curScene = 9;
    r.curLevel = 1;
    return r;
  }
  static std::string key(int n) { return touchRecordKey(9, 1, n); }
  // A trigger record of a kind (none: the default growth).
  static TouchInfo trigger(int n, std::optional<int> kind) {
    TouchInfo r = rec(n);
    r.isAction = true;
    r.tigger = kind;
    return r;
  }

  // Installs the level's table; its records are what the reactions look up.
  void install(const std::vector<TouchInfo>& records) {
    TouchLevelTable t;
    for (const TouchInfo& r : records) t[key(r.BlockData)] = r;
    installReactionTable("9_1", t);
  }

  // A scenery node of the screen named after its record, carrying it, listed as a touchable.
  engine::Ptr<engine::Node> touchable(const TouchInfo& info, engine::Vec2 at) {
    auto node = scenery(key(info.BlockData), at);
    node->setExtra(std::make_shared<TouchInfo>(info));
    gameScene().TouchSpriteTable.pushlast(node);
    return node;
  }
  engine::Ptr<engine::Node> scenery(const std::string& name, engine::Vec2 at, engine::Node* parent = nullptr) {
    auto node = engine::Sprite::create("crate_wod.png");
    node->setName(name);
    node->setPosition(at);
    (parent ? parent : screen_.get())->addChild(node);
    return node;
  }
  // A tap on a node where it stands in the play scene.
  void tapOn(const engine::Node& node) {
    const float parentX = node.getParent() ? node.getParent()->getPositionX() : 0;
    app().tap({node.getPositionX() + parentX, node.getPositionY()});
  }

  // The blocks in the bag once every flight under way has landed; waits out the flight's
  // touch lock too.
  int bagged() {
    app().advance(2);
    return registry().blockbaglayer->_BlockData.getSize();
  }
  std::vector<int> baggedNumbers() {
    bagged();
    std::vector<int> out;
    const auto& l = registry().blockbaglayer->_BlockData;
    for (int i = l.first(); i <= l.last(); ++i) out.push_back(l[i]->blockIndex.value_or(-1));
    return out;
  }

  bool listed(const engine::Ptr<engine::Node>& n) { return gameScene().TouchSpriteTable.indexOf(n).has_value(); }
  bool tappable(const engine::Ptr<engine::Node>& n) { return field().zengjiaTable.indexOf(n).has_value(); }
  std::vector<engine::Ptr<engine::Node>> tappables() {
    std::vector<engine::Ptr<engine::Node>> out;
    for (const auto& n : field().zengjiaTable) out.push_back(n);
    return out;
  }
  static int blockOf(const engine::Node& n) {
    const TouchInfo* info = n.extra<TouchInfo>();
    return info ? info->BlockData : -1;
  }
  int misses() {
    return static_cast<int>(app().findAll([](const engine::Node& n) { return n.getName() == "yusan"; }).size());
  }
  // A strip of the play scene's strip list, holding screens.
  engine::Ptr<GameBGLayer> addStrip() {
    auto strip = std::make_shared<GameBGLayer>();
    scene().addChild(strip, -2);
    gameScene().bgTabel.pushlast(strip);
    return strip;
  }

  engine::Ptr<engine::Node> screen_;
};

TEST_F(SceneryReactionTest, EveryKindWithoutAReactionOfItsOwnGrowsAndKindTwoDoesNothing) {
  struct Case {
    std::optional<int> kind;
    bool grows;
  };
  for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{3, true}, Case{4, true}, Case{6, true},
                        Case{99, true}, Case{2, false}}) {
    SCOPED_TRACE(c.kind ? std::to_string(*c.kind) : "absent");
    field().zengjiaTable = {};
    registry().blockbaglayer->_BlockData = {};
    TouchInfo leaf = trigger(1, c.kind);
    leaf.ScActionName = "Leavgrow";
    leaf.ScNum = 5;
    install({leaf});
    auto node = touchable(leaf, {600, 300});
    tapOn(*node);
    EXPECT_EQ(listed(node), !c.grows) << "a growth takes its trigger out of the touchables";
    app().advance(0.45);
    EXPECT_TRUE(tappables().empty()) << "the growth is no tappable before its frames end";
    app().advance(0.1);
    if (c.grows) {
      ASSERT_EQ(tappables().size(), 1u);
      const auto growth = tappables().front();
      EXPECT_EQ(growth->getParent(), screen_.get());
      EXPECT_EQ(growth->getPosition(), node->getPosition());
      EXPECT_EQ(bagged(), 0) << "the trigger's tap gives nothing";
      tapOn(*node);
      EXPECT_EQ(baggedNumbers(), std::vector<int>{1}) << "the growth gives the trigger's own block";
    } else {
      EXPECT_TRUE(tappables().empty());
      app().advance(2);
      tapOn(*node);
      EXPECT_TRUE(listed(node));
      EXPECT_EQ(bagged(), 0) << "kind 2 never gives its block";
    }
    node->removeFromParent();
    gameScene().TouchSpriteTable = {};
    app().advance(1);
  }
}

TEST_F(SceneryReactionTest, APlainTouchableIsCollectedAndAFlowerWaitsForItsFirefly) {
  auto plain = touchable(rec(2), {900, 300});
  TouchInfo flower = trigger(1, std::nullopt);
  flower.ScActionName = "Flowgrow";
  flower.ScNum = 10;
  install({flower, rec(2)});
  auto node = touchable(flower, {600, 300});
  tapOn(*plain);
  EXPECT_FALSE(listed(plain));
  EXPECT_EQ(bagged(), 1);
  tapOn(*node);
  app().advance(2.95);  // 1.0 s of frames and 2 s of the firefly's flight, less a little
  EXPECT_TRUE(tappables().empty());
  app().advance(0.1);
  EXPECT_EQ(tappables().size(), 1u);
  const auto fireflies =
      app().findAll([](const engine::Node& n) { return n.getParent() && n.getChildrenCount() == 1; });
  EXPECT_FALSE(fireflies.empty());
}

TEST_F(SceneryReactionTest, AGrowthTappableOverATouchableTakesTheTapAndASecondTapOnTheTriggerMisses) {
  TouchInfo leaf = trigger(1, 1);
  leaf.ScActionName = "Leavgrow";
  leaf.ScNum = 20;
  install({leaf, rec(2)});
  auto node = touchable(leaf, {600, 300});
  auto under = touchable(rec(2), {600, 300});
  tapOn(*node);
  EXPECT_EQ(misses(), 1) << "a trigger's tap plays the miss";
  app().advance(1.9);
  tapOn(*node);
  EXPECT_FALSE(listed(under)) << "before its growth ends, the tap goes to the touchable below";
  EXPECT_EQ(baggedNumbers(), std::vector<int>{2});
  gameScene().TouchSpriteTable.pushlast(under);
  tapOn(*node);
  EXPECT_TRUE(listed(under)) << "the grown leaf is tested first";
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{2, 1}));
}

TEST_F(SceneryReactionTest, TheRainCloudGrowsTwoBlocksOnItsStripsAndTheFourTreesGiveFiveBlocks) {
  addStrip();
  auto sky = addStrip();
  TouchInfo cloud = trigger(1, TouchAppearEnum::ACTION_CLOUD_TOUCH);
  cloud.mubiaoName = "tree_a.png";
  cloud.mubiaopoint = engine::Vec2{300, 400};
  cloud.NodeTag = 1;
  cloud.otherTouchNode = key(2);
  TouchInfo second = rec(2);
  second.mubiaoName = "tree_b.png";
  second.mubiaopoint = engine::Vec2{500, 450};
  second.NodeTag = 0;
  install({cloud, second});
  auto node = touchable(cloud, {600, 600});
  tapOn(*node);
  EXPECT_FALSE(listed(node));
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "rain_sound.mp3"), 1u);
  app().advance(1.55);
  EXPECT_TRUE(tappables().empty());
  app().advance(0.1);
  ASSERT_EQ(tappables().size(), 2u);
  EXPECT_EQ(tappables()[0]->getParent(), sky.get());
  EXPECT_EQ(tappables()[0]->getPosition(), (engine::Vec2{300, 400})) << "grown with its centre on its point";
  EXPECT_EQ(tappables()[1]->getPosition(), (engine::Vec2{500, 450}));
  EXPECT_EQ(blockOf(*tappables()[0]), 1);
  EXPECT_EQ(blockOf(*tappables()[1]), 2);
  EXPECT_EQ(gameScene().specialShengZhangTable.getSize(), 2) << "the level pass removes them";
  EXPECT_EQ(bagged(), 0);

  field().zengjiaTable = {};
  TouchInfo four = trigger(3, TouchAppearEnum::TOUCH_CLOUD_AND_FOUR_TREE);
  four.mubiaoName = "tree_a.png";
  four.otherTouchNode = std::vector<std::string>{key(4), key(5), key(6), key(7)};
  four.mubiaopoint = std::vector<engine::Vec2>{{100, 300}, {200, 300}, {300, 300}, {400, 300}};
  four.NodeTag = std::vector<int>{0, 1, 0, 1};
  install({four, rec(4), rec(5), rec(6), rec(7)});
  auto grove = touchable(four, {800, 600});
  tapOn(*grove);
  app().advance(2);  // the growths, and the touch lock of the grove's own block
  ASSERT_EQ(tappables().size(), 4u);
  for (const auto& tree : tappables()) app().tap(tree->getPosition() + tree->getParent()->getPosition()), app().advance(2);
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST_F(SceneryReactionTest, TheGroveGivesItsBlockAtTheTapAndEachTreeWhatItsKeySays) {
  TouchInfo grove = trigger(1, TouchAppearEnum::ACTION_GROW_TREE_TOUCH);
  grove.treenum = 3;
  grove.otherTouchNode = std::vector<std::string>{key(2), "NoTouch", key(3)};
  grove.mubiaopoint = std::vector<engine::Vec2>{{700, 300}, {800, 300}, {900, 300}};
  TouchInfo triggerTree = trigger(3, std::nullopt);
  triggerTree.ScActionName = "Leavgrow";
  triggerTree.ScNum = 2;
  install({grove, rec(2), triggerTree});
  auto node = touchable(grove, {600, 300});
  tapOn(*node);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  ASSERT_EQ(tappables().size(), 1u) << "the plain tree is a tappable, the NoTouch tree in no list";
  EXPECT_EQ(blockOf(*tappables()[0]), 2);
  ASSERT_EQ(gameScene().TouchSpriteTable.getSize(), 1) << "the trigger tree is a touchable";
  auto tree = gameScene().TouchSpriteTable.getFirst();
  EXPECT_EQ(tree->getPosition(), (engine::Vec2{900, 300}));
  EXPECT_EQ(screen_->getChildrenCount(), 4u);
}

TEST_F(SceneryReactionTest, TheLighthouseBoatsAndUrchinSwimAwayAsTappables) {
  TouchInfo house = trigger(1, TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN);
  house.MubiaoName = "glow.png";
  house.ScActionName = "boat";
  house.ScNum = 3;
  house.mubiaoend = engine::Vec2{600, 0};
  install({house});
  auto node = touchable(house, {900, 500});
  tapOn(*node);
  ASSERT_EQ(tappables().size(), 1u) << "the boat is tappable at once";
  auto boat = tappables()[0];
  EXPECT_FLOAT_EQ(boat->getPositionY() - boat->getContentSize().height / 2, 290);
  app().advance(10);
  EXPECT_NEAR(boat->getPositionX(), 900 - 300, 1) << "half way after 10 of its 20 s";
  EXPECT_EQ(bagged(), 0);
  tapOn(*boat);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1}) << "a boat tapped mid-way gives the lighthouse's block";

  field().zengjiaTable = {};
  TouchInfo house21 = trigger(2, TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN_21);
  house21.MubiaoName = "glow.png";
  house21.ScActionName = "boat";
  house21.OtherScName = "urchin";
  house21.mubiaoend = engine::Vec2{600, 0};
  house21.otherTouchNode = std::vector<std::string>{key(3), key(4)};
  install({house21, rec(3), rec(4)});
  auto node21 = touchable(house21, {900, 500});
  tapOn(*node21);
  ASSERT_EQ(tappables().size(), 2u);
  app().advance(20);
  EXPECT_NEAR(tappables()[0]->getPositionX(), 900 - 200, 0.5) << "the boat covers a third";
  EXPECT_NEAR(tappables()[1]->getPositionX(), 900 - 120, 0.5) << "the urchin a fifth";
  for (const auto& t : tappables()) tapOn(*t), app().advance(2);
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SceneryReactionTest, TheWhaleSpoutsAndOctopusesSwimInFromBothEdges) {
  TouchInfo whale = trigger(1, TouchAppearEnum::TOUCH_ACTION_AND_ALLMOVE_TOUCH_22);
  whale.MubiaoName = "spout.png";
  whale.ScActionName = "spout";
  whale.ScNum = 2;
  whale.otherNum = 2;
  whale.OtherName = std::vector<std::string>{"octopusA", "octopusB"};
  whale.OtherScNum = 2;
  whale.otherTouchNode = std::vector<std::string>{key(2), key(3)};
  whale.AnOtherScName = "rock";
  install({whale, rec(2), rec(3)});
  auto rock = scenery("rock", {300, 200});
  auto node = touchable(whale, {900, 400});
  tapOn(*node);
  ASSERT_EQ(tappables().size(), 3u) << "two octopuses and the rock, none at the tap";
  auto right = tappables()[0];
  auto left = tappables()[1];
  const float w = right->getContentSize().width;
  EXPECT_FLOAT_EQ(right->getPositionX(), 1334 + w / 2);
  EXPECT_FLOAT_EQ(left->getPositionX(), -left->getContentSize().width / 2);
  EXPECT_EQ(tappables()[2], rock);
  EXPECT_EQ(blockOf(*rock), 1) << "the rock gives the whale's block";
  EXPECT_EQ(node->getChildrenCount(), 1u) << "the spout rides on the whale";
  app().advance(10);
  EXPECT_NEAR(right->getPositionX(), 1334 + w / 2 - 444, 0.5);
  EXPECT_NEAR(left->getPositionX(), -left->getContentSize().width / 2 + 444, 0.5);
  EXPECT_NEAR(node->getPositionX(), 900 - 1334.0 * 2 / 3, 0.5);
  EXPECT_EQ(bagged(), 0);
}

TEST_F(SceneryReactionTest, AMoverAndTheHandOversGiveTheRightRecords) {
  TouchInfo slider = trigger(1, TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_24);
  slider.ScActionName = "fish";
  slider.ScNum = 2;
  slider.OtherTouchNode = key(2);
  slider.mubiaopoint = engine::Vec2{100, 0};
  slider.endpoint = engine::Vec2{300, 0};
  struct Case {
    int kind;
    int sibling;  // the record the sibling gets
    const char* sound;
  };
  const Case cases[] = {{TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_21, 3, nullptr},
                        {TouchAppearEnum::TOUCH_MOVE_AND_TOUCH_23, 4, "stone_move_sound.mp3"},
                        {TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_25, 7, nullptr}};
  std::vector<TouchInfo> records{slider, rec(2), rec(7)};
  for (const Case& c : cases) {
    TouchInfo t = trigger(c.kind == TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_25 ? 5 : c.sibling, c.kind);
    t.mubiaoend = engine::Vec2{400, 0};
    t.ScActionName = "sib" + std::to_string(c.kind);
    t.TouchName = key(7);
    records.push_back(t);
  }
  install(records);
  auto node = touchable(records[0], {600, 300});
  tapOn(*node);
  ASSERT_EQ(gameScene().TouchSpriteTable.getSize(), 1);
  auto mover = gameScene().TouchSpriteTable.getFirst();
  EXPECT_EQ(blockOf(*mover), 2) << "a touchable at once";
  EXPECT_EQ(mover->getPosition(), (engine::Vec2{100, 300}));
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  EXPECT_NEAR(mover->getPositionX(), 400, 0.5);

  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    field().zengjiaTable = {};
    auto sibling = scenery("sib" + std::to_string(c.kind), {200, 600});
    auto moving = touchable(records[3 + i], {1000, 300 + 100.0f * static_cast<float>(i)});
    tapOn(*moving);
    EXPECT_FALSE(listed(moving));
    ASSERT_EQ(tappables(), std::vector<engine::Ptr<engine::Node>>{sibling});
    EXPECT_EQ(blockOf(*sibling), c.sibling);
    if (c.sound) {
      EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, c.sound), 1u);
    }
    app().advance(8);
    EXPECT_NEAR(moving->getPositionX(), 600, 0.5);
    EXPECT_EQ(bagged(), 1) << "the moved thing gives nothing itself";
  }
}

TEST_F(SceneryReactionTest, TheWornHillGivesWayAtItsLastTap) {
  TouchInfo hill = trigger(1, TouchAppearEnum::ACTION_MOUNTAIN_TOUCH);
  hill.MaxNum = 3;
  hill.ScActionName = "hill";
  install({hill});
  auto node = touchable(hill, {600, 400});
  tapOn(*node);
  tapOn(*node);
  EXPECT_TRUE(listed(node));
  EXPECT_EQ(node->extra<TouchInfo>()->TouchNum.value_or(0), 2);
  EXPECT_TRUE(tappables().empty());
  tapOn(*node);
  EXPECT_FALSE(listed(node));
  ASSERT_EQ(tappables().size(), 1u);
  auto block = tappables()[0];
  EXPECT_EQ(block->getPosition(), (engine::Vec2{600, 310}));
  EXPECT_EQ(bagged(), 0);
  tapOn(*block);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
}

}  // namespace
