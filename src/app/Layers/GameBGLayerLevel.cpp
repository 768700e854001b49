// The level work of the background strips: the level build on the walking segment that
// carries a level's field, the scan that files a segment's marked scenery nodes into
// the play scene's lists, and the level start.
#include <memory>
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/host/PimLuaGeneralFunction.h>
#include <engine/host/PimStudioData.h>
#include <engine/host/SDKIRate.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/BLinkLock.h"
#include "GameCompent/Balloon.h"
#include "GameCompent/BirdSprite.h"
#include "GameCompent/ChristmasMusicLayer.h"
#include "GameCompent/DianliuSprite.h"
#include "GameCompent/GenerationTrouble.h"
#include "GameCompent/GetBlockByNote.h"
#include "GameCompent/MagicFrog.h"
#include "GameCompent/TouchApple.h"
#include "GameCompent/touchbulb.h"
#include "GameData/GuideData.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/GameBGLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameSceneLists.h"

namespace {

constexpr engine::ZOrder kCemeteryNoteZOrder = 999999999999;
constexpr engine::ZOrder kEmitterZOrder = 10;

// The level entry saved in the key-value store, read afresh on each call and 1-1 when nothing is
// saved. It is separate from the registry's gameMainControlScene and gameMainControlLevel, and the
// code below uses both, so check which pair a condition reads before changing it.
int storedScene() { return engine::KeyValueStore::get().getInt("curScene", 1); }
int storedLevel() { return engine::KeyValueStore::get().getInt("curLevel", 1); }

// The record a marked scenery node carries: the entry `recordKey` of the table of the
// level written in that key. Nothing, logged, when the catalogue has neither.
const TouchInfo* findSceneryRecord(const std::string& recordKey, const std::string& nodeName) {
  // The level comes from the record key itself and not from the level in play, so a segment can
  // carry nodes of a different level. A key without a level part and a level without a table both
  // end in the warning below.
  const std::optional<std::string> levelKey = getTouchLevelKeyOfName(recordKey);
  const TouchLevelTable* table = levelKey ? returnTouchTable(*levelKey) : nullptr;
  if (table) {
    auto it = table->find(recordKey);
    if (it != table->end()) return &it->second;
  }
  engine::Log::warn("scenery node " + nodeName + ": no touchable record " + recordKey +
                    "; the node is left out");
  return nullptr;
}

const TouchInfo* findChristmasRecord(const std::string& nodeName) {
  if (const TouchLevelTable* table = returnTouchTable("500_1")) {
    auto it = table->find(nodeName);
    if (it != table->end()) return &it->second;
  }
  engine::Log::warn("scenery node " + nodeName +
                    ": no record in the touchables of 500_1; the node is left out");
  return nullptr;
}

// Gives the node its own copy of the record. StopAndStartGame reads it back with
// extra<TouchInfo>() to tell which level the node belongs to.
void carry(engine::Node& node, const TouchInfo& record) {
  node.setExtra(std::make_shared<TouchInfo>(record));
}

}  // namespace

