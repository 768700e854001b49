// What a landing shows and plays, the still water of scene 2, the costume cache, the
// wobble of tapped scenery and the commit of a waiting mirror twin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/anim/ArmatureDataManager.h>
#include <engine/audio/Audio.h>
#include <engine/host/PimWater.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/PimWaterNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using namespace BlockMoveEffectTypeEnum;
using engine::AudioCall;

// Drops a block on a small terrain and reads the feedback from three places: the dust among the
// field's children, the shake among the scene's actions and the sounds in the audio log.
class LandingFeedbackTest : public GameFixture {
 protected:
  // The dust sprites on the field (the only children at the dust's z order).
  std::vector<engine::Node*> dust() {
    std::vector<engine::Node*> out;
    for (const auto& child : field().getChildren())
      if (child->getLocalZOrder() == LayerZOrderEnum::BoomAppleZOrder) out.push_back(child.get());
    return out;
  }
  // The log keeps growing until it is cleared, so a count covers everything played since the last
  // clear.
  const engine::AudioLog& audio() const { return engine::Audio::get().log(); }

  // A square of the mass dropped in column 3 from row `from` onto a column whose top
  // row is `top` (0: no cells).
  engine::Ptr<LBlockNode> dropOnto(int mass, int top, int from) {
    // With `top` 6, six full rows are laid and the square comes to rest in row 7. With `top` 0,
    // the single row leaves column 3 open and the square lands in row 1.
    std::vector<std::string> rows;
    for (int i = 0; i < top; ++i) rows.push_back("1a 1a 1a");
    if (rows.empty()) rows.push_back("1a 1a .");
    setTerrain(rows);
    // Cleared after the terrain is laid, so that the counts cover this drop alone.
    engine::Audio::get().log().clear();
    auto block = makeBlock(Block_Square, mass == Block_Mogu_Mass ? "mogu" : "stone", mass);
    placeAt(*block, 3, from);
    registry().RoadBlockTable.pushlast(block);
    // This settles the landing row and the effect class and starts the fall; the caller has to
    // step the app to see the landing.
    block->checkTouchEndPosition();
    return block;
  }
};

