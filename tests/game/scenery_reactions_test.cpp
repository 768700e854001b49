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

// A non-zero x makes a node's own x differ from where it stands in the scene: one placed at 600 on
// the screen is tapped at 400. A test or reaction that mixes the two would miss its node.
constexpr float kScreenX = -200;

// A test builds records with rec() or trigger(), installs them, and places nodes that carry copies
// of them. It then taps, advances the clock, and reads the outcome from three places: the
// touchables (TouchSpriteTable), the tappables a reaction adds (zengjiaTable) and the bag. A
// record must be installed before the tap whose reaction looks it up. The lists live in the game's
// own objects, so a test running several cases in a row has to empty them itself.
class SceneryReactionTest : public GameFixture {
 protected:
  SceneryReactionTest() {
    // Scene and level have to match the "9_1" table of install() and the keys of key(). The clue
    // test and the hint test work with records of scene 1 and set up their own.
    app().store().setInt("curScene", 9);
    app().store().setInt("curLevel", 1);
    master().gameType = EnumGameRunType::Game_THROUGHBLOCK;
    master().m_isTouchEnable = true;
    // The z order of -1 puts this screen above the strips of addStrip(), which go in at -2.
    screen_ = engine::Node::create();
    screen_->setPosition({kScreenX, 0});
    scene().addChild(screen_, -1);
  }
  // The tables are installed through a free function, not held by the fixture, so they are taken
  // out here to keep them from the next test.
  ~SceneryReactionTest() override { removeReactionTables(); }

  // Record n of level 9-1: a square of wood numbered n.
  static TouchInfo rec(int n, int shape = BlockTypeEnum::Block_Square, const std::string& material = "wod") {
    TouchInfo r;
    r.TouchBlockType = shape;
    r.Touchcaizhi = material;
    r.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
    // The number serves twice: it ends the record's key, and it is the index that baggedNumbers()
    // reads back from the block in the bag.
    r.BlockData = n;
    r.curScene = 9;
    r.curLevel = 1;
    return r;
  }
  // One string is both the key of the record in the table and the name of the node standing for
  // it, which is how a reaction gets from a node to its record.
  static std::string key(int n) { return touchRecordKey(9, 1, n); }
  // A trigger record of a kind (none: the default growth).
  static TouchInfo trigger(int n, std::optional<int> kind) {
    TouchInfo r = rec(n);
    r.isAction = true;
    // An empty kind is left empty rather than turned into 0, so the default growth is tested with
    // the field absent.
    r.tigger = kind;
    return r;
  }

  // Installs the level's table; its records are what the reactions look up.
  void install(const std::vector<TouchInfo>& records) {
    TouchLevelTable t;
    // Keyed by number: of two records with the same number in one call, the later would replace
    // the earlier.
    for (const TouchInfo& r : records) t[key(r.BlockData)] = r;
    installReactionTable("9_1", t);
  }

  // A scenery node of the screen named after its record, carrying it, listed as a touchable.
  engine::Ptr<engine::Node> touchable(const TouchInfo& info, engine::Vec2 at) {
    auto node = scenery(key(info.BlockData), at);
    // The node gets a copy of its own, apart from both the caller's variable and the installed
    // table. What a reaction writes on it, such as the tap count of the hill, must be read back
    // from the node.
    node->setExtra(std::make_shared<TouchInfo>(info));
    // Being in this list is what lets a tap find the node; one made by scenery() alone is in no
    // list until a reaction or the test puts it there.
    gameScene().TouchSpriteTable.pushlast(node);
    return node;
  }
  // Makes a node with a name and a place but no record and no list entry, as suits siblings that a
  // reaction finds by name. All of them share one picture, so tests take sizes from the node
  // instead of writing them out.
  engine::Ptr<engine::Node> scenery(const std::string& name, engine::Vec2 at, engine::Node* parent = nullptr) {
    auto node = engine::Sprite::create("crate_wod.png");
    node->setName(name);
    node->setPosition(at);
    (parent ? parent : screen_.get())->addChild(node);
    return node;
  }
  // A tap on a node where it stands in the play scene.
  void tapOn(const engine::Node& node) {
    // Only the direct parent's x is added, which suits parents that stand in the scene at y 0. A
    // node at 600 on the screen gives 600 - 200 = 400. The position is read at the moment of the
    // tap, so a moving node is hit where it is by then.
    const float parentX = node.getParent() ? node.getParent()->getPositionX() : 0;
    app().tap({node.getPositionX() + parentX, node.getPositionY()});
  }

