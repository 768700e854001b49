/*
 * Stacks the clue pop-up from pictures centred on the screen, chosen by the stored scene and
 * level. Both variants put the background first, because the close button is placed by spritebg's
 * size and the touch listener hangs on layer. The ordinary variant also reads the completed clues
 * from the play scene. Closing goes through the registry, so the close button works only on a
 * pop-up that clueslayer names.
 */
#include "Layers/CluesLayer.h"

#include <memory>

#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameAU.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "scenes/GameScene.h"

namespace {

constexpr engine::ZOrder kCluePictureZOrder = 2;
constexpr const char* kLetterBackground = "letter_bg.png";

engine::Vec2 cluesScreenCentre() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  return {size.width / 2, size.height / 2};
}

// The registry's value is used when nothing is stored under the key.
int cluesStoredScene() { return engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene); }
int cluesStoredLevel() { return engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel); }

}  // namespace

engine::Ptr<CluesLayer> CluesLayer::create(const std::string& background) {
  auto popup = std::make_shared<CluesLayer>();
  popup->initNewLayer(background);
  return popup;
}

engine::Ptr<CluesLayer> CluesLayer::createSpecial(const std::string& background) {
  auto popup = std::make_shared<CluesLayer>();
  popup->initSpecial(background);
  return popup;
}

void CluesLayer::addBackground(const std::string& background) {
  layer = engine::Layer::create();
  addChild(layer);
  spritebg = engine::Sprite::create(background);
  spritebg->setPosition(cluesScreenCentre());
  addChild(spritebg);
}

void CluesLayer::initNewLayer(const std::string& background) {
  addBackground(background);
  // These pictures are added before the base picture, yet their z order of 2 keeps them above it.
  refreshTheClues();
  _labelsprite = engine::Sprite::create(GameAU::numberedName("CluesBg_%d.png", getLevelNum(cluesStoredScene(), cluesStoredLevel())));
  _labelsprite->setPosition(cluesScreenCentre());
  addChild(_labelsprite);
  addCloseButton(background);
  addSwallowingListener();
}

void CluesLayer::initSpecial(const std::string& background) {
  addBackground(background);
  _labelsprite = engine::Sprite::create("Clues" + std::to_string(cluesStoredScene()) + "_" +
                                        std::to_string(cluesStoredLevel()) + ".png");
  _labelsprite->setPosition(cluesScreenCentre());
  addChild(_labelsprite);
  addCloseButton(background);
  addSwallowingListener();
}

// Earlier pictures are not removed, so a second call on the same pop-up would stack duplicates.
// Without a play scene no clue picture is added.
void CluesLayer::refreshTheClues() {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const int levelnum = getLevelNum(cluesStoredScene(), cluesStoredLevel());
  for (int clue : scene->curCluesSpriteTableIndex) {
    auto picture = engine::Sprite::create("Clues_" + std::to_string(levelnum) + "_" + std::to_string(clue) + ".png");
    picture->setPosition(cluesScreenCentre());
    addChild(picture, kCluePictureZOrder);
  }
}

void CluesLayer::addCloseButton(const std::string& background) {
  const bool letter = background == kLetterBackground;
  _closeButton = engine::MenuItemImage::create(letter ? "you_normal.png" : "shu_normal.png",
                                               letter ? "you_select.png" : "shu_select.png",
                                               [](engine::MenuItem&) { closeTheCluesLayer(); });
  _closeButton->setName("cluesClose");
  const engine::Size bg = spritebg->getContentSize();
  const engine::Size button = _closeButton->getContentSize();
  // The button sits in the background's top-right corner, inset by the picture's frame.
  const float insetX = letter ? 52.0f : 46.0f;
  const float insetY = letter ? 15.0f : 37.0f;
  // Measured from the centre: a letter 800 wide with a button 60 wide gives 400 - 52 - 30 = 318.
  // The button's size is read before the scaling below, so the inset of 52 holds for the unscaled
  // button.
  _closeButton->setPosition(bg.width / 2 - insetX - button.width / 2, bg.height / 2 - insetY - button.height / 2);
  if (letter) _closeButton->setScale(1.5f);
  auto menu = engine::Menu::create({_closeButton});
  menu->setPosition(cluesScreenCentre());
  addChild(menu);
}

void CluesLayer::addSwallowingListener() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [](engine::Touch&) { return true; };
  // layer was added before the menu and lies beneath it, which leaves the close button above the
  // node that claims the touches.
  layer->addTouchListener(listener);
}

void closeTheCluesLayer() {
  GameRegistry& reg = registry();
  // The local reference keeps the pop-up alive through its removal, which can run inside its own
  // button's callback. The registry is cleared first, so a repeated call finds nothing to close.
  engine::Ptr<CluesLayer> popup = std::move(reg.clueslayer);
  reg.clueslayer = nullptr;
  if (popup) popup->removeFromParent();
}
