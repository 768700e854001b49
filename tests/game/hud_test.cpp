// The HUD as a level start leaves it: the rows read from their digit pictures, the found
// count, the spirit grants, the cemetery's energy with its refunds, the spirit
// introduction, the pause menu and the materials book, all through the real play scene.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>
#include <engine/ui/Button.h>
#include <engine/ui/ImageView.h>
#include <engine/ui/ListView.h>

#include "support/BootedGame.h"
#include "GameBlock/LBlockNode.h"
#include "GameCompent/GamePlayer.h"
#include "GameScript/ScriptHudState.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "Layers/Atlas.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

using Store = engine::KeyValueStore;

// Each test boots its own game, enters levels with startLevel and then reads the HUD in two ways:
// through the JSON of buildHudState for what the rows show, and through the layer's nodes for
// places, scales and pictures. The accessors dereference registry pointers without a check, so
// they may be called only once startLevel has passed.
class Hud : public ::testing::Test {
 protected:
  // The path goes to the booted game as its save directory. HudSaved hands in one of its own so
  // that it can read the save file back; the other tests leave it empty.
  explicit Hud(const std::filesystem::path& saveDir = {}) : game(saveDir) {}
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Enters the level and runs until it has started. Levels 1-1 and 1-2 start under their
  // tutorial, which takes every touch; tests that touch the HUD play from 1-3 on.
  void startLevel(int scene, int level) {
    // A failed ASSERT in a helper returns from the helper alone, so the calling test runs on after
    // it.
    ASSERT_TRUE(game.enterPlay(scene, level));
    GameRegistry& reg = registry();
    // The predicate checks gameMaster before reading its type, because it is polled while the
    // level may still be loading.
    ASSERT_TRUE(game.app->runUntil(
        [&] { return reg.gameMaster && reg.gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
    ASSERT_TRUE(reg.oplayer);
  }
  // The layers are looked up on each call. A test that starts several levels thus reads the layer
  // registered at that moment, where a kept reference would still name the earlier one.
  GameOptionLayer& hud() { return *registry().oplayer; }
  GameScene& scene() { return *registry().gameScene; }
  // A snapshot built on each call; a test has to ask again after a change. The row texts hold one
  // character per digit picture, so 3 of 3 reads "0 3 / 0 3".
  nlohmann::ordered_json state() { return buildHudState(); }
  std::string counter() { return state()["counter"].get<std::string>(); }
  std::string spirits() { return state()["spirits"].get<std::string>(); }

  // The step after each half of the touch lets the game handle it, so the effect of the tap can be
  // checked on the next line. Running animations move on by these two frames as well.
  void tap(engine::Vec2 at) {
    game.app->touchDown(at);
    game.app->step(1);
    game.app->touchUp(at);
    game.app->step(1);
  }
  // The middle of the content goes through the node's own transform, so the point is right for
  // nodes nested at any depth.
  static engine::Vec2 centre(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
  }
  // Counts over the whole log so far; tests take a reading beforehand and compare against it.
  size_t buttonSounds() const {
    return engine::Audio::get().log().count(engine::AudioCall::PlayEffect, EnumMusicType::button_sound);
  }
  // A found block joins the bag as at the end of its flight.
  void find(const std::string& material = "wod") {
    // Skips the touch and the flight and adds the entry straight to the bag, so the found count is
    // up when the call returns.
    registry().blockbaglayer->addBagList(foundRecord(material));
  }
  // Makes a new record on each call, with the picture name built from the material: "wod" gives
  // "square_wod.png".
  static std::shared_ptr<GameDataTable> foundRecord(const std::string& material) {
    auto record = std::make_shared<GameDataTable>();
    record->BlockType = BlockTypeEnum::Block_Square;
    record->BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
    record->material = material;
    record->blockPicName = "square_" + material + ".png";
    return record;
  }

  BootedGame game;
};

}  // namespace

// ---------------------------------------------------------------- rows

TEST_F(Hud, EachSceneKindStartsItsRowWithTheDigitsOfTheStore) {
  struct Case {
    int scene, level, spirits, energy;
    const char* row;
    const char* counter;
    const char* spiritsText;
    bool pauseShown;
    bool allFound;
  };
  // The spirit goal is the next multiple of five above the count: 24 gives 25 and 9 gives 10,
  // while exactly 5 already gives 10. The pause button is missing in level 1-1 alone among these
  // cases.
  const Case cases[] = {
      {1, 1, 0, 0, "found", "0 0 / 0 3", "0 0 / 0 5", false, false},
      {1, 2, 5, 0, "found", "0 0 / 0 4", "0 5 / 1 0", true, false},
      {2, 1, 24, 0, "found", "0 0 / 0 8", "2 4 / 2 5", true, false},
      {1000, 1, 9, 20, "energy", "2 0 / 2 0", "0 9 / 1 0", true, false},
      // Only level 500-2 has its total fixed; the others count their touchables, and a
      // level without touchables counts to 0 and has found them all from the start.
      {500, 3, 0, 0, "christmas", "0 0 / 0 0 + 0", "0 0 / 0 5", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "-" + std::to_string(c.level));
    // Both counts must be stored before the start, since the row takes its digits from the store
    // as the level begins. Both are set for each case because the store outlives the level.
    Store::get().setInt("jinglingNum", c.spirits);
    Store::get().setInt("energyNum", c.energy);
    startLevel(c.scene, c.level);
    EXPECT_EQ(state()["row"], c.row);
    EXPECT_EQ(counter(), c.counter);
    EXPECT_EQ(spirits(), c.spiritsText);
    EXPECT_EQ(hud().button_right->isVisible(), c.pauseShown);
    // The answer does not follow the digits on show: the energy row reads 20 of 20, yet its level
    // does not count as having found its blocks.
    EXPECT_EQ(hud().JudgeTheBlockNum(), c.allFound);
  }
}

TEST_F(Hud, TheRowLiesAlongTheTopLeftEdgeWithItsGapsAndEveryStartLeavesOneRow) {
  // gaps[i] is the distance from the right edge of the element before to the left edge of element
  // i, the first one measured from the counter icon. spiritIcon is the index of the spirit icon in
  // the same list: five elements of the count precede it, or seven in the Christmas row.
  struct Case {
    int scene, level;
    const char* icon;
    std::vector<float> gaps;
    size_t spiritIcon;
  };
  const Case cases[] = {
      {1, 1, "BlockNum_normal.png", {10, 0, 0, 10, 0, 10, 3, 3, 3, 3, 3}, 5},
      // The Christmas total's units stand off their tens; the carried digit follows the plus.
      {500, 1, "BlockNum_normal.png", {10, 0, 0, 10, 3, 0, 4, 10, 3, 3, 3, 3, 3}, 7},
      {1000, 1, "Power_normal.png", {10, 0, 0, 10, 0, 10, 3, 3, 3, 3, 3}, 5},
  };
  const float height = engine::Director::get().getVisibleSize().height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    startLevel(c.scene, c.level);
    EXPECT_EQ(hud().blocknum->pictureName(), c.icon);
    // The counter icon itself is hidden and serves as the anchor: its box, 10 from the left and
    // top edges, sets where the row begins and the height on which its elements are centred.
    const engine::Rect anchor = hud().blocknum->getBoundingBox();
    EXPECT_FALSE(hud().blocknum->isVisible());
    EXPECT_FLOAT_EQ(anchor.getMinX(), 10);
    EXPECT_FLOAT_EQ(anchor.getMaxY(), height - 10);
    const auto& pictures = hud().rowPictures();
    ASSERT_EQ(pictures.size(), c.gaps.size());
    // Walks along the row with the right edge of the last element, so a wrong gap is reported at
    // the element where it occurs and does not shift the expectations after it.
    float right = anchor.getMaxX();
    for (size_t i = 0; i < pictures.size(); ++i) {
      const engine::Rect box = pictures[i]->getBoundingBox();
      EXPECT_FLOAT_EQ(box.getMinX(), right + c.gaps[i]) << "element " << i;
      EXPECT_FLOAT_EQ(box.getMidY(), anchor.getMidY()) << "element " << i;
      right = box.getMaxX();
    }
    EXPECT_EQ(pictures[c.spiritIcon], hud().jinglingsprite);
  }

  // Two further row starts, of different kinds, must each clear away the row before them.
  // Otherwise rows and buttons would pile up with each level start that reuses this layer.
  scene().initHudRow(1);
  scene().initHudRow(1000);
  int rows = 0;
  for (const auto& child : hud().getChildren()) rows += child->getName() == "hudRow";
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(hud()._UILayer->getParent(), &hud());
  // The row's button is no direct child of the UI layer but lies one level deeper, hence the two
  // loops.
  int buttons = 0;
  for (const auto& child : hud()._UILayer->getChildren())
    for (const auto& item : child->getChildren()) buttons += item->getName() == "rowButton";
  EXPECT_EQ(buttons, 1);
}

// One find swells both digits to about 1.2 after 0.2 s, and they are back at 1 by 0.45 s. The tens
// digit takes part even when only the units change, as here from 0 to 1.
TEST_F(Hud, TheFoundCountCarriesIntoTheTensAndPulsesBothDigits) {
  startLevel(1, 1);
  find();
  game.app->advance(0.2);
  EXPECT_NEAR(hud().blocknum_1->getScale(), 1.2, 0.02);
  EXPECT_NEAR(hud().blocknum_2->getScale(), 1.2, 0.02);
  game.app->advance(0.25);
  EXPECT_FLOAT_EQ(hud().blocknum_1->getScale(), 1);
  EXPECT_FLOAT_EQ(hud().blocknum_2->getScale(), 1);
  EXPECT_FALSE(hud().JudgeTheBlockNum());
  find();
  find("mogu");
  EXPECT_EQ(counter(), "0 3 / 0 3");
  EXPECT_TRUE(hud().JudgeTheBlockNum());
  // Three blocks and seven more make ten, so the units roll over into the tens. Ten of three is no
  // longer "all found": the check asks for equality, not for at least the total.
  for (int i = 0; i < 7; ++i) find();
  EXPECT_EQ(counter(), "1 0 / 0 3");
  EXPECT_FALSE(hud().JudgeTheBlockNum());
}

// Unlike find(), this goes the player's way: a tap on a touchable, the sparkle's flight, and the
// bag entry at its end.
TEST_F(Hud, AFindsSparkleEndsOnTheCounterAndCountsThere) {
  startLevel(1, 3);
  // Searches depth first and returns null when no node has the name. It is a std::function because
  // the lambda calls itself through the captured variable.
  std::function<const engine::Node*(const engine::Node&, const std::string&)> named =
      [&](const engine::Node& n, const std::string& name) -> const engine::Node* {
    if (n.getName() == name) return &n;
    for (const auto& child : n.getChildren())
      if (const engine::Node* found = named(*child, name)) return found;
    return nullptr;
  };
  const engine::Node* touchable = named(scene(), "Touch1_3_1");
  ASSERT_TRUE(touchable);
  tap(centre(*touchable));
  engine::Vec2 last;
  bool seen = false;
  // Notes the sparkle's place before each step until the bag gets its entry, so `last` holds the
  // position from the frame before the count. The sprite is known by the prefix of its picture
  // name, as the number after it may change. The limit of 120 frames ends the loop when no entry
  // comes.
  for (int i = 0; i < 120 && registry().blockbaglayer->_BlockData.empty(); ++i) {
    for (const auto& child : scene().getChildren())
      if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
          sprite && sprite->pictureName().rfind("shandong_", 0) == 0) {
        last = sprite->getPosition();
        seen = true;
      }
    game.app->step(1);
  }
  ASSERT_TRUE(seen);
  ASSERT_EQ(registry().blockbaglayer->_BlockData.getSize(), 1);
  const engine::Vec2 anchor = hud().blocknum->getPosition();
  // The last frame seen lies at most one frame's way short of the anchor.
  EXPECT_NEAR(last.x, anchor.x, 20);
  EXPECT_NEAR(last.y, anchor.y, 20);
  EXPECT_EQ(counter(), "0 1 / 0 6");
}