  // The blocks in the bag once every flight under way has landed; waits out the flight's
  // touch lock too.
  int bagged() {
    // The wait moves everything else on by 2 s too, so positions and timings checked after a call
    // must count it in. Between two collecting taps it is needed, as the second would otherwise be
    // swallowed.
    app().advance(2);
    return registry().blockbaglayer->_BlockData.getSize();
  }
  std::vector<int> baggedNumbers() {
    // Called for its wait alone; the count is dropped.
    bagged();
    std::vector<int> out;
    const auto& l = registry().blockbaglayer->_BlockData;
    // Gives the numbers in the order in which the blocks entered the bag. A block without an index
    // shows up as -1, which is no record's number here, so the comparison fails visibly.
    for (int i = l.first(); i <= l.last(); ++i) out.push_back(l[i]->blockIndex.value_or(-1));
    return out;
  }

  // Leaving this list is how most reactions mark their trigger as used up, so many tests check it
  // straight after the tap.
  bool listed(const engine::Ptr<engine::Node>& n) { return gameScene().TouchSpriteTable.indexOf(n).has_value(); }
  bool tappable(const engine::Ptr<engine::Node>& n) { return field().zengjiaTable.indexOf(n).has_value(); }
  // Returned as a copy, so a loop can tap one node after another while the taps change the list
  // itself.
  std::vector<engine::Ptr<engine::Node>> tappables() {
    std::vector<engine::Ptr<engine::Node>> out;
    for (const auto& n : field().zengjiaTable) out.push_back(n);
    return out;
  }
  static int blockOf(const engine::Node& n) {
    const TouchInfo* info = n.extra<TouchInfo>();
    // Gives -1 for a node that carries no record, such as a sibling not yet woken.
    return info ? info->BlockData : -1;
  }
  int misses() {
    // Counts the nodes of this name now in the tree, not the events, so the tests compare running
    // totals.
    return static_cast<int>(app().findAll([](const engine::Node& n) { return n.getName() == "yusan"; }).size());
  }
  // The sparkles of found blocks (drawn at twice their size) standing at a point.
  size_t sparklesAt(engine::Vec2 p) {
    // The position is compared exactly, so the point has to be the one the sparkle was placed at,
    // not one near it.
    return app().findAll([p](const engine::Node& n) { return n.getScaleX() == 2 && n.getPosition() == p; }).size();
  }
  // A strip of the play scene's strip list, holding screens.
  engine::Ptr<GameBGLayer> addStrip() {
    // A strip needs both entries: a place in the scene to be drawn, and one in the strip list to
    // be found by a reaction.
    auto strip = std::make_shared<GameBGLayer>();
    scene().addChild(strip, -2);
    gameScene().bgTabel.pushlast(strip);
    return strip;
  }

