// Landing feedback, the still water of scene 2, the costume cache and the wobble of a
// tapped piece of scenery.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/anim/ArmatureDataManager.h>
#include <engine/base/Log.h>
#include <engine/host/PIMShake.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/PimWaterNode.h"
#include "GameData/SceneLevelData.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"

namespace DirectorUtils {

int getBlockMoveEffectType(const LBlockNode& block, const std::vector<GridRC>& targetCells) {
  // Falls count from row 9 at least, so on a 9-row screen the class follows from the
  // landing row alone; only a taller screen counts from the block's own top row.
  int s = 9;
  for (const auto& cell : block.rc) s = std::max(s, cell.c);
  int t = 1;
  for (const auto& cell : targetCells) t = std::max(t, cell.c);
  const int d = s - t;
  const bool heavy = block.BlockMassType > BlockMassTypeEnum::Block_Mogu_Mass;
  if (d > 0 && d <= 2)
    return heavy ? BlockMoveEffectTypeEnum::Block_Move_Effect3 : BlockMoveEffectTypeEnum::Block_Move_Effect2;
  if (d > 2)
    return heavy ? BlockMoveEffectTypeEnum::Block_Move_Effect3_Effect1
                 : BlockMoveEffectTypeEnum::Block_Move_Effect2_Effect1;
  return BlockMoveEffectTypeEnum::Block_Move_Not_Effect;
}

void BlockMoveEffectType(LBlockNode&, int) {}

engine::Vec2 getBlockBottomPoint(const LBlockNode& block) {
  const engine::Vec2 p = block.getPosition();
  // An upright two-cell block stands on the bottom edge of its lower cell, a whole cell
  // below its node position; any other block half a cell below it.
  return {p.x, p.y - (block.isUpright() ? GRIDWIDTH : HALF_GRIDWIDTH)};
}

namespace {
// The root of the field's tree: in play, the play scene, which holds every layer.
engine::Node* playScene() {
  engine::Node* node = registry().playerBlock.get();
  if (!node) return nullptr;
  while (node->getParent()) node = node->getParent();
  return node;
}

void landingDust(const LBlockNode& block) {
  const auto& field = registry().playerBlock;
  if (!field) return;
  auto dust = engine::Sprite::create("block_luoxia_1.png");
  const engine::Vec2 bottom = getBlockBottomPoint(block);
  dust->setPosition({bottom.x, bottom.y + 20});
  field->addChild(dust, LayerZOrderEnum::BoomAppleZOrder);
  dust->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("block_luoxia_%d.png", 10, 0.05, false, false), engine::RemoveSelf::create()}));
}

void landingShake() {
  engine::Node* scene = playScene();
  if (!scene) return;
  // Each shake puts the scene back at the origin, also when several overlap.
  scene->runAction(engine::Sequence::create(
      {engine::host::PIMShake::create(0.10, 4), engine::CallFunc::create([scene] { scene->setPosition({0, 0}); })}));
}
}  // namespace

void BlockMoveEndEffectType(LBlockNode& block, int effectType) {
  // The light blocks get the full show for short falls and the heavy ones for long
  // falls; the classes are read as they are, not re-derived from the mass.
  switch (effectType) {
    case BlockMoveEffectTypeEnum::Block_Move_Effect2_Effect1:
    case BlockMoveEffectTypeEnum::Block_Move_Effect3:
      MusicManager::playSound(EnumMusicType::drop_medium);
      break;
    case BlockMoveEffectTypeEnum::Block_Move_Effect3_Effect1:
    case BlockMoveEffectTypeEnum::Block_Move_Effect2:
      landingDust(block);
      landingShake();
      MusicManager::playSound(EnumMusicType::drop_heavy);
      break;
    default:
      break;
  }
  block.BlockMoveEffect = BlockMoveEffectTypeEnum::Block_Move_Not_Effect;
}