// The row reads found / fixed total + carried. Carried blocks count as found too: three carried
// and four new ones make 0 7 / 0 7 + 3, and the level is complete at seven, not at ten.
TEST_F(Hud, TheChristmasRowCountsOnFromTheBlocksCarriedInTheBag) {
  startLevel(500, 2);
  // Blocks in the bag when initHudRow runs are the carried ones; blocks added afterwards raise
  // only the found count.
  for (int i = 0; i < 3; ++i) find("gift");
  // The next level start finds three blocks carried over.
  scene().initHudRow(500);
  EXPECT_EQ(state()["row"], "christmas");
  EXPECT_EQ(counter(), "0 3 / 0 7 + 3");
  for (int i = 0; i < 3; ++i) find("gift");
  EXPECT_FALSE(hud().JudgeTheBlockNum());
  find("gift");
  EXPECT_EQ(counter(), "0 7 / 0 7 + 3");
  EXPECT_TRUE(hud().JudgeTheBlockNum());
  // The digit pictures cover 0 to 9: twelve carried blocks show as two digits.
  for (int i = 0; i < 5; ++i) find("gift");
  scene().initHudRow(500);
  EXPECT_EQ(counter(), "1 2 / 0 7 + 1 2");
}

// ---------------------------------------------------------------- spirits