TEST_F(LandingFeedbackTest, TheClassFollowsTheLandingRowAndTheMass) {
  struct Case {
    const char* name;
    int mass, top, from;
    int effect;
    bool full;  // dust, shake and the heavy sound; else the medium sound only
  };
  // Full feedback follows neither the mass nor the length of the fall alone: a stone gets it for
  // the long fall and a mushroom for the short one, while the other pairings play only the medium
  // sound.
  const Case cases[] = {
      {"stone, top in row 1", Block_Stone_Mass, 0, 8, Block_Move_Effect3_Effect1, true},
      {"mushroom, top in row 1", Block_Mogu_Mass, 0, 8, Block_Move_Effect2_Effect1, false},
      {"mushroom, top in row 7", Block_Mogu_Mass, 6, 9, Block_Move_Effect2, true},
      {"stone, top in row 7", Block_Stone_Mass, 6, 9, Block_Move_Effect3, false},
      {"stone, top in row 8 from row 9", Block_Stone_Mass, 7, 9, Block_Move_Effect3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto block = dropOnto(k.mass, k.top, k.from);
    // The class is set as soon as the fall begins and is cleared again by the landing.
    EXPECT_EQ(block->BlockMoveEffect, k.effect);
    app().step(30);
    EXPECT_EQ(block->BlockMoveEffect, Block_Move_Not_Effect);
    // The total and the named count are both 1, so no second sound was played beside the expected
    // one.
    EXPECT_EQ(audio().count(AudioCall::PlayEffect), 1u);
    EXPECT_EQ(audio().count(AudioCall::PlayEffect, k.full ? "drop_heavy.mp3" : "drop_medium.mp3"), 1u);
    EXPECT_EQ(dust().size(), k.full ? 1u : 0u);
    EXPECT_EQ(scene().getNumberOfRunningActions(), k.full ? 1u : 0u) << "the shake";
    app().step(30);
    EXPECT_TRUE(dust().empty());
    // The shake moves the whole scene, so it must end exactly at the origin or everything would
    // stay shifted.
    EXPECT_EQ(scene().getPosition().x, 0);
    EXPECT_EQ(scene().getPosition().y, 0);
  }
}

TEST_F(LandingFeedbackTest, TheClassCountsFromRowNineOrTheBlocksOwnTopRow) {
  auto block = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  block->rc = {{3, 9}};
  // The class depends on the rows between the start and the landing. From row 9 to row 9 is no
  // fall, so there is no effect.
  EXPECT_EQ(DirectorUtils::getBlockMoveEffectType(*block, {{3, 9}}), Block_Move_Not_Effect);
  // The block's own row 4 lies below the landing row, yet the fall is counted from row 9: two
  // rows, which is still the short class.
  block->rc = {{3, 4}};
  EXPECT_EQ(DirectorUtils::getBlockMoveEffectType(*block, {{3, 7}}), Block_Move_Effect3)
      << "from row 9 whatever the block's own row";
  // A taller screen: an upright pair held in rows 12 and 11 landing with its top in row 10.
  auto tall = makeBlock(Block_Parallelogram, "mogu", Block_Mogu_Mass);
  // Here the block's own top row 12 is above 9 and becomes the start. Landing in row 10 is a fall
  // of two rows and keeps the short class; landing in row 9 makes it three and gives the long one.
  // Counted from row 9, neither would be a fall at all.
  tall->rc = {{3, 12}, {3, 11}};
  EXPECT_EQ(DirectorUtils::getBlockMoveEffectType(*tall, {{3, 10}, {3, 9}}), Block_Move_Effect2);
  EXPECT_EQ(DirectorUtils::getBlockMoveEffectType(*tall, {{3, 9}, {3, 8}}), Block_Move_Effect2_Effect1);
  // A block that never made a landing move has class 1 at its end and shows nothing.
  DirectorUtils::BlockMoveEndEffectType(*block, block->BlockMoveEffect);
  EXPECT_EQ(audio().count(AudioCall::PlayEffect), 0u);
  EXPECT_TRUE(dust().empty());
}

TEST_F(LandingFeedbackTest, WithTheSoundOffTheDustAndTheShakeStillCome) {
  // Set before the drop; with the sound on, this same drop plays the heavy sound.
  app().store().setBool("musicState", false);
  auto block = dropOnto(Block_Stone_Mass, 0, 8);
  app().step(30);
  EXPECT_EQ(audio().count(AudioCall::PlayEffect), 0u);
  ASSERT_EQ(dust().size(), 1u);
  EXPECT_EQ(scene().getNumberOfRunningActions(), 1u);
}

TEST_F(LandingFeedbackTest, DustSitsBelowTheBlockByItsUprightness) {
  setTerrain({"1a 1a 1a 1a 1a"});
  struct Case {
    int shape, rotation;
    float below;
  };
  // The same shape appears with both distances: the parallelogram reaches 40 px down at 0 degrees
  // and 80 at 90, the big triangle 40 at 180 and 80 at 270.
  for (const Case& k : {Case{Block_Square, 0, 40}, Case{Block_Small_Triangle, 90, 40},
                        Case{Block_Parallelogram, 0, 40}, Case{Block_Big_Triangle, 180, 40},
                        Case{Block_Parallelogram, 90, 80}, Case{Block_Big_Triangle, 270, 80}}) {
    // Shape and rotation are packed into one number, so the last three digits of the trace are the
    // rotation.
    SCOPED_TRACE(k.shape * 1000 + k.rotation);
    auto block = makeBlock(k.shape);
    // Turned before it is placed, so that the position read below belongs to the final pose.
    if (k.rotation) block->setBlockRotation(k.rotation);
    placeAt(*block, 5, 6);
    const engine::Vec2 p = block->getPosition();
    const engine::Vec2 bottom = DirectorUtils::getBlockBottomPoint(*block);
    EXPECT_EQ(bottom.x, p.x);
    EXPECT_EQ(bottom.y, p.y - k.below);
  }
  // The dust itself is raised 20 px from there: a square's dust is 20 px below it.
  auto square = makeBlock(Block_Square);
  placeAt(*square, 3, 6);
  square->BlockMoveEffect = Block_Move_Effect2;
  // Called directly, without a fall, so the block is still where it was placed and the dust can be
  // measured against it: 40 px down, then 20 up.
  DirectorUtils::BlockMoveEndEffectType(*square, Block_Move_Effect2);
  ASSERT_EQ(dust().size(), 1u);
  EXPECT_EQ(dust().front()->getPosition().y, square->getPosition().y - 20);
  EXPECT_EQ(dust().front()->getPosition().x, square->getPosition().x);
}

TEST_F(LandingFeedbackTest, SceneTwoLaysItsWaterUnderTheField) {
  struct Case {
    int scene, level;
    // Zero can serve as the mark for no water because every case with water has an x well above
    // it.
    float x;  // 0: no water
    float scalex, scaley;
  };
  const Case cases[] = {
      {2, 1, 667, 6, 3.2f}, {2, 2, 627, 3, 1.2f}, {2, 3, 667, 8, 5.2f}, {2, 4, 707, 7, 1.2f},
      {2, 5, 667, 10, 1.2f}, {2, 6, 0, 0, 0}, {3, 2, 0, 0, 0}, {1, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.scene) + "-" + std::to_string(k.level));
    // Laid anew for each case; otherwise the water of 2-5 could still be found when 2-6 expects
    // none.
    setTerrain({});
    // The scene number comes from the store and the level number from the registry, so both must
    // be set before isHaveWater is called.
    app().store().setInt("curScene", k.scene);
    registry().gameMainControlLevel = k.level;
    isHaveWater(&field());
    auto node = field().getChildByTag(LayerTagEnum::WaterTag);
    if (k.x == 0) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    // A missing or different node is recorded as a failure and skipped, so the remaining cases
    // still run; an ASSERT would end the whole test here.
    auto* waterNode = dynamic_cast<PimWaterNode*>(node.get());
    if (!waterNode) {
      ADD_FAILURE() << "no water node";
      continue;
    }
    // A negative z order puts the water behind the field's children of order 0 and above.
    EXPECT_EQ(node->getLocalZOrder(), -2);
    const auto& water = waterNode->water();
    EXPECT_EQ(water->getPosition().x, k.x);
    EXPECT_EQ(water->getPosition().y, 40);
    EXPECT_FLOAT_EQ(water->waterScaleX(), k.scalex);
    EXPECT_FLOAT_EQ(water->waterScaleY(), k.scaley);
  }
}