namespace {
struct CostumeFiles {
  int playerType;
  const char* baseName;
};
constexpr CostumeFiles kCostumes[] = {
    {GamePlayerTypeEnum::Game_Player_Type_1, "No00"},
    {GamePlayerTypeEnum::Game_Player_Type_2, "No1"},
    {GamePlayerTypeEnum::Game_Player_Type_3, "No333333"},
    {GamePlayerTypeEnum::Game_Player_Type_4, "No2"},
    {GamePlayerTypeEnum::Game_Player_Type_5, "No3"},
    {GamePlayerTypeEnum::Game_Player_Type_6, "No4"},
    {GamePlayerTypeEnum::Game_Player_Type_7, "No5"},
    {GamePlayerTypeEnum::Game_Player_Type_8, "No6"},
    {GamePlayerTypeEnum::Game_Player_Type_Spec, "No7"},
};
}  // namespace

std::string_view playerCacheName(int playerType) {
  for (const auto& costume : kCostumes)
    if (costume.playerType == playerType) return costume.baseName;
  return {};
}

void addPlayerCache(int playerType) {
  const std::string base(playerCacheName(playerType));
  if (base.empty()) return;
  engine::ArmatureDataManager::get().addArmatureFileInfo(base + ".png", base + ".plist",
                                                         base + ".ExportJson");
}

void removePlayerCache(int playerType) {
  const std::string base(playerCacheName(playerType));
  if (base.empty()) return;
  engine::ArmatureDataManager::get().removeArmatureFileInfo(base + ".ExportJson");
}

}  // namespace DirectorUtils

void isHaveWater(engine::Node* layer) {
  if (!layer) return;
  if (engine::KeyValueStore::get().getInt("curScene", 1) != 2) return;
  const int level = registry().gameMainControlLevel;
  const WaterInfo* water = returnWaterData(level);
  if (!water) {
    // Every level of scene 2 has its water; a level without one simply gets none.
    engine::Log::warn("isHaveWater: scene 2 has no water for level " + std::to_string(level));
    return;
  }
  // Centred under the columns the water covers, at a fixed height near the bottom.
  const engine::Vec2 point{static_cast<float>((water->Blockbegin - 1) * GRIDWIDTH + GRIDPOINT_X +
                                              water->scalex * HALF_GRIDWIDTH),
                           40.0f};
  layer->addChild(PimWaterNode::create(point, static_cast<float>(water->scalex), water->scaley), -2,
                  LayerTagEnum::WaterTag);
}

namespace {
// The wobble flag of each sprite; a sprite that is gone drops out by itself.
std::map<engine::WeakPtr<engine::Node>, bool, std::owner_less<engine::WeakPtr<engine::Node>>>& wobbling() {
  static std::map<engine::WeakPtr<engine::Node>, bool, std::owner_less<engine::WeakPtr<engine::Node>>> flags;
  for (auto it = flags.begin(); it != flags.end();) it = it->first.expired() ? flags.erase(it) : std::next(it);
  return flags;
}
}  // namespace

void yaohuangSprite(engine::Sprite* sprite) {
  if (!sprite) return;
  engine::WeakPtr<engine::Node> key = sprite->shared_from_this();
  auto& flags = wobbling();
  auto it = flags.find(key);
  if (it != flags.end() && it->second) return;
  sprite->stopAllActions();
  flags[key] = true;

  // Turning about the bottom centre makes it rock on its base; the position moves
  // with the anchor so the sprite does not jump.
  const float shift = sprite->getContentSize().height * sprite->getScaleY() / 2;
  sprite->setAnchorPoint({0.5f, 0.0f});
  sprite->setPosition({sprite->getPosition().x, sprite->getPosition().y - shift});
  engine::Sprite* target = sprite;
  sprite->runAction(engine::Sequence::create(
      {engine::RotateBy::create(0.1, 5), engine::RotateBy::create(0.2, -10), engine::RotateBy::create(0.1, 5),
       engine::CallFunc::create([target, key, shift] {
         if (key.expired()) return;
         target->setAnchorPoint({0.5f, 0.5f});
         target->setPosition({target->getPosition().x, target->getPosition().y + shift});
         wobbling()[key] = false;
       })}));
}