TEST_F(Hud, TheSpiritOfALevelIsGrantedOnceAndTellsWhenTheCostumeChanges) {
  // `costume` is the expected return value of the grant: true when the new total is a multiple of
  // five. So 4 to 5 announces a change and 5 to 6 does not.
  struct Case {
    int scene, level, before;
    bool rescued;
    int after;
    bool costume;
  };
  const Case cases[] = {
      {1, 2, 4, false, 5, true},
      {1, 2, 5, false, 6, false},
      {7, 5, 24, true, 26, false},  // two at once step over the multiple of five
      {7, 5, 24, false, 25, true},
      {7, 4, 24, true, 25, true},  // the rescue counts only in its own level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "-" + std::to_string(c.level) + " from " + std::to_string(c.before));
    Store::get().setInt("jinglingNum", c.before);
    // The store keeps a flag for each level whose spirit was granted. Levels 1-2 and 7-5 occur
    // more than once in the table, and with the flag still set their later cases would grant
    // nothing.
    Store::get().remove("JingLing_" + std::to_string(c.scene) + "_" + std::to_string(c.level));
    startLevel(c.scene, c.level);
    // Set after the start so that it lands on the master the running level uses. In 7-5 a rescue
    // adds a second spirit, 24 to 26; in 7-4 the same flag leaves it at one, 24 to 25.
    registry().gameMaster->isRescueJl = c.rescued;
    EXPECT_EQ(hud().addJingLingnum(), c.costume);
    EXPECT_EQ(Store::get().getInt("jinglingNum"), c.after);
    EXPECT_TRUE(Store::get().getBool("JingLing_" + std::to_string(c.scene) + "_" + std::to_string(c.level)));
    // The goal is taken from spiritTarget here, so this checks that the grant redraws the row with
    // the stored count; literal goals are checked in the tests of the rows.
    const int target = GameOptionLayer::spiritTarget(c.after);
    EXPECT_EQ(spirits(), std::to_string(c.after / 10) + " " + std::to_string(c.after % 10) + " / " +
                             std::to_string(target / 10) + " " + std::to_string(target % 10));
    // A second grant for the level changes nothing.
    EXPECT_FALSE(hud().addJingLingnum());
    EXPECT_EQ(Store::get().getInt("jinglingNum"), c.after);
  }
}

