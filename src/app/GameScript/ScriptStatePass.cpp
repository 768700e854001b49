/*
 * Reads how far the play scene is with ending a level, and the music now playing, into JSON for a
 * script's state. buildPassState takes the scene from the registry and looks at its flags, its
 * direct children and its background strips; only the pass texts are searched for through the
 * whole tree. Without a play scene the answer is null. buildMusicState asks the audio engine alone
 * and needs no scene.
 */
#include "GameScript/ScriptStatePass.h"

#include <memory>
#include <string>

#include <engine/audio/Audio.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/GamePlayer.h"
#include "GameCompent/MoveOvalBall.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/GameBGLayer.h"
#include "Layers/GamePassEffectLayer.h"
#include "scenes/GameScene.h"

using nlohmann::ordered_json;

namespace {

constexpr int kPassShowTag = 301;

bool isPassText(const std::string& picture) {
  return picture == "perfectPassText.png" || picture == "perfectPassNotGetText.png" ||
         picture == "normalPerfectPassText.png" || picture == "changText.png";
}

// The pass texts in the tree under the node, in drawing-tree order.
void collectPassTexts(const engine::Node& node, ordered_json& out) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
    // The sprite's own visibility decides here; that of its parents is not consulted.
    if (sprite->isVisible() && isPassText(sprite->pictureName())) out.push_back(sprite->pictureName());
  }
  for (const auto& child : node.getChildren()) collectPassTexts(*child, out);
}

}  // namespace

ordered_json buildPassState() {
  const GameRegistry& reg = registry();
  const GameScene* scene = reg.gameScene.get();
  if (!scene) return nullptr;
  ordered_json pass;
  pass["judged"] = scene->isPerFectJudge;
  pass["waiting"] = scene->GuangqiuAction;
  pass["show"] = scene->getChildByTag(kPassShowTag) != nullptr;
  ordered_json texts = ordered_json::array();
  collectPassTexts(*scene, texts);
  pass["texts"] = texts;
  pass["introduction"] = scene->getChildByTag(LayerTagEnum::jinglingspriteTag) != nullptr;
  // The pass light is the tagged layer that is a pass effect; a road hint carries the tag too.
  const GamePassEffectLayer* effect = nullptr;
  int orbit = 0;
  for (const auto& child : scene->getChildren()) {
    // The first child of this class is kept and later ones are passed over. The loop still runs to
    // the end, because the same pass counts the balls.
    if (!effect) effect = dynamic_cast<const GamePassEffectLayer*>(child.get());
    if (dynamic_cast<const MoveOvalBall*>(child.get())) ++orbit;
  }
  pass["light"] = effect && effect->moveParticle != nullptr;
  pass["particle"] = effect && effect->passBGParticle ? ordered_json(effect->passBGParticle->description())
                                                      : ordered_json(nullptr);
  pass["orbit"] = orbit;
  pass["changing"] = reg.gamePlayer && reg.gamePlayer->isChangeing;
  std::string cover;
  const List<engine::Ptr<GameBGLayer>>& strips = scene->bgTabel;
  for (int i = strips.first(); i <= strips.last(); ++i) {
    const auto& strip = strips[i];
    // A cover counts only while it has a parent, even if the strip still holds it. With several
    // such covers the last strip's name is reported.
    if (strip && strip->_loadCover && strip->_loadCover->getParent()) cover = strip->_loadCover->pictureName();
  }
  pass["cover"] = cover.empty() ? ordered_json(nullptr) : ordered_json(cover);
  pass["crossFade"] = scene->_isChageMusc;
  return pass;
}

ordered_json buildMusicState() {
  const engine::Audio& audio = engine::Audio::get();
  ordered_json music;
  // Silence reads as null, so a script can tell it from a track without comparing with an empty
  // text.
  music["track"] = audio.currentMusic().empty() ? ordered_json(nullptr) : ordered_json(audio.currentMusic());
  music["playing"] = audio.isMusicPlaying();
  music["volume"] = audio.getMusicVolume();
  return music;
}
