/*
 * Describes the teaching and hinting overlays as JSON for a script's state. Each builder finds its
 * own layer, through the weak guidelayer pointer, the registry or the play scene's children, and
 * answers null when there is none. Two small helpers give points and pictures one common form.
 */
#include "GameScript/ScriptGuideState.h"

#include <cmath>

#include <engine/scene/Sprite.h>

#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/CluesLayer.h"
#include "Layers/GameGuideLooperLayer.h"
#include "Layers/GuideMissionLayer.h"
#include "Layers/SquashTeaching.h"
#include "scenes/GameScene.h"

using nlohmann::ordered_json;

namespace {

// Rounds to whole units, halves away from zero, so 10.5 reads as 11.
ordered_json guidePoint(engine::Vec2 p) { return ordered_json::array({std::lround(p.x), std::lround(p.y)}); }

ordered_json pictureOrNull(const engine::Ptr<engine::Sprite>& sprite, bool shown) {
  return sprite && shown ? ordered_json(sprite->pictureName()) : ordered_json(nullptr);
}

}  // namespace

ordered_json buildTutorialState() {
  engine::Ptr<GuideMissionLayer> tutorial = guidelayer.lock();
  // The layer can exist with no mission set; that counts as no tutorial too.
  if (!tutorial || !tutorial->_curMission) return nullptr;
  ordered_json t;
  t["step"] = tutorial->_idx;
  t["kind"] = tutorial->_curMission->type;
  t["hole"] = guidePoint(tutorial->_mubiaoMask->getPosition());
  t["holeScale"] = tutorial->_mubiaoMask->getScaleX();
  t["pointer"] = guidePoint(tutorial->_TishiSprite->getPosition());
  // The tip's visibility is that of the layer around it, so the label's picture is reported only
  // while that layer shows.
  t["tip"] = pictureOrNull(tutorial->_tishilabel, tutorial->_tishilayer && tutorial->_tishilayer->isVisible());
  t["bookTip"] = tutorial->_tujianlayer && tutorial->_tujianlayer->isVisible();
  t["clue"] = pictureOrNull(tutorial->_wenziMask, true);
  t["checkPending"] = tutorial->missionScheduleID != 0;
  return t;
}

ordered_json buildCluesState() {
  const engine::Ptr<CluesLayer>& popup = registry().clueslayer;
  if (!popup) return nullptr;
  ordered_json pictures = ordered_json::array();
  for (const auto& child : popup->getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
    // The background and the base have keys of their own below; the other sprites are listed in
    // child order.
    if (sprite && child != popup->spritebg && child != popup->_labelsprite) pictures.push_back(sprite->pictureName());
  }
  ordered_json c;
  c["background"] = popup->spritebg ? popup->spritebg->pictureName() : "";
  c["base"] = popup->_labelsprite ? popup->_labelsprite->pictureName() : "";
  c["pictures"] = pictures;
  c["z"] = popup->getLocalZOrder();
  return c;
}

ordered_json buildSquashCardState() {
  const auto& scene = registry().gameScene;
  if (!scene) return nullptr;
  // Only direct children of the play scene are searched, and the first card found is the one
  // reported.
  for (const auto& child : scene->getChildren()) {
    if (auto* card = dynamic_cast<SquashTeaching*>(child.get())) {
      ordered_json s;
      s["action"] = card->isAction;
      return s;
    }
  }
  return nullptr;
}

ordered_json buildRoadHintState() {
  const auto& scene = registry().gameScene;
  if (!scene) return nullptr;
  // The cast also gives null when the child under this tag is of another class, so the tag alone
  // is not relied on.
  auto* hint = dynamic_cast<GameGuideLooperLayer*>(scene->getChildByTag(LayerTagEnum::pgEffectTag).get());
  if (!hint) return nullptr;
  ordered_json h;
  h["runs"] = hint->runs();
  h["picture"] = hint->_showSprite ? ordered_json(hint->_showSprite->pictureName()) : ordered_json(nullptr);
  h["light"] = hint->moveParticle ? guidePoint(hint->moveParticle->getPosition()) : ordered_json(nullptr);
  return h;
}
