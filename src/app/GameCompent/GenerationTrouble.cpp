/*
 * Stems and fruits are laid out first, then the tap listener and the per-frame update are
 * attached. Each fruit's state passes back and forth between grow(), which raises its scale until
 * it is ripe, and pick(), which sets it back to zero and has changeBlock() send off a block. The
 * shared pick count decides when stems stop regrowing, and nothing grows until beginChange is set.
 */
#include "GameCompent/GenerationTrouble.h"

#include <memory>
#include <string>

#include <engine/base/Random.h>
#include <engine/input/Touch.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/PlayerBlockLayer.h"

namespace {
constexpr int kFruitPicks = 15;
// Picks after which a picked stem stays bare.
constexpr int kRegrowingPicks = 11;
constexpr int kFruitColumns[] = {6, 8, 10, 12};
constexpr int kFruitRow = 8;
}  // namespace

engine::Ptr<GenerationTrouble> GenerationTrouble::create() {
  auto layer = std::make_shared<GenerationTrouble>();
  layer->addTrouble();
  layer->addTouch();
  layer->initSchedule();
  return layer;
}

void GenerationTrouble::addTrouble() {
  int n = 0;
  for (int c : kFruitColumns) {
    const engine::Vec2 at = DirectorUtils::getGameGridPoint(c, kFruitRow);
    auto stem = engine::Sprite::create("shengchenggouziteng.png");
    stem->setPosition(at);
    addChild(stem, 1);
    auto fruit = std::make_shared<Fruit>();
    fruit->setName("fruit" + std::to_string(++n));
    fruit->setTexture("shengchenggouzi.png");
    fruit->setPosition(at);
    fruit->setScale(0);
    addChild(fruit, 2);
    troubleTabel.push_back(fruit);
  }
}

void GenerationTrouble::addTouch() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->onBegan = [](engine::Touch&) { return true; };
  listener->onEnded = [this](engine::Touch& touch) { pick(touch.getLocation()); };
  addTouchListener(listener);
}

void GenerationTrouble::initSchedule() {
  scheduleUpdate([this](engine::Seconds dt) { grow(dt); });
}

void GenerationTrouble::grow(engine::Seconds dt) {
  if (!beginChange) return;
  for (const auto& fruit : troubleTabel) {
    // A ripe fruit is skipped so that its scale stops just past 1, and a finished stem so that its
    // fruit stays at scale 0.
    if (fruit->isBag || fruit->touchEnd) continue;
    fruit->changeScale += changeRate * dt;
    fruit->setScale(static_cast<float>(fruit->changeScale));
    if (fruit->changeScale >= 1.0) fruit->isBag = true;
  }
}

void GenerationTrouble::pick(engine::Vec2 at) {
  for (const auto& fruit : troubleTabel) {
    if (!fruit->getBoundingBox().containsPoint(at)) continue;
    if (curChange >= kFruitPicks) {
      beginChange = false;
      return;
    }
    // A tap on a fruit that is still growing gives nothing, but it ends the search all the same.
    if (fruit->isBag && !fruit->touchEnd) {
      fruit->setScale(0);
      fruit->changeScale = 0;
      fruit->isBag = false;
      changeBlock(*fruit);
      ++curChange;
      // The count already includes this pick, so picks 1 to 11 let the stem regrow. Picks 12 to 15
      // then take the last fruit of each of the four stems: 11 + 4 = 15 blocks.
      if (curChange > kRegrowingPicks) fruit->touchEnd = true;
    }
    return;
  }
}

void GenerationTrouble::changeBlock(const Fruit& fruit) {
  TouchBlockFields record;
  record.TouchBlockType = static_cast<int>(engine::Random::random(1, 4));
  record.BlockData = 1;
  record.Touchcaizhi = "fruit";
  record.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
  if (record.TouchBlockType == BlockTypeEnum::Block_Parallelogram) record.isFlip = engine::Random::random() < 0.5;
  // Without a player block layer no block is given, though pick() still counts the pick.
  if (const auto& field = registry().playerBlock) field->flyFoundBlock(record, fruit.getPosition());
}