  // The parent of the triggers and of most siblings.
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
    // Tappables and bag are emptied for each kind, since a growing case leaves a block in the bag
    // that the next case would count as its own.
    field().zengjiaTable = {};
    registry().blockbaglayer->_BlockData = {};
    TouchInfo leaf = trigger(1, c.kind);
    leaf.ScActionName = "Leavgrow";
    // Frames last 0.1 s each, so 5 of them end at 0.5 s. The checks at 0.45 s and 0.55 s stand on
    // either side of that.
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
      // The growth stands exactly where its trigger does, and the trigger has left its list, so
      // tapping the trigger's place now reaches the growth.
      tapOn(*node);
      EXPECT_EQ(baggedNumbers(), std::vector<int>{1}) << "the growth gives the trigger's own block";
    } else {
      EXPECT_TRUE(tappables().empty());
      // Kind 2 is given two more seconds and a second tap, to show that its growth is not merely
      // late and that the node stays listed.
      app().advance(2);
      tapOn(*node);
      EXPECT_TRUE(listed(node));
      EXPECT_EQ(bagged(), 0) << "kind 2 never gives its block";
    }
    // The node is taken off the screen and out of the list, so that the next kind's node at the
    // same point is alone there.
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
  // The wait inside bagged() also ends the touch lock of the plain block; without it the tap on
  // the flower would be swallowed.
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
  // 20 frames make 2.0 s. The second tap comes at 1.9 s, just before the leaf is grown, and the 2
  // s waited by baggedNumbers() then carry the growth past its end.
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
  // Put back so that the grown leaf and the touchable compete for the same tap once more; it was
  // collected by the tap before.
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
  // Picks the strip by its place in the list: 1 is the second strip added, the sky. The second
  // block's 0 points at the other one.
  cloud.NodeTag = 1;
  // The second growth is reached through this key, and its picture, point and strip come from its
  // own record, not from the cloud's.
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
  // The two blocks grow by 1.6 s: none at 1.55 s, both at 1.65 s.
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

  // The cloud's two tappables are dropped untapped, so the size check below counts the four trees
  // alone and the bag is still empty.
  field().zengjiaTable = {};
  TouchInfo four = trigger(3, TouchAppearEnum::TOUCH_CLOUD_AND_FOUR_TREE);
  four.mubiaoName = "tree_a.png";
  // Here the trigger's record holds everything in parallel lists: entry i of the keys, points and
  // strips belongs to tree i. The four lists' records therefore carry a number and nothing about
  // where to grow.
  four.otherTouchNode = std::vector<std::string>{key(4), key(5), key(6), key(7)};
  four.mubiaopoint = std::vector<engine::Vec2>{{100, 300}, {200, 300}, {300, 300}, {400, 300}};
  four.NodeTag = std::vector<int>{0, 1, 0, 1};
  install({four, rec(4), rec(5), rec(6), rec(7)});
  auto grove = touchable(four, {800, 600});
  tapOn(*grove);
  app().advance(2);  // the growths, and the touch lock of the grove's own block
  ASSERT_EQ(tappables().size(), 4u);
  // These trees hang on strips, so the parent's whole position is added. The pause after each tap
  // lets the touch lock pass, or the next tree would not react.
  for (const auto& tree : tappables()) app().tap(tree->getPosition() + tree->getParent()->getPosition()), app().advance(2);
  // Block 3 comes first, as the grove gives its own at the tap; the trees follow in the order
  // tapped.
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST_F(SceneryReactionTest, TheGroveGivesItsBlockAtTheTapAndEachTreeWhatItsKeySays) {
  TouchInfo grove = trigger(1, TouchAppearEnum::ACTION_GROW_TREE_TOUCH);
  grove.treenum = 3;
  // The key decides what a tree becomes. Key 2 names a plain record, so its tree is a tappable;
  // "NoTouch" makes a tree that is mere scenery; key 3 names a trigger record, so its tree goes
  // among the touchables and can react in turn.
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
  // The trigger and three trees, which shows that the NoTouch tree was made although it is in no
  // list.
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
  // The boat is placed by its bottom edge, so half its height is taken off before comparing.
  EXPECT_FLOAT_EQ(boat->getPositionY() - boat->getContentSize().height / 2, 290);
  app().advance(10);
  EXPECT_NEAR(boat->getPositionX(), 900 - 300, 1) << "half way after 10 of its 20 s";
  EXPECT_EQ(bagged(), 0);
  // The boat has sailed on during the 2 s of bagged(): after 12 of its 20 s it is at 900 - 600 *
  // 12 / 20 = 540, and tapOn() aims there.
  tapOn(*boat);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1}) << "a boat tapped mid-way gives the lighthouse's block";

  // The bag is not emptied, so block 1 from the first lighthouse still leads the list at the end.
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
  // Both move by a share of the same 600: the boat by 600 / 3 = 200 to 700, the urchin by 600 / 5
  // = 120 to 780.
  app().advance(20);
  EXPECT_NEAR(tappables()[0]->getPositionX(), 900 - 200, 0.5) << "the boat covers a third";
  EXPECT_NEAR(tappables()[1]->getPositionX(), 900 - 120, 0.5) << "the urchin a fifth";
  for (const auto& t : tappables()) tapOn(*t), app().advance(2);
  // The two tappables give 3 and 4, so block 2 was given by the tap on the lighthouse itself,
  // unlike the first kind, which gives nothing until its boat is tapped.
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
  // The rock has a name but no record; the reaction finds it by that name and hands it the whale's
  // record.
  auto rock = scenery("rock", {300, 200});
  auto node = touchable(whale, {900, 400});
  tapOn(*node);
  ASSERT_EQ(tappables().size(), 3u) << "two octopuses and the rock, none at the tap";
  auto right = tappables()[0];
  auto left = tappables()[1];
  const float w = right->getContentSize().width;
  // The two start just outside, one at each side: the left edge of the first is at 1334, the right
  // edge of the second at 0.
  EXPECT_FLOAT_EQ(right->getPositionX(), 1334 + w / 2);
  EXPECT_FLOAT_EQ(left->getPositionX(), -left->getContentSize().width / 2);
  EXPECT_EQ(tappables()[2], rock);
  EXPECT_EQ(blockOf(*rock), 1) << "the rock gives the whale's block";
  EXPECT_EQ(node->getChildrenCount(), 1u) << "the spout rides on the whale";
  app().advance(10);
  EXPECT_NEAR(right->getPositionX(), 1334 + w / 2 - 444, 0.5);
  EXPECT_NEAR(left->getPositionX(), -left->getContentSize().width / 2 + 444, 0.5);
  // The whale leaves too, by 1334 * 2 / 3 = 889.3 in these 10 s, to about 10.7.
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
    // For the first two kinds this is the moved thing's own number, as it passes its own record
    // on. For the last it is 7, the record named by TouchName, while the moved thing is number 5.
    int sibling;  // the record the sibling gets
    const char* sound;
  };
  const Case cases[] = {{TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_21, 3, nullptr},
                        {TouchAppearEnum::TOUCH_MOVE_AND_TOUCH_23, 4, "stone_move_sound.mp3"},
                        {TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_25, 7, nullptr}};
  // The order matters: the slider is at 0 and the three movers of the loop follow from index 3,
  // where the second half of the test fetches them.
  std::vector<TouchInfo> records{slider, rec(2), rec(7)};
  for (const Case& c : cases) {
    TouchInfo t = trigger(c.kind == TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_25 ? 5 : c.sibling, c.kind);
    t.mubiaoend = engine::Vec2{400, 0};
    // The kind is part of the sibling's name, so each mover finds its own sibling although all
    // three stand at one point.
    t.ScActionName = "sib" + std::to_string(c.kind);
    // Set on all three kinds, though only the last uses it; the other two must hand over their own
    // record in spite of it.
    t.TouchName = key(7);
    records.push_back(t);
  }
  install(records);
  auto node = touchable(records[0], {600, 300});
  tapOn(*node);
  ASSERT_EQ(gameScene().TouchSpriteTable.getSize(), 1);
  auto mover = gameScene().TouchSpriteTable.getFirst();
  EXPECT_EQ(blockOf(*mover), 2) << "a touchable at once";
  // The x is the record's 100 as it stands, not added to the trigger's 600, while the height is
  // the trigger's 300.
  EXPECT_EQ(mover->getPosition(), (engine::Vec2{100, 300}));
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  // The 2 s waited by baggedNumbers() cover the whole way: 100 + 300 = 400. The end point is a
  // distance to the right here, whereas the movers below go to the left by theirs.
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
    // 1000 - 400 = 600.
    EXPECT_NEAR(moving->getPositionX(), 600, 0.5);
    // The one block is the slider's from the first half.
    EXPECT_EQ(bagged(), 1) << "the moved thing gives nothing itself";
  }
}