// In an ordinary level the call returns false and does not even write its flag. In the cemetery it
// lifts 18 to 23, and the stored flag makes the second call return false.
TEST_F(Hud, TheCemeteryGrantsItsFiveSpiritsOnceAndOnlyThere) {
  Store::get().setInt("jinglingNum", 18);
  startLevel(1, 2);
  EXPECT_FALSE(hud().addSpecialJingLingnum());
  EXPECT_EQ(Store::get().getInt("jinglingNum"), 18);
  EXPECT_FALSE(Store::get().contains("isPassCemetety"));

  startLevel(1000, 3);
  EXPECT_TRUE(hud().addSpecialJingLingnum());
  EXPECT_EQ(Store::get().getInt("jinglingNum"), 23);
  EXPECT_TRUE(Store::get().getBool("isPassCemetety"));
  EXPECT_EQ(spirits(), "2 3 / 2 5");
  EXPECT_FALSE(hud().addSpecialJingLingnum());
  EXPECT_EQ(Store::get().getInt("jinglingNum"), 23);
}

// ---------------------------------------------------------------- energy

namespace {

// Plays the purchase of blocks with energy. The HUD keeps a list of prices paid, `_PowerTable`; a
// purchase appends one, and a cancel or an undo of a bought block takes the newest off and returns
// it to the store.
class CemeteryEnergy : public Hud {
 protected:
  // What a note pillar does when a melody buys a block: it takes the price, puts a
  // block of the bought material in hand, then records the price on the HUD.
  void buy(int price) {
    GameRegistry& reg = registry();
    // The price leaves the store before the HUD is refreshed below, so that the row shows the
    // reduced count at once.
    Store::get().setInt("energyNum", Store::get().getInt("energyNum") - price);
    GameDataTable record;
    record.BlockType = BlockTypeEnum::Block_Square;
    record.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
    // The material marks the block as bought. An undo of a "wod" block of the same shape gives no
    // energy back.
    record.material = GameOptionLayer::kBoughtMaterial;
    record.blockPicName = std::string("square_") + GameOptionLayer::kBoughtMaterial + ".png";
    engine::Ptr<LBlockNode> block = DirectorUtils::makeGameBlock(record);
    ASSERT_TRUE(block);
    const engine::Size size = engine::Director::get().getVisibleSize();
    reg.playerBlock->addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
    block->setBlockPosition({size.width / 2 - 160, size.height / 2 + 40}, true);
    // touchNode is the block in hand. The confirm and close buttons act on it, and both clear it
    // when they succeed, which is how the tests tell that the block has left the hand.
    reg.playerBlock->touchNode = block;
    reg.gameMMMMTouch->openTheTishi();
    hud().pushTheLastPower(price);
    hud().refreshTheSpecialUI();
  }
  // Waits until touches are taken again and no animation runs, so that the next tap or purchase
  // meets a settled field.
  void waitForRest() {
    GameRegistry& reg = registry();
    ASSERT_TRUE(game.app->runUntil([&] { return reg.gameMaster->m_isTouchEnable && !reg.gameMaster->m_isAnimationing; }, 10));
  }
  // A refused drop leaves the block in hand, so the null check must come before the wait: without
  // it a refusal would surface later as a wrong energy count.
  void confirm() {
    tap(centre(*registry().gameMMMMTouch->confirmButton));
    ASSERT_EQ(registry().playerBlock->touchNode, nullptr) << "the drop was refused";
    waitForRest();
  }
  // In the cemetery a tap on the bag button takes back the newest block placed on the field.
  void undo() {
    tap(scene().buttonbag->getPosition());
    waitForRest();
  }
};

}  // namespace

// 20 less 2 is 18, less 1 is 17. The undos return 1 first, to 18, and then 2, to 20; in the other
// order the count would read 19 in between.
TEST_F(CemeteryEnergy, UndoingTwoBoughtBlocksGivesBothPricesBackNewestFirst) {
  Store::get().setInt("energyNum", 20);
  startLevel(1000, 1);
  EXPECT_EQ(counter(), "2 0 / 2 0");
  buy(2);
  EXPECT_EQ(counter(), "1 8 / 2 0");
  confirm();
  buy(1);
  EXPECT_EQ(counter(), "1 7 / 2 0");
  confirm();
  // The prices are listed oldest first, and an undo takes from the end.
  EXPECT_EQ(state()["spent"].dump(), "[2,1]");

  undo();
  EXPECT_EQ(Store::get().getInt("energyNum"), 18);
  EXPECT_EQ(counter(), "1 8 / 2 0");
  undo();
  EXPECT_EQ(Store::get().getInt("energyNum"), 20);
  EXPECT_EQ(counter(), "2 0 / 2 0");
  EXPECT_TRUE(hud()._PowerTable.empty());
  // With no price left an undo must leave the energy at 20 and not add a price a second time.
  undo();
  EXPECT_EQ(Store::get().getInt("energyNum"), 20);
}

