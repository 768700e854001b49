#pragma once
// The clue pop-up: a modal overlay over the play scene showing a letter or an open book,
// the level's clue base picture and one picture for every clue completed in the level so
// far (the special variant of scenes 500 and 1000: one fixed picture per level). It is
// built afresh at each opening, never refreshed while open, and closed only by its close
// button (or by the tutorial that opened it). The opener adds it to the play scene and
// names it in the registry's clueslayer.
//
// Node names, for whoever drives the pop-up by touch: the close button "cluesClose".
#include <string>

#include <engine/input/Menu.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

class CluesLayer : public engine::Node {
 public:
  // The pop-up of the level in play on `background` ("letter_bg.png" for a mailbox,
  // "shujia_bg.png" for a bookshelf), not yet added to a parent.
  static engine::Ptr<CluesLayer> create(const std::string& background);
  // The special variant: the picture "Clues<scene>_<level>.png" of the stored level.
  static engine::Ptr<CluesLayer> createSpecial(const std::string& background);

  // Adds the picture of every completed clue of the level, in the order completed.
  void refreshTheClues();

  engine::Ptr<engine::Layer> layer;  // the full-screen layer that swallows every touch
  engine::Ptr<engine::Sprite> spritebg;
  engine::Ptr<engine::Sprite> _labelsprite;
  // Its position is relative to the screen centre (the menu's origin).
  engine::Ptr<engine::MenuItemImage> _closeButton;

 protected:
  void initNewLayer(const std::string& background);
  void initSpecial(const std::string& background);

 private:
  void addBackground(const std::string& background);
  void addCloseButton(const std::string& background);
  void addSwallowingListener();
};

// The close: the pop-up that clueslayer names leaves its parent and clueslayer is
// cleared. Nothing when no pop-up is open.
void closeTheCluesLayer();