TEST_F(SceneryReactionTest, TheWornHillGivesWayAtItsLastTap) {
  TouchInfo hill = trigger(1, TouchAppearEnum::ACTION_MOUNTAIN_TOUCH);
  // The taps are counted on the node's own record. The first two only raise the count, and the
  // third, reaching 3, removes the hill from its list and frees the block.
  hill.MaxNum = 3;
  hill.ScActionName = "hill";
  install({hill});
  auto node = touchable(hill, {600, 400});
  tapOn(*node);
  // No wait is needed between these taps: a tap on the hill sends no block flying, so no touch
  // lock starts.
  tapOn(*node);
  EXPECT_TRUE(listed(node));
  EXPECT_EQ(node->extra<TouchInfo>()->TouchNum.value_or(0), 2);
  EXPECT_TRUE(tappables().empty());
  tapOn(*node);
  EXPECT_FALSE(listed(node));
  ASSERT_EQ(tappables().size(), 1u);
  auto block = tappables()[0];
  // The block appears 90 below the hill's centre: 400 - 90 = 310.
  EXPECT_EQ(block->getPosition(), (engine::Vec2{600, 310}));
  EXPECT_EQ(bagged(), 0);
  tapOn(*block);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
}

TEST_F(SceneryReactionTest, TheStepperHandsOutItsBlocksThenStepsWithItsPartnerUntilItFreesIt) {
  TouchInfo stepper = trigger(1, TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO);
  stepper.istouchSprite = false;
  // The first two collecting taps hand out blocks, and stepping starts only after them.
  stepper.TouchBlockNum = 2;
  stepper.movetype = "Down";
  stepper.otherMoveType = "Up";
  // The y is the height at which the stepping ends, not a distance: from 400 it takes two steps of
  // 80 to reach 240.
  stepper.endpoint = engine::Vec2{0, 240};
  stepper.OtherName = std::string("gate");
  stepper.OtherTouchNode = key(2);
  install({stepper, rec(2)});
  auto gate = scenery("gate", {900, 200});
  auto node = touchable(stepper, {600, 400});
  tapOn(*node);
  tapOn(*node);  // swallowed by the first block's flight
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  tapOn(*node);
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{1, 1})) << "two copies of its own block";
  // The heights after each step: the stepper goes 400, 320, 240 while the gate goes 200, 280, 360.
  // They are checked without advancing the clock, so a step must take effect at the tap.
  const std::vector<std::pair<float, float>> steps{{320, 280}, {240, 360}};
  for (const auto& [stepperY, gateY] : steps) {
    tapOn(*node);
    EXPECT_FLOAT_EQ(node->getPositionY(), stepperY);
    EXPECT_FLOAT_EQ(gate->getPositionY(), gateY) << "the partner rises as the stepper sinks";
    EXPECT_TRUE(listed(node));
  }
  EXPECT_FALSE(listed(gate));
  tapOn(*node);
  EXPECT_FALSE(listed(node)) << "the tap at the end height frees the partner";
  EXPECT_TRUE(listed(gate));
  EXPECT_EQ(blockOf(*gate), 2);
  EXPECT_FLOAT_EQ(node->getPositionY(), 240);
  // Still the two copies: neither the steps nor the freeing gives a block.
  EXPECT_EQ(bagged(), 2);
}