// A cancel before the drop refunds like an undo, 18 back to 20, though the block never reached the
// field.
TEST_F(CemeteryEnergy, ACancelledBlockGoesBackWithItsPriceAndAnUndoOfAnUnboughtBlockRefundsNothing) {
  Store::get().setInt("energyNum", 20);
  startLevel(1000, 1);
  buy(2);
  tap(centre(*registry().gameMMMMTouch->closeButton));
  EXPECT_EQ(registry().playerBlock->touchNode, nullptr);
  EXPECT_EQ(Store::get().getInt("energyNum"), 20);
  EXPECT_EQ(counter(), "2 0 / 2 0");

  // A price still owed for a bought block on the field stays owed when the undo takes
  // back a block that was not bought.
  buy(2);
  confirm();
  GameRegistry& reg = registry();
  // The steps of buy() without the payment: no energy is taken and no price is recorded. The block
  // stands 320 to the right of the bought one, to keep the two apart on the field.
  GameDataTable record;
  record.BlockType = BlockTypeEnum::Block_Square;
  record.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
  record.material = "wod";
  record.blockPicName = "square_wod.png";
  engine::Ptr<LBlockNode> plain = DirectorUtils::makeGameBlock(record);
  const engine::Size size = engine::Director::get().getVisibleSize();
  reg.playerBlock->addChild(plain, LayerZOrderEnum::PlayerBlockZOrder);
  plain->setBlockPosition({size.width / 2 + 160, size.height / 2 + 40}, true);
  reg.playerBlock->touchNode = plain;
  reg.gameMMMMTouch->openTheTishi();
  confirm();
  // The newest block on the field is the plain one, so the energy stays at 18 and one price
  // remains in the list. The second undo reaches the bought block and restores 20.
  undo();
  EXPECT_EQ(Store::get().getInt("energyNum"), 18);
  EXPECT_EQ(hud()._PowerTable.getSize(), 1);
  undo();
  EXPECT_EQ(Store::get().getInt("energyNum"), 20);
}

// ---------------------------------------------------------------- spirit introduction

TEST_F(Hud, ATapOnTheSpiritIconShowsTheIntroductionOnceAndATapElsewhereTakesItAway) {
  startLevel(1, 3);
  const engine::Vec2 icon = hud().jinglingsprite->getPosition();
  // Counts by tag among the scene's children, so a copy that the HUD does not hold in genieSp is
  // counted too.
  auto introductions = [&] {
    int n = 0;
    for (const auto& child : scene().getChildren()) n += child->getTag() == LayerTagEnum::jinglingspriteTag;
    return n;
  };
  tap(icon);
  ASSERT_TRUE(hud().genieSp);
  EXPECT_EQ(hud().genieSp->getParent(), &scene());
  EXPECT_EQ(hud().genieSp->getLocalZOrder(), 9999999999999LL);
  // The picture is anchored at its top left corner, which lies 40 left of the icon's position and
  // 20 below it.
  EXPECT_EQ(hud().genieSp->getPosition(), engine::Vec2(icon.x - 40, icon.y - 20));
  EXPECT_EQ(hud().genieSp->getAnchorPoint(), engine::Vec2(0, 1));
  tap(icon);
  EXPECT_EQ(introductions(), 1);
  tap({700, 300});
  EXPECT_FALSE(hud().genieSp);
  EXPECT_EQ(introductions(), 0);

  // The walker's own copy: a tap on the icon adds none, a tap elsewhere leaves it.
  auto walkers = engine::Sprite::create("genieIntroduction.png");
  scene().addChild(walkers, 9999999999999LL, LayerTagEnum::jinglingspriteTag);
  tap(icon);
  EXPECT_EQ(introductions(), 1);
  tap({700, 300});
  EXPECT_EQ(walkers->getParent(), &scene());
}

// ---------------------------------------------------------------- pause menu

TEST_F(Hud, InLevelOneOneThePauseButtonIsHiddenAndItsPlaceOpensNothing) {
  startLevel(1, 1);
  // The button keeps its position while hidden, so the tap lands where it would be shown.
  const engine::Vec2 place = hud().button_right->getPosition();
  EXPECT_FALSE(hud().button_right->isVisible());
  tap(place);
  // A JSON null stands for a menu that is not open.
  EXPECT_EQ(state()["pauseMenu"], nullptr);
}

TEST_F(Hud, ThePauseMenuCoversPlayUntilResumedAndAPassShowsTheButtonBeneathIt) {
  startLevel(1, 3);
  const engine::Vec2 pause = hud().button_right->getPosition();
  const size_t sounds = buttonSounds();
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // A bounding box is given in the parent's coordinates, so two opposite corners go through the
  // parent's transform. This lets boxes under different parents be compared, as long as no parent
  // is rotated.
  auto worldBox = [](const engine::Node& n) {
    const engine::Rect box = n.getBoundingBox();
    const engine::Vec2 low = n.getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const engine::Vec2 high = n.getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
  };
  const engine::Rect pauseBox = worldBox(*hud().button_right);
  EXPECT_FLOAT_EQ(pauseBox.getMaxX(), screen.width - 10);
  EXPECT_FLOAT_EQ(pauseBox.getMaxY(), screen.height - 10);
  tap(pause);
  ASSERT_TRUE(hud().pauseLayer);
  EXPECT_EQ(hud().pauseLayer->getParent(), &scene());
  {
    // The menu with the buttons is the pause layer's first child. Resume sits in the middle of the
    // screen; the music button stands at the right edge, 20 above the bottom, with home and book
    // stacked over it at gaps of 20 and centred on it.
    const engine::Node& menu = *hud().pauseLayer->getChildren().front();
    const engine::Rect resume = worldBox(*menu.getChildByName("resumeButton"));
    const engine::Rect music = worldBox(*menu.getChildByName("musicButton"));
    const engine::Rect home = worldBox(*menu.getChildByName("homeButton"));
    const engine::Rect book = worldBox(*menu.getChildByName("bookButton"));
    EXPECT_FLOAT_EQ(resume.getMidX(), screen.width / 2);
    EXPECT_FLOAT_EQ(resume.getMidY(), screen.height / 2);
    EXPECT_FLOAT_EQ(music.getMaxX(), screen.width);
    EXPECT_FLOAT_EQ(music.getMinY(), 20);
    EXPECT_FLOAT_EQ(home.getMidX(), music.getMidX());
    EXPECT_FLOAT_EQ(home.getMinY(), music.getMaxY() + 20);
    EXPECT_FLOAT_EQ(book.getMidX(), music.getMidX());
    EXPECT_FLOAT_EQ(book.getMinY(), home.getMaxY() + 20);
  }
  EXPECT_EQ(hud().pauseLayer->getLocalZOrder(), 100001);
  EXPECT_FALSE(hud().button_right->isVisible());
  // Opening the menu clicks once. The count is compared with the reading taken before the tap, as
  // level starts may log sounds too.
  EXPECT_EQ(buttonSounds(), sounds + 1);

  // The bag button beneath takes no touch.
  tap(scene().buttonbag->getPosition());
  EXPECT_FALSE(registry().blockbaglayer->_isOpen);
  // Resume shows the pause button again; it opens a new menu.
  tap(centre(*hud().pauseLayer->getChildren().front()->getChildByName("resumeButton")));
  EXPECT_EQ(state()["pauseMenu"], nullptr);
  EXPECT_TRUE(hud().button_right->isVisible());
  tap(pause);
  ASSERT_TRUE(hud().pauseLayer);

  // The menu lies over the level's end: the pass shows the pause button beneath it.
  registry().gamePlayer->GamePass();
  EXPECT_TRUE(hud().button_right->isVisible());
  tap(pause);
  int menus = 0;
  for (const auto& child : scene().getChildren()) menus += child->getName() == "pauseMenu";
  EXPECT_EQ(menus, 1) << "the button beneath the menu takes no press";

  // The menu that was open at the pass still closes by its own button.
  engine::Node* resume = hud().pauseLayer->getChildren().front()->getChildByName("resumeButton").get();
  ASSERT_TRUE(resume);
  tap(centre(*resume));
  EXPECT_EQ(state()["pauseMenu"], nullptr);
  EXPECT_TRUE(hud().button_right->isVisible());
}