TEST_F(LandingFeedbackTest, TheCostumeCacheLoadsOneBaseNamePerCostume) {
  auto& armatures = engine::ArmatureDataManager::get();
  // Costume n uses names[n - 1]. The names follow no rule that could be computed: costume 3 loads
  // No333333 and costume 4 loads No2.
  const std::vector<std::string> names = {"No00", "No1", "No333333", "No2", "No3", "No4", "No5", "No6"};
  for (int costume = 1; costume <= 8; ++costume) {
    DirectorUtils::addPlayerCache(costume);
    EXPECT_TRUE(armatures.isLoaded(names[costume - 1]));
    // Removed within the same pass, so each costume is seen to unload the very name it loaded.
    DirectorUtils::removePlayerCache(costume);
    EXPECT_FALSE(armatures.isLoaded(names[costume - 1]));
  }
  // Costumes 0 and 9 lie just outside the range 1 to 8. Comparing the whole list shows that they
  // load nothing under any name.
  const auto before = armatures.loadedDataSets();
  DirectorUtils::addPlayerCache(0);
  DirectorUtils::addPlayerCache(9);
  EXPECT_EQ(armatures.loadedDataSets(), before);
  DirectorUtils::addPlayerCache(GamePlayerTypeEnum::Game_Player_Type_Spec);
  EXPECT_TRUE(armatures.isLoaded("No7"));
  // A number out of range must unload nothing either, so the special costume's data stays until
  // its own type is passed.
  DirectorUtils::removePlayerCache(9);
  EXPECT_TRUE(armatures.isLoaded("No7"));
  DirectorUtils::removePlayerCache(GamePlayerTypeEnum::Game_Player_Type_Spec);
  EXPECT_FALSE(armatures.isLoaded("No7"));
}