TEST_F(SceneryReactionTest, TheStepperCopiesOfOneRecordCountOnceTowardsItsClue) {
  app().store().setInt("curScene", 1);
  app().store().setInt("curLevel", 3);
  registry().gameMainControlScene = 1;
  registry().gameMainControlLevel = 3;
  // Called after scene and level are set in both the store and the registry, so that the clue
  // index is built for level 1-3.
  gameScene().refreshTheCluesTableNumIndex();
  // Record 1 of level 1-3 is the only block of its clue.
  TouchInfo stepper = *returnTouchRecord(1, 3, 1);
  stepper.isAction = true;
  stepper.tigger = TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO;
  stepper.istouchSprite = false;
  stepper.TouchBlockNum = 2;
  // Named by hand because touchable() would name it after level 9-1.
  auto node = scenery("Touch1_3_1", {600, 300});
  node->setExtra(std::make_shared<TouchInfo>(stepper));
  gameScene().TouchSpriteTable.pushlast(node);
  tapOn(*node);
  EXPECT_EQ(bagged(), 1);
  EXPECT_EQ(gameScene().curCluesSpriteTableIndex.getSize(), 1);
  tapOn(*node);
  EXPECT_EQ(bagged(), 2);
  EXPECT_EQ(gameScene().curCluesSpriteTableIndex.getSize(), 1) << "the second copy completes no clue again";
}

TEST_F(SceneryReactionTest, TheWreckRaisesACrabWhoseTapSinksBothAndFreesTheCreatureAfterFiveSeconds) {
  TouchInfo wreck = trigger(1, TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_23);
  wreck.ScActionName = "crab";
  wreck.ScNum = 3;
  // Leads to the crab's record, which is itself a trigger: tapping the raised crab runs the second
  // reaction.
  wreck.otherTouchNode = key(2);
  TouchInfo crab = trigger(2, TouchAppearEnum::TOUCH_MOVE_AND_MOVE_TOUCH_23);
  crab.AnOtherScName = "shell";
  crab.AnOtherTouchNode = key(3);
  install({wreck, crab, rec(3)});
  auto shell = scenery("shell", {300, 150});
  auto node = touchable(wreck, {700, 300});
  tapOn(*node);
  ASSERT_EQ(gameScene().TouchSpriteTable.getSize(), 1);
  auto raised = gameScene().TouchSpriteTable.getFirst();
  EXPECT_EQ(raised->getName(), kWreckName) << "whatever its record's key";
  // The crab starts at the wreck's x and at height 0, and rises from there.
  EXPECT_EQ(raised->getPosition(), (engine::Vec2{700, 0}));
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  // With the 2 s of baggedNumbers(), 5 s have passed since the tap.
  app().advance(3);
  EXPECT_NEAR(raised->getPositionY(), node->getContentSize().height / 2, 0.5) << "risen by half the wreck";
  // The wreck of that level bears the same name and sinks with the crab.
  node->setName(kWreckName);
  tapOn(*raised);
  EXPECT_FALSE(listed(raised));
  app().advance(4.9);
  EXPECT_TRUE(tappables().empty());
  // The shell is woken 5 s after the crab's tap: not yet at 4.9 s, but by 5.05 s.
  app().advance(0.15);
  EXPECT_EQ(tappables(), std::vector<engine::Ptr<engine::Node>>{shell});
  EXPECT_EQ(blockOf(*shell), 3);
  // Both sink to the same height, minus half the crab's own height, so the wreck's end is measured
  // by the crab too.
  EXPECT_NEAR(node->getPositionY(), -raised->getContentSize().height / 2, 0.5);
  EXPECT_NEAR(raised->getPositionY(), -raised->getContentSize().height / 2, 0.5);
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{1, 2}));
}