namespace {
// Gives the game a save directory that the test can read and removes it afterwards. The process id
// in its name keeps test processes running side by side from sharing a save.
class HudSaved : public Hud {
 protected:
  HudSaved() : Hud(dir()) {}
  ~HudSaved() override { std::filesystem::remove_all(dir()); }
  // Static because it is called for the base constructor's argument, before the object exists. It
  // gives the same path on each call within the process.
  static std::filesystem::path dir() {
    return std::filesystem::temp_directory_path() / ("hud_test_" + std::to_string(::getpid()));
  }
  // With exceptions turned off, a missing or broken file yields a discarded value instead of a
  // throw; savedMusic then reports that it found no musicState.
  nlohmann::json saved() {
    std::ifstream in(dir() / Store::kFileName);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static bool savedMusic(const nlohmann::json& file) {
    // The save keeps its values under one member; find the key wherever it lies.
    if (file.contains("musicState")) return file["musicState"].get<bool>();
    for (const auto& member : file)
      if (member.is_object() && member.contains("musicState")) return member["musicState"].get<bool>();
    // ADD_FAILURE marks the test as failed without leaving the function, so a value must still be
    // returned.
    ADD_FAILURE() << "no musicState in the save";
    return true;
  }
};
}  // namespace

TEST_F(HudSaved, TheMusicSwitchStoresAtOnceAndClicksOnlyWhenTurningTheSoundOff) {
  startLevel(1, 3);
  tap(hud().button_right->getPosition());
  // The picture names what a tap will do, not the present state: "closemusic" while the music
  // plays, "openmusic" while it is off.
  engine::Node& music = *hud().button_right_2;
  EXPECT_EQ(hud().button_right_2->getNormalImage()->pictureName(), "closemusic_normal.png");
  ASSERT_TRUE(engine::Audio::get().isMusicPlaying());

  size_t sounds = buttonSounds();
  // Turning off clicks once, so the click has to be played before the switch takes effect: once
  // off, no effect reaches the log. The new state is in the save file directly after the tap,
  // without leaving the level.
  tap(centre(music));
  EXPECT_EQ(buttonSounds(), sounds + 1);
  EXPECT_TRUE(engine::Audio::get().isMusicPaused());
  EXPECT_FALSE(scene().musicState);
  EXPECT_FALSE(savedMusic(saved()));
  EXPECT_EQ(hud().button_right_2->getNormalImage()->pictureName(), "openmusic_normal.png");
  EXPECT_EQ(hud().button_right_2->getNormalImage()->getContentSize(), engine::Size(375, 177));
  // The sounds follow the switch at once.
  sounds = buttonSounds();
  MusicManager::playSound(EnumMusicType::button_sound);
  EXPECT_EQ(buttonSounds(), sounds);

  // Turning on makes no click; the count is still the one taken while the sound was off.
  tap(centre(music));
  EXPECT_EQ(buttonSounds(), sounds);
  EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
  EXPECT_TRUE(savedMusic(saved()));
  EXPECT_EQ(hud().button_right_2->getNormalImage()->pictureName(), "closemusic_normal.png");

  // A new play scene's menu shows the switch as last stored.
  tap(centre(music));
  // The switch is off at this point, which differs from how the first menu opened, so a scene that
  // started from a default instead of the store would show the wrong picture.
  startLevel(1, 3);
  tap(hud().button_right->getPosition());
  EXPECT_EQ(hud().button_right_2->getNormalImage()->pictureName(), "openmusic_normal.png");
}

TEST_F(Hud, HomeLeadsToTheStartScreenAfterTheFadeWithTheProgressAsStored) {
  startLevel(1, 3);
  find();
  // Taken after the find, so leaving through the menu must neither store the block just found nor
  // change anything else.
  const auto before = Store::get().entries();
  tap(hud().button_right->getPosition());
  engine::Node* home = hud().pauseLayer->getChildren().front()->getChildByName("homeButton").get();
  ASSERT_TRUE(home);
  tap(centre(*home));
  EXPECT_TRUE(engine::Director::get().isInTransition());
  // A second press while the fade runs; the game must still arrive at the start screen.
  tap(centre(*home));
  game.app->advance(1.3);
  EXPECT_TRUE(engine::Director::get().isInTransition()) << "the fade takes 1.5 s";
  // The frames spent on the taps and 1.3 s stay short of the fade's 1.5 s; another 0.2 s carries
  // the run past it.
  game.app->advance(0.2);
  ASSERT_FALSE(engine::Director::get().isInTransition());
  ASSERT_TRUE(game.running());
  EXPECT_EQ(game.running()->getName(), "start");
  EXPECT_TRUE(game.running()->getChildByName("start"));
  EXPECT_EQ(Store::get().entries(), before);
}

// ---------------------------------------------------------------- materials book

TEST_F(Hud, TheBookShowsTheFoundMaterialsPackedInRecordOrder) {
  startLevel(1, 2);
  struct Case {
    std::vector<const char*> found;
    int maxScene;
    std::vector<std::vector<int>> rows;
  };
  // A row holds up to four icons, and gaps close up: records 1 and 3 stand side by side. The last
  // case lists its keys out of order to show that the record number decides. Record 18 depends on
  // maxScene: at 6 it is absent even with "israttan" set, and at 7 it appears with no key set.
  const Case cases[] = {
      {{}, 1, {}},
      {{"iswod", "iscloud"}, 1, {{1, 3}}},
      {{"israttan"}, 6, {}},
      {{}, 7, {{18}}},
      {{"isgift", "isstlight", "iscrab", "ismogu", "iswod"}, 7, {{1, 2, 11, 12}, {18, 20}}},
  };
  // Sets each stored key that begins with "is" to false before setting the wanted ones, so finds
  // from the level start or from an earlier case do not show up.
  auto foundOnly = [](const std::vector<const char*>& found) {
    for (const auto& [key, value] : Store::get().entries())
      if (key.rfind("is", 0) == 0) Store::get().setBool(key, false);
    for (const char* key : found) Store::get().setBool(key, true);
  };
  for (const Case& c : cases) {
    foundOnly(c.found);
    Store::get().setInt("maxScene", c.maxScene);
    // The book settles its rows when it is created, so the store must be ready first; each case
    // needs a new book.
    auto book = Atlas::create();
    EXPECT_EQ(book->rows(), c.rows);
    EXPECT_EQ(book->default_introduce->pictureName(), "woodintro.png");
    for (const auto& row : c.rows)
      for (size_t column = 0; column < row.size(); ++column) {
        // spritetable is keyed by record number, not by place. The first icon stands one full
        // pitch, its width plus 10, from the row's left edge, the second at two pitches.
        const auto& icon = book->spritetable.at(row[column]);
        EXPECT_FLOAT_EQ(icon->getPositionX(), (column + 1) * (icon->getContentSize().width + 10)) << row[column];
      }
  }

  foundOnly({"iswod", "iscloud"});
  Store::get().setInt("maxScene", 1);
  auto book = Atlas::create();
  const engine::Size plane = book->atlas_map->getContentSize();
  // Finds a sprite by its picture name, depth first, for nodes the book does not expose as
  // members.
  std::function<const engine::Node*(const engine::Node&, const std::string&)> picture =
      [&](const engine::Node& n, const std::string& name) -> const engine::Node* {
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&n); sprite && sprite->pictureName() == name) return &n;
    for (const auto& child : n.getChildren())
      if (const engine::Node* found = picture(*child, name)) return found;
    return nullptr;
  };
  const engine::Node* title = picture(*book->atlas_map, "Atlas.png");
  ASSERT_TRUE(title);
  EXPECT_FLOAT_EQ(title->getPositionX(), plane.width * 49 / 181);
  EXPECT_FLOAT_EQ(title->getPositionY(), plane.height * 540 / 612);
  EXPECT_EQ(book->arrow1->getPosition(), engine::Vec2(60, 530));
  EXPECT_EQ(book->listview->getPosition(), engine::Vec2(10, 110));
  EXPECT_EQ(book->listview->getContentSize(), engine::Size(450, 400));
  const engine::Rect page = book->default_introduce->getBoundingBox();
  EXPECT_FLOAT_EQ(page.getMidX(), plane.width * 3 / 4);
  EXPECT_FLOAT_EQ(page.getMaxY(), 500);
  const auto& wood = book->spritetable.at(1);
  const auto& cloud = book->spritetable.at(3);
  EXPECT_EQ(wood->getParent(), cloud->getParent());
  const float width = wood->getContentSize().width;
  EXPECT_FLOAT_EQ(wood->getPositionX(), width + 10);
  // Cloud is record 3 but stands in the second place, since no place is kept for record 2.
  EXPECT_FLOAT_EQ(cloud->getPositionX(), 2 * (width + 10));
  EXPECT_FLOAT_EQ(cloud->getPositionY(), 42.5f);
}

