// The tap dispatch of the field: which block source of the scenery a tap is meant for.
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/CloudTeaching.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

// Above every other child of the play scene.
constexpr engine::ZOrder kMissZOrder = 2000000000;
constexpr engine::ZOrder kBlockNumTishiZOrder = 1000;
constexpr engine::Seconds kBlockNumTishiFade = 1.8;

int storedScene() { return engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene); }
int storedLevel() { return engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel); }

// The scaled rectangle of a scenery node, centred on its place in the play scene (its
// x plus its screen's x, its y).
bool underPoint(const engine::Node& node, engine::Vec2 p) {
  const float parentX = node.getParent() ? node.getParent()->getPositionX() : 0.0f;
  const float cx = node.getPositionX() + parentX;
  const float cy = node.getPositionY();
  const float w = node.getContentSize().width * node.getScaleX();
  const float h = node.getContentSize().height * node.getScaleY();
  return p.x >= cx - w / 2 && p.x <= cx + w / 2 && p.y >= cy - h / 2 && p.y <= cy + h / 2;
}

// A touchable answers only while the level it belongs to is the stored one.
bool belongsToStoredLevel(const TouchInfo& info) {
  return info.curScene == storedScene() && info.curLevel == storedLevel();
}

}  // namespace

void PlayerBlockLayer::addtouchListener() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = false;
  listener->onBegan = [](engine::Touch& touch) {
    // The dispatch works on the newest field.
    const auto field = registry().playerBlock;
    return field ? field->onTouchBegan(touch.getLocation()) : false;
  };
  addTouchListener(listener);
}

engine::Ptr<engine::Node> PlayerBlockLayer::touchableAt(engine::Vec2 point) const {
  const auto& scene = registry().gameScene;
  if (!scene) return nullptr;
  for (const auto& node : scene->TouchSpriteTable) {
    // A node whose screen has gone answers no tap.
    if (!node || !node->isRunning()) continue;
    const TouchInfo* info = node->extra<TouchInfo>();
    if (info && belongsToStoredLevel(*info) && underPoint(*node, point)) return node;
  }
  return nullptr;
}

bool PlayerBlockLayer::isTouchSprite(engine::Vec2 point) const { return touchableAt(point) != nullptr; }

std::optional<GameDataTable> PlayerBlockLayer::returnNodeIndex(engine::Vec2 point) {
  const engine::Ptr<engine::Node> node = touchableAt(point);
  if (!node) return std::nullopt;
  const TouchInfo& info = *node->extra<TouchInfo>();
  registry().gameScene->TouchSpriteTable.removeObj(node);
  const auto sample = GameSample.find(info.TouchBlockType);
  GameDataTable record = sample != GameSample.end() ? sample->second : GameDataTable{};
  if (info.BlockMassType) record.BlockMassType = info.BlockMassType;
  record.material = info.Touchcaizhi;
  record.isFlip = info.isFlip;
  record.blockIndex = info.BlockData;
  record.CluesIndex = info.CluesIndex;
  record.blockPicName = getBlockShapeWord(info.TouchBlockType) + "_" + info.Touchcaizhi + ".png";
  return record;
}

bool PlayerBlockLayer::onTouchBegan(engine::Vec2 point) {
  GameMaster* gm = registry().gameMaster.get();
  if (!gm || gm->gameType != EnumGameRunType::Game_THROUGHBLOCK) return false;
  if (isTouchSpecialTishiTable(point)) return false;
  if (storedScene() == 1000) return false;
  // Scenery whose screen has gone leaves the lists before any of them is walked.
  if (const auto& scene = registry().gameScene) scene->pruneGoneScenery();
  // A level with nothing to find in its scenery has nothing to announce: its none found
  // would match its total of none at every tap.
  if (const auto& hud = registry().oplayer; hud && hud->_maxblocknum > 0 && hud->JudgeTheBlockNum())
    showBlockNumTishi();
  if (!gm->m_isTouchEnable) return false;

  if (isTouchCluesSprite(point) || TouchTheControlLight(point) || TouchTheLight(point) || isTouchYaoHuangSprite(point) ||
      isTouchZengjiaSprite(point) || TouchMagicStone(point) || isTouchChrisSprite(point))
    return false;

  if (touchNode) {
    const engine::Vec2 local = touchNode->convertToNodeSpace(point);
    const engine::Size size = touchNode->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
  }

  const engine::Ptr<engine::Node> node = touchableAt(point);
  if (!node) {
    playMissAnimation(point);
    return false;
  }
  if (TouchManagerChooseType(node, point)) {
    // A trigger gives its blocks through its reaction, never by a plain tap.
    playMissAnimation(point);
    return false;
  }
  if (std::optional<GameDataTable> record = returnNodeIndex(point)) flyFoundBlockToBag(*record, point);
  return false;
}

void PlayerBlockLayer::playMissAnimation(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  auto umbrella = engine::Sprite::create(GameAU::numberedName("yusan_%d.png", 1));
  umbrella->setName("yusan");
  umbrella->setPosition(point);
  scene->addChild(umbrella, kMissZOrder);
  umbrella->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("yusan_%d.png", 6, 0.1, false, false), engine::RemoveSelf::create()}));
  MusicManager::playSound("umbellule_click.mp3");
}

void PlayerBlockLayer::showBlockNumTishi() {
  if (BlockNumTishi) BlockNumTishi->removeFromParent();
  const engine::Size size = engine::Director::get().getVisibleSize();
  auto notice = engine::Sprite::create("BlockFindEnd.png");
  notice->setPosition({size.width / 3, size.height / 2});
  addChild(notice, kBlockNumTishiZOrder);
  BlockNumTishi = notice;
  engine::WeakPtr<PlayerBlockLayer> weak = std::static_pointer_cast<PlayerBlockLayer>(shared_from_this());
  engine::WeakPtr<engine::Node> shown = notice;
  notice->runAction(engine::Sequence::create({engine::FadeOut::create(kBlockNumTishiFade),
                                              engine::CallFunc::create([weak, shown] {
                                                auto self = weak.lock();
                                                if (self && self->BlockNumTishi == shown.lock())
                                                  self->BlockNumTishi = nullptr;
                                              }),
                                              engine::RemoveSelf::create()}));
}

void PlayerBlockLayer::flyFoundBlockToBag(const GameDataTable& record, engine::Vec2 from) {
  createMoveJingLingFly(record, from);
  if (record.material == "cloud") isFirstCloud();
  createBlockActionToBag(record.blockPicName, from, record.isFlip.value_or(false));
}