TEST_F(SceneryReactionTest, SinkAndWakeWakesEveryNamedNodeOnEveryScreenOfTheFarStrip) {
  auto far = addStrip();
  std::vector<engine::Ptr<engine::Node>> screens;
  for (float x : {0.0f, 1334.0f}) {
    auto s = engine::Node::create();
    s->setPosition({x, 0});
    far->addChild(s);
    // Each screen is entered as a child and in the strip's own list of screens, through which the
    // reaction reaches the nodes on it.
    far->gameBGTabel.pushlast(s);
    screens.push_back(s);
  }
  TouchInfo sinker = trigger(1, TouchAppearEnum::TOUCH_AND_TWO_TOUCH_24);
  // Names and keys are paired by position. The first name is looked for beside the trigger and
  // becomes a tappable; the other two are looked for on the far strip and become touchables.
  sinker.OtherTouchName = std::vector<std::string>{"reef", "moon", "star"};
  sinker.OtherTouchNode = std::vector<std::string>{key(2), key(3), key(4)};
  install({sinker, rec(2), rec(3), rec(4)});
  auto reef = scenery("reef", {200, 200});
  auto moonA = scenery("moon", {100, 600}, screens[0].get());
  auto moonB = scenery("moon", {100, 600}, screens[1].get());
  auto star = scenery("star", {500, 600}, screens[1].get());
  auto node = touchable(sinker, {800, 300});
  tapOn(*node);
  EXPECT_EQ(tappables(), std::vector<engine::Ptr<engine::Node>>{reef});
  EXPECT_EQ(blockOf(*reef), 2);
  // Both moons get record 3, so the search does not stop at the first screen with a match. The
  // star stands on the second screen alone and is found there.
  for (const auto& [n, block] : {std::pair{moonA, 3}, std::pair{moonB, 3}, std::pair{star, 4}}) {
    EXPECT_TRUE(listed(n));
    EXPECT_EQ(blockOf(*n), block);
  }
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  app().advance(3);
  // It sinks by its full height, and the 2 s of baggedNumbers() count towards the time this takes.
  EXPECT_NEAR(node->getPositionY(), 300 - node->getContentSize().height, 0.5);
}

TEST_F(SceneryReactionTest, AReactionMissingItsRecordOrSiblingMakesNothingAndSaysSo) {
  // Cleared so that the count at the end holds this test's lines alone.
  app().console().clear();
  TouchInfo leaf = trigger(1, std::nullopt);
  leaf.ScActionName = "Leavgrow";
  leaf.ScNum = 2;
  TouchInfo stepper = trigger(2, TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO);
  stepper.movetype = "Down";
  stepper.endpoint = engine::Vec2{0, 0};
  stepper.OtherName = std::string("nobody");
  stepper.OtherTouchNode = key(9);
  TouchInfo crab = trigger(3, TouchAppearEnum::TOUCH_MOVE_AND_MOVE_TOUCH_23);
  crab.AnOtherScName = "nobody";
  crab.AnOtherTouchNode = key(4);
  // The leaf's node still carries its record, but the reaction goes by the table, so it finds none
  // and leaves the trigger in its list.
  install({stepper, crab, rec(4)});  // no record under the leaf's name
  auto node = touchable(leaf, {300, 300});
  auto stepNode = touchable(stepper, {600, 300});
  auto crabNode = touchable(crab, {900, 300});
  // The second round repeats both failures, to show that a repeated failure is not reported again.
  for (int tap = 0; tap < 2; ++tap) {
    tapOn(*node);
    tapOn(*stepNode);
  }
  app().advance(1);
  EXPECT_TRUE(listed(node));
  EXPECT_TRUE(listed(stepNode));
  EXPECT_EQ(screen_->getChildrenCount(), 3u);
  tapOn(*crabNode);
  // Longer than the 5 s after which the crab would wake its sibling, so the missing one has been
  // looked for by now.
  app().advance(6);
  EXPECT_TRUE(tappables().empty());
  // The leaf, the stepper and the crab make one line each, though five taps were made.
  EXPECT_EQ(app().console().count("scenery reaction"), 3u) << "one line each, however often tapped";
}

// ---- the level hint of 1-4 ----