// Sixteen icons fill four rows of four, which fit the list without scrolling. The seventeenth
// opens a fifth row, and only then does the list have a way to scroll.
TEST_F(Hud, SeventeenIconsReachAFifthRowOnlyByScrolling) {
  startLevel(1, 2);
  const char* keys[] = {"iswod",  "ismogu",   "iscloud",   "isleav",  "isstar",    "isfire",
                        "isstone", "isgrass", "iscrystal", "ismetal", "isstlight", "iscrab",
                        "isoctopus", "isechinus", "isflower", "iscoral", "isfruit"};
  for (size_t i = 0; i < 16; ++i) Store::get().setBool(keys[i], true);
  EXPECT_FLOAT_EQ(Atlas::create()->listview->maxScroll(), 0);
  Store::get().setBool(keys[16], true);
  auto book = Atlas::create();
  EXPECT_EQ(book->rows().size(), 5u);
  EXPECT_GT(book->listview->maxScroll(), 0);
}

TEST_F(Hud, TheRowButtonOpensTheBookWhichTakesEveryTouchAndSelectsByTap) {
  Store::get().setBool("iswod", true);
  Store::get().setBool("iscloud", true);
  startLevel(1, 3);
  const size_t sounds = buttonSounds();
  // The row's button lies over the hidden counter icon, so the icon's position serves as the place
  // to tap.
  tap(hud().blocknum->getPosition());
  EXPECT_EQ(buttonSounds(), sounds + 1);
  auto bookNode = scene().getChildByName("atlas");
  ASSERT_TRUE(bookNode);
  EXPECT_EQ(bookNode->getLocalZOrder(), 100001);
  auto& book = static_cast<Atlas&>(*bookNode);

  // Nothing beneath the book takes a touch: the bag stays shut.
  tap(scene().buttonbag->getPosition());
  EXPECT_FALSE(registry().blockbaglayer->_isOpen);

  const auto& wood = book.spritetable.at(1);
  const auto& cloud = book.spritetable.at(3);
  // A touch that begins on one icon and ends on another selects nothing.
  game.app->touchDown(centre(*wood));
  game.app->step(1);
  game.app->touchMove(centre(*cloud));
  game.app->step(1);
  game.app->touchUp(centre(*cloud));
  game.app->step(1);
  EXPECT_FALSE(book.Id2);
  EXPECT_EQ(state()["book"]["page"], "woodintro.png");

  // The book lets go of its default page on the first selection; this copy keeps the node alive so
  // that its removal from the tree can be checked.
  const auto defaultPage = book.default_introduce;
  tap(centre(*cloud));
  EXPECT_EQ(book.Id2, 3);
  EXPECT_EQ(state()["book"]["page"], "cloudintro.png");
  EXPECT_FALSE(book.default_introduce);
  EXPECT_FALSE(defaultPage->getParent());
  game.app->advance(0.15);
  EXPECT_GT(cloud->getRotation(), 0) << "the wobble turns clockwise first, 0.1 s after the tap";
  game.app->advance(0.2);
  EXPECT_LT(cloud->getRotation(), 0) << "then back and on to the other side";

  // A new selection stops the wobble of the icon before it and sets that icon upright again, even
  // in mid-swing.
  tap(centre(*wood));
  game.app->advance(0.05);
  EXPECT_FLOAT_EQ(cloud->getRotation(), 0);
  EXPECT_EQ(state()["book"]["page"], "woodintro.png");
  EXPECT_EQ(book.Id2, 1);

  engine::Node* close = book.atlas_map->getChildren().front()->getChildByName("atlasClose").get();
  // The close button lies one level below the map, so each child is asked for it by name.
  for (const auto& child : book.atlas_map->getChildren())
    if (auto found = child->getChildByName("atlasClose")) close = found.get();
  ASSERT_TRUE(close);
  tap(centre(*close));
  EXPECT_FALSE(scene().getChildByName("atlas"));
  EXPECT_EQ(state()["book"], nullptr);
}