// Picks the level's record, lets PlayerBlockLayer lay the field into the segment, then adds the
// extra nodes that a few levels need. The record is looked up by the scene passed in and the
// registry's level, the extras by the stored scene and level.
void GameBGLayer::buildLevel(engine::Node& segment, int scene, bool atCreation) {
  GameRegistry& reg = registry();
  const std::string key = touchLevelKey(scene, reg.gameMainControlLevel);
  const LevelRecord* record = returnLevelTable(key);
  // Declared out here because record may point at it until buildLevelField has run. For an unknown
  // level at creation it holds just the grid points of 1-1 and the registry's level stays as it
  // was; while scrolling, the full record of 1-1 is used and the registry's level becomes 1.
  LevelRecord terrainOnly;
  if (!record) {
    engine::Log::warn("level build: no level " + key + "; level 1-1 is built in its place");
    if (atCreation) {
      terrainOnly.GameGridPoint = Level1_1().GameGridPoint;
      record = &terrainOnly;
    } else {
      record = &Level1_1();
      reg.gameMainControlLevel = 1;
    }
  }

  // The field builds the whole level from its record: terrain, devices, start blocks,
  // cemetery cells, switch and gift copies and the still water.
  PlayerBlockLayer::buildLevelField(*record, &segment);

  // Made for each level, even one that puts nothing in it, so SaveSpecialLatey refers to the layer
  // of the latest build. As a child of the segment it scrolls along with it.
  auto saveLayer = engine::Layer::create();
  segment.addChild(saveLayer, 0);
  if (GameSceneLists* l = lists()) l->SaveSpecialLatey = saveLayer;

  const int curScene = storedScene();
  const int curLevel = storedLevel();
  // A missing record yields an empty TouchInfo, so the balloon or bird is still created and the
  // numbering stays complete. The key is passed twice because it also serves as the node name in
  // the warning.
  auto carrierRecord = [](int s, int lv, int i) -> TouchInfo {
    const TouchInfo* r = findSceneryRecord(touchRecordKey(s, lv, i), touchRecordKey(s, lv, i));
    return r ? *r : TouchInfo{};
  };
  if (curScene == 4 && curLevel == 3) {
    for (int i = 1; i <= 2; ++i) saveLayer->addChild(Balloon::create(i, carrierRecord(4, 3, i)), 10);
  } else if (curScene == 4 && curLevel == 5) {
    for (int i = 1; i <= 6; ++i) saveLayer->addChild(BirdSprite::create(i, carrierRecord(4, 5, i)), 10);
  } else if (curScene == 3 && curLevel == 2) {
    saveLayer->addChild(TouchApple::create(), 0);
  } else if (curScene == 7 && curLevel == 3) {
    saveLayer->addChild(MagicFrog::create(), 0);
  } else if (curScene == 4 && curLevel == 1) {
    auto lock = BLinkLock::create();
    saveLayer->addChild(lock, 1000);
    m_bk = lock;
  } else if ((curScene == 4 && curLevel == 4) || (curScene == 7 && curLevel == 1)) {
    auto bulbs = touchbulb::create();
    saveLayer->addChild(bulbs, 0);
    m_tb = bulbs;
  } else if (curScene == 7 && curLevel == 5) {
    reg.GTLayer = GenerationTrouble::create();
    saveLayer->addChild(reg.GTLayer, 0);
  } else if (curScene == 1000) {
    // This one and the Christmas layer go on the segment itself, not on saveLayer: order -2 puts
    // it below saveLayer, which has 0, and order 1 puts the Christmas layer above.
    segment.addChild(GetBlockByNote::create(), -2);
  } else if (curScene == 500 && curLevel == 2) {
    segment.addChild(ChristmasMusicLayer::create(), 1);
  }
}

// Sorts the segment's direct children by their user-data text; deeper nodes are not looked at.
// Children without a text, or with one not listed here, stay in the segment unfiled. Lists whose
// nodes need a touchable record take a node only when that record is found.
void GameBGLayer::scanSegment(engine::Node& segment, bool atCreation, bool playScreen) {
  GameSceneLists* l = lists();
  if (!l) return;
  // The children are those of the layout: a node added while they are filed is not
  // one of them.
  const std::vector<engine::Ptr<engine::Node>> children = segment.getChildren();
  for (const auto& child : children) {
    const std::optional<std::string> text = engine::host::PimStudioData::getTheStudioData(*child);
    if (!text) continue;
    const std::string& name = child->getName();
    if (*text == "istouch") {
      if (const TouchInfo* r = findSceneryRecord(name, name)) {
        carry(*child, *r);
        l->TouchSpriteTable.pushlast(child);
      }
    } else if (*text == "yao") {
      l->TouchYaohuang.pushlast(child);
    } else if (*text == "isbook" || *text == "ismail") {
      l->CluesTable.pushlast(child);
    } else if (*text == "Control") {
      l->LightControl.pushlast(child);
    } else if (*text == "TouchLight") {
      // A light has no record under its own name: the name is first turned into that of its
      // touchable, whose record it then carries. The warning still gets the light's own name.
      if (const TouchInfo* r = findSceneryRecord(getTouchNameOfLightName(name), name)) {
        carry(*child, *r);
        l->TouchLight.pushlast(child);
      }
    } else if (*text == "isdianxian") {
      // The emitter becomes a sibling of the marked node, which adds to the very child list being
      // scanned; the copy taken above keeps the loop valid. With several such nodes, PowerBall
      // ends up as the last one's emitter.
      auto emitter = DianliuSprite::create(*child);
      if (engine::Node* parent = child->getParent()) parent->addChild(emitter, kEmitterZOrder);
      l->PowerBall = emitter;
    } else if (*text == "MagicStone") {
      l->MagicTable.pushlast(child);
    } else if (*text == "isSpecial") {
      // The picture at index i moves with switch i of the level in play: a picture of a
      // screen before or after it would shift that pairing.
      if (playScreen) l->JiguanPicture.pushlast(child);
    } else if (*text == "isChirs") {
      // The Christmas scene is entered at its first level, whose segments are the two
      // made with the strip; its gift boxes are those.
      if (!atCreation) continue;
      if (const TouchInfo* r = findChristmasRecord(name)) {
        carry(*child, *r);
        l->ChirsTable.pushlast(child);
      }
    } else if (*text == "isMinMail" || *text == "isXueBox") {
      l->SpecialTishi.pushlast(child);
    } else if (*text == "islihe") {
      l->LiheTable.pushlast(child);
    }
  }
}