TEST_F(LandingFeedbackTest, ATappedSpriteWobblesOnceAndComesBackToItsPlace) {
  auto sprite = engine::Sprite::create("tree.png");
  sprite->setScale(2);
  sprite->setPosition({300, 200});
  scene().addChild(sprite);
  // The content size ignores the scale: a picture of height h is 2h tall on the screen, and half
  // of that is h again.
  const float half = sprite->getContentSize().height;  // half the height at scale 2
  yaohuangSprite(sprite.get());
  // The anchor moves to the lower edge so that the sprite swings about its foot. The position
  // drops by the same half height, which keeps the picture where it was.
  EXPECT_EQ(sprite->getAnchorPoint().y, 0);
  EXPECT_EQ(sprite->getPosition().y, 200 - half);
  app().step(6);
  const float turned = sprite->getRotation();
  EXPECT_NE(turned, 0);
  // A second tap while it wobbles changes nothing.
  yaohuangSprite(sprite.get());
  // No step runs between the two readings, so the angles must match exactly; a restarted wobble
  // would have changed the angle or added an action.
  EXPECT_EQ(sprite->getRotation(), turned);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  // With the six steps above this makes 24, enough for the wobble to finish and to restore anchor
  // and position.
  app().step(18);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(sprite->getRotation(), 0, 1e-4);
  EXPECT_EQ(sprite->getAnchorPoint().y, 0.5f);
  EXPECT_EQ(sprite->getPosition().y, 200);
  // Once the first wobble is over, the sprite can be tapped again.
  yaohuangSprite(sprite.get());
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(LandingFeedbackTest, AWaitingMirrorTwinLandsAtTheMirrorImageOrGoes) {
  // The block is held in row 4, so the twin's place is column 14 of row 4. The blocked pass puts a
  // cell exactly there; the other pass leaves the column free down to the ground in row 1.
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked);
    // Column 14 mirrors column 3 on a 16-column grid.
    setTerrain({blocked ? ". . . . . . . . . . . . . 1a" : ".",
                ". . . . . . . . . . . . . .", ". . . . . . . . . . . . . .",
                "1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"});
    auto block = makeBlock(Block_Square);
    placeAt(*block, 3, 4);
    auto twin = makeBlock(Block_Square);
    // The twin is given no place of its own: moveMirrorBlockEnd works it out from the block passed
    // in.
    twin->isFirstDown = false;
    field().moveMirrorBlock = twin;
    GamePulleyUtils::moveMirrorBlockEnd(block);
    // The waiting slot is emptied in both passes, whether the twin was placed or dropped.
    EXPECT_EQ(field().moveMirrorBlock, nullptr);
    if (blocked) {
      // A twin without room leaves the field and is not entered among the road blocks, so nothing
      // of it remains in play.
      EXPECT_EQ(twin->getParent(), nullptr);
      EXPECT_FALSE(registry().RoadBlockTable.indexOf(twin).has_value());
      continue;
    }
    EXPECT_TRUE(registry().RoadBlockTable.indexOf(twin).has_value());
    app().step(30);
    // Committed in row 4, it then falls by itself onto the ground and rests in row 2.
    EXPECT_EQ(twin->rc, (std::vector<GridRC>{{14, 2}}));
    // The grid has to know the twin too: its cell must name it as the block lying there.
    const RoadGridCell* landed = cell(14, 2);
    EXPECT_TRUE(landed && landed->GridSprite.front() == twin);
  }
  // No twin waiting: nothing happens.
  auto alone = makeBlock(Block_Square);
  // Placed just as in the passes above, so the only difference is the empty slot.
  placeAt(*alone, 3, 4);
  GamePulleyUtils::moveMirrorBlockEnd(alone);
  EXPECT_EQ(field().moveMirrorBlock, nullptr);
}

TEST_F(LandingFeedbackTest, InAMirrorLevelTheFirstLandingCommitsTheTwin) {
  for (const char* material : {"stone", "cloud"}) {
    SCOPED_TRACE(material);
    setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"});
    // Emptied in each pass, so that the mirror entry made below is the only one in the table.
    registry().RoadOtherBlockTable.clear();
    auto mirror = std::make_shared<roadOtherBlockInfo>();
    // An entry of this type is what makes the level a mirror level for the landing code.
    mirror->type = Block_Mirror_Mass;
    mirror->generateType = Block_Stone_Mass;
    registry().RoadOtherBlockTable[1] = mirror;

    const bool cloud = material == std::string("cloud");
    auto block = makeBlock(Block_Square, material, cloud ? Block_Cloud_Mass : Block_Stone_Mass);
    placeAt(*block, 3, 6);
    auto twin = makeBlock(Block_Square);
    twin->isFirstDown = false;
    field().moveMirrorBlock = twin;
    registry().RoadBlockTable.pushlast(block);
    // Nothing here calls moveMirrorBlockEnd; confirming the block's place must commit the twin by
    // itself.
    block->checkTouchEndPosition();
    // The twin starts from the mirror image of where the block was confirmed.
    EXPECT_EQ(field().moveMirrorBlock, nullptr);
    EXPECT_TRUE(registry().RoadBlockTable.indexOf(twin).has_value());
    // The flag is down after this first landing.
    EXPECT_FALSE(block->isFirstDown);
    app().step(30);
    EXPECT_EQ(twin->rc, (std::vector<GridRC>{{14, 2}}));
    // The cloud stays in row 6 where it was put, while the stone falls to row 2. The twin is of
    // the default material in both passes and falls to row 2 whatever its partner does.
    EXPECT_EQ(block->rc, (std::vector<GridRC>{{3, cloud ? 6 : 2}}));
  }
}

}  // namespace