TEST_F(Hud, TheBookOfThePauseMenuLiesAboveItAndClosingItReturnsToTheMenu) {
  startLevel(1, 3);
  tap(hud().button_right->getPosition());
  engine::Node* bookButton = hud().pauseLayer->getChildren().front()->getChildByName("bookButton").get();
  ASSERT_TRUE(bookButton);
  tap(centre(*bookButton));
  // Here the book is a child of the pause layer, not of the scene, and its order is compared with
  // the menu beside it.
  auto book = hud().pauseLayer->getChildByName("atlas");
  ASSERT_TRUE(book);
  EXPECT_GT(book->getLocalZOrder(), hud().pauseLayer->getChildren().front()->getLocalZOrder());
  // The menu's buttons beneath the book take no touch.
  engine::Node* resume = hud().pauseLayer->getChildren().front()->getChildByName("resumeButton").get();
  // Had the resume button taken this tap, the menu would be gone and its state null.
  tap(centre(*resume));
  EXPECT_NE(state()["pauseMenu"], nullptr);

  engine::Node* close = nullptr;
  for (const auto& child : static_cast<Atlas&>(*book).atlas_map->getChildren())
    if (auto found = child->getChildByName("atlasClose")) close = found.get();
  ASSERT_TRUE(close);
  // Closing removes only the book; the pause layer that holds it stays open.
  tap(centre(*close));
  EXPECT_FALSE(hud().pauseLayer->getChildByName("atlas"));
  EXPECT_NE(state()["pauseMenu"], nullptr);
}