void GameBGLayer::StopAndStartGame() {
  auto host = host_.lock();
  if (!host) return;
  GameRegistry& reg = registry();
  GameSceneLists& l = host->sceneLists();
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  const int curScene = storedScene();
  const int curLevel = storedLevel();

  engine::host::PimLuaGeneralFunction::PimBeginTheLevel("Level_" + std::to_string(curScene) + "_" +
                                                        std::to_string(curLevel));
  if (reg.gameMaster) reg.gameMaster->AllGameRoadPass = false;
  host->refreshTheCluesTableNumIndex();
  // buildLevel makes this layer for level 7-5 when the field is built, one segment before the
  // level starts, so its flag is raised only here.
  if (reg.GTLayer) reg.GTLayer->beginChange = true;
  host->showBagButton();
  host->initHudRow(reg.gameMainControlScene);

  // Shown from 20 on, as long as isJoinCemetety is unset. The corner is asked for after
  // initHudRow, since it is measured on the HUD that call has just rebuilt; without a HUD there is
  // no note.
  if (!store.getBool("isJoinCemetety", false) && store.getInt("jinglingNum", 0) >= 20) {
    if (const std::optional<engine::Vec2> corner = host->spiritIconCorner()) {
      auto note = engine::Sprite::create("Cemetety_tishi.png");
      // Anchored at its upper left, the note hangs down and to the right from the icon's
      // lower-right corner.
      note->setAnchorPoint({0, 1});
      note->setPosition(*corner);
      host->playSceneNode().addChild(note, kCemeteryNoteZOrder);
      // Stays for 2 s, fades for 1 s and then removes itself, so nothing has to keep hold of it.
      note->runAction(engine::Sequence::create(
          {engine::DelayTime::create(2), engine::FadeOut::create(1), engine::RemoveSelf::create()}));
    }
  }

  if (reg.gameMaster) reg.gameMaster->m_isTouchEnable = true;
  host->pauseAll();
  host->stopWalker();
  if (reg.gameMaster) {
    reg.gameMaster->stopAndstart();
    // Set before updateState, so that the update already runs with the new type.
    reg.gameMaster->gameType = EnumGameRunType::Game_THROUGHBLOCK;
    reg.gameMaster->updateState();
  }

  // Touchables of the levels before this one have had their turn.
  for (int i = l.TouchSpriteTable.last(); i >= l.TouchSpriteTable.first(); --i) {
    const auto& node = l.TouchSpriteTable[i];
    const TouchInfo* r = node ? node->extra<TouchInfo>() : nullptr;
    if (!r) continue;
    if (r->curScene < curScene || (r->curScene == curScene && r->curLevel < curLevel)) {
      l.TouchSpriteTable.remove(i);
    }
  }

  host->TishiManager(curScene, curLevel);

  if (curScene == 1 && (curLevel == 2 || curLevel == 3)) {
    if (const GuideLooperPoint* hint = returnTheGuideLooperPoint(curLevel)) {
      for (const GuidePoint& p : hint->point) {
        // Turns grid cells into points: columns count from 1 and rows are not shifted. Column 3,
        // row 2 gives x = 2 * GRIDWIDTH + 27 and y = 2 * GRIDWIDTH + 15.
        l._guideLooperLine.emplace_back(static_cast<float>((p.x - 1) * GRIDWIDTH + 27),
                                        static_cast<float>(p.y * GRIDWIDTH + 15));
      }
    }
  }

  if (reg.gameMainControlScene == 1 && (reg.gameMainControlLevel == 1 || reg.gameMainControlLevel == 2)) {
    host->startTutorial();
  }

  // A fresh list drops the previous level's entries; it then gets one entry per touchable,
  // numbered from 1, and stays empty for a level with none.
  l.CluesNumTable = List<CluesNumInfo>();
  const int touchables = getTouchBlockCount(touchLevelKey(curScene, curLevel));
  for (int n = 1; n <= touchables; ++n) l.CluesNumTable.pushlast(CluesNumInfo{n});

  l.FindTime = 0;

  // The count goes back to 0 and is flushed before the call, so the request is not repeated at the
  // next start even if the app is closed during it.
  if (store.getInt("isfullpass", 0) >= 10) {
    store.setInt("isfullpass", 0);
    store.flush();
    engine::host::SDKIRate::SDKiRateLuaToC(0, 0);
  }
}