TEST_F(SceneryReactionTest, TheHintOfLevelOneFourSwallowsTouchesForFourSecondsThenGivesItsBlockFromTheStar) {
  TouchInfo hinted = rec(1, BlockTypeEnum::Block_Small_Triangle, "leav");
  // rec() fills in level 9-1, so scene and level are overwritten, and the table is built by hand
  // because install() writes to "9_1" alone.
  hinted.curScene = 1;
  hinted.curLevel = 4;
  TouchLevelTable t;
  t["Touch1_4_1"] = hinted;
  installReactionTable("1_4", t);
  auto plain = touchable(rec(2), {600, 300});
  // Neither the right scene with another level nor the right level with another scene brings up a
  // hint.
  gameScene().TishiManager(1, 3);
  gameScene().TishiManager(2, 4);
  EXPECT_TRUE(app().findAll([](const engine::Node& n) { return n.getName() == "LevelHint"; }).empty());
  gameScene().TishiManager(1, 4);
  app().advance(3.9);
  tapOn(*plain);
  EXPECT_TRUE(listed(plain)) << "swallowed before the hint shows";
  EXPECT_TRUE(app().findAll([](const engine::Node& n) { return n.getScaleX() == 2; }).empty()) << "no find";
  // Completes the 4 s.
  app().advance(0.1);
  ASSERT_EQ(app().findAll([](const engine::Node& n) { return n.getName() == "LevelHint"; }).size(), 1u);
  EXPECT_EQ(app().findAll([](const engine::Node& n) { return n.getName() == "tishi1_4"; }).size(), 1u);
  tapOn(*plain);
  EXPECT_TRUE(listed(plain)) << "the touch that takes the hint reaches nothing below";
  EXPECT_TRUE(app().findAll([](const engine::Node& n) { return n.getName() == "LevelHint"; }).empty());
  EXPECT_EQ(sparklesAt({667, 562.5f}), 1u) << "the flights start at the star";
  ASSERT_EQ(bagged(), 1);
  // Shape and material come from the hint's record; the plain touchable would have given a wooden
  // square.
  EXPECT_EQ(registry().blockbaglayer->_BlockData[0]->blockPicName, "smallTriangle_leav.png");
}

// ---- the special tappables ----

class SpecialTappableTest : public SceneryReactionTest {};

TEST_F(SpecialTappableTest, ASwitchLightsAndDimsItsLampWhichGivesItsBlockOnlyWhileLit) {
  // Switch and lamp belong together by the shared ending of their names, 9_1_1.
  auto lampSwitch = scenery("Control9_1_1", {300, 300});
  auto lamp = scenery("Light9_1_1", {700, 300});
  lamp->setExtra(std::make_shared<TouchInfo>(rec(1)));
  auto otherLevelLamp = scenery("Light9_2_1", {1000, 300});
  TouchInfo other = rec(1);
  // This lamp's record belongs to level 2 while the level being played is 1, which is what keeps
  // it from giving.
  other.curLevel = 2;
  otherLevelLamp->setExtra(std::make_shared<TouchInfo>(other));
  gameScene().LightControl.pushlast(lampSwitch);
  gameScene().TouchLight.pushlast(lamp);
  gameScene().TouchLight.pushlast(otherLevelLamp);

  tapOn(*lamp);
  EXPECT_EQ(misses(), 1) << "an unlit lamp is passed over";
  tapOn(*lampSwitch);  // lit
  tapOn(*lampSwitch);  // dark
  tapOn(*lamp);
  EXPECT_EQ(misses(), 2);
  // Lighting and dimming each play the sound.
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "stree_light_sound.mp3"), 2u);
  tapOn(*lampSwitch);  // lit again
  tapOn(*lamp);
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  EXPECT_TRUE(gameScene().LightControl.empty()) << "the switch goes with its lamp";
  tapOn(*lamp);
  tapOn(*lampSwitch);
  EXPECT_EQ(misses(), 2) << "neither the collected lamp nor its switch reacts";
  EXPECT_EQ(bagged(), 1);

  // A lamp of another level never gives, lit or not.
  auto otherSwitch = scenery("Control9_2_1", {1000, 600});
  gameScene().LightControl.pushlast(otherSwitch);
  tapOn(*otherSwitch);
  // Its switch has just been tapped, so being unlit is not the reason it gives nothing.
  tapOn(*otherLevelLamp);
  EXPECT_EQ(bagged(), 1);
}

TEST_F(SpecialTappableTest, ASwayingNodeOverATouchableTakesTheTap) {
  auto under = touchable(rec(1), {600, 300});
  auto sway = scenery("bush", {600, 300});
  gameScene().TouchYaohuang.pushlast(sway);
  // Both nodes stand at the same point, so this one tap shows which list is tested first.
  tapOn(*sway);
  EXPECT_TRUE(listed(under));
  EXPECT_GT(sway->getNumberOfRunningActions(), 0u);
  tapOn(*sway);
  EXPECT_TRUE(listed(under)) << "taken also while it rocks";
  EXPECT_EQ(misses(), 0);
  EXPECT_EQ(bagged(), 0);
}

TEST_F(SpecialTappableTest, GiftBoxesOpenOneAtATimeAndGiveFromTheirOwnPlace) {
  auto box = [&](int n, engine::Vec2 at) {
    auto b = scenery("box" + std::to_string(n), at);
    TouchInfo r = rec(n);
    r.ScActionName = "red";
    r.ScNum = 10;
    b->setExtra(std::make_shared<TouchInfo>(r));
    gameScene().ChirsTable.pushlast(b);
    return b;
  };
  auto a = box(1, {400, 300});
  auto b = box(2, {800, 300});
  tapOn(*a);
  // The flag is up while a box opens and holds back the other boxes.
  EXPECT_TRUE(field()._ChirsTouch);
  app().advance(0.3);
  tapOn(*b);
  EXPECT_EQ(misses(), 1) << "another box opens: the tap goes on to the miss";
  // The opening box left the list at its tap; the refused one is still in it and can be opened
  // later.
  EXPECT_EQ(gameScene().ChirsTable.getSize(), 1);
  app().advance(0.15);
  EXPECT_TRUE(field()._ChirsTouch);
  // The opening takes 10 * 0.05 = 0.5 s. At 0.45 s it was still going on, and it has to end within
  // the next 0.1 s.
  ASSERT_TRUE(app().runUntil([&] { return !field()._ChirsTouch; }, 0.1)) << "10 frames of 0.05 s";
  EXPECT_EQ(sparklesAt({400, 300}), 1u) << "the flights start at the box's own x and y";
  EXPECT_EQ(baggedNumbers(), std::vector<int>{1});
  tapOn(*b);
  app().advance(0.6);
  EXPECT_EQ(baggedNumbers(), (std::vector<int>{1, 2}));
  tapOn(*b);
  EXPECT_EQ(misses(), 1) << "an opened box is out of its list";
}

TEST_F(SpecialTappableTest, TheMagicStoneQuakesOnceThenTheCoralPlantsGrow) {
  std::vector<TouchInfo> plants;
  for (int n = 1; n <= 9; ++n) {
    TouchInfo r = rec(n);
    // Plants 1 to 4 grow by frames and 5 to 9 are single pictures that scale up; the two ways
    // place a plant differently, as the last checks show.
    r.ScActionName = n <= 4 ? "coralgrow" : "plant.png";
    r.ScNum = 5;
    r.endpoint = engine::Vec2{100.0f * static_cast<float>(n), 200};
    plants.push_back(r);
  }
  // The stone carries no record, so the plants' records can come only from the table.
  install(plants);
  auto coral = scenery("shanhu", {600, 400});
  auto stone = scenery("MagicStone", {900, 300});
  gameScene().MagicTable.pushlast(stone);
  tapOn(*stone);
  EXPECT_TRUE(gameScene().MagicTable.empty());
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "earthquake_sound_28.mp3"), 1u);
  tapOn(*stone);
  EXPECT_EQ(misses(), 1) << "the stone works once";
  // The quake lasts about 5 s: at 4.9 s just the coral and the stone are on the screen, at 5.1 s
  // the nine plants have joined them, making 11.
  app().advance(4.9);
  EXPECT_EQ(screen_->getChildrenCount(), 2u);
  app().advance(0.2);
  EXPECT_NEAR(coral->getPositionY(), 400 - coral->getContentSize().height / 2, 0.5);
  EXPECT_EQ(screen_->getPosition(), (engine::Vec2{kScreenX, 0})) << "the shake puts the screen back";
  EXPECT_EQ(screen_->getChildrenCount(), 11u);
  // The five scale-up plants, 5 to 9; the frame plants are not entered there.
  EXPECT_EQ(gameScene().specialShengZhangTable.getSize(), 5);
  app().advance(1.6);
  ASSERT_EQ(tappables().size(), 9u);
  for (const auto& plant : tappables()) {
    // Each plant is recognised by its block number, so the check does not depend on the order in
    // which they became tappable.
    const int n = blockOf(*plant);
    const engine::Vec2 end{100.0f * static_cast<float>(n), 200};
    if (n <= 4) {
      EXPECT_EQ(plant->getPosition(), end) << "frame plants are centred on their point";
    } else {
      EXPECT_FLOAT_EQ(plant->getPositionY() - plant->getContentSize().height / 2, 200)
          << "scale-up plants stand on their point";
    }
  }
}

}  // namespace
