/*
 * Describes the play HUD and an open materials book as JSON, read from the live nodes.
 * buildHudState writes the same keys whether or not the option layer exists, so a script can ask
 * for a key without testing for it first. The row's pictures become text through token, while the
 * book is looked for in the whole running scene.
 */
#include "GameScript/ScriptHudState.h"

#include <cctype>
#include <string>

#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/ui/ImageView.h>

#include "GameUtils/GameGlobals.h"
#include "Layers/Atlas.h"
#include "Layers/GameOptionLayer.h"
#include "scenes/GameScene.h"

using nlohmann::ordered_json;

namespace {

// What a row picture shows: its digit, a slash or a plus.
std::string token(const std::string& picture) {
  if (picture == "Block_xiegang.png" || picture == "PowerXieGang.png" || picture == "jingxiegang.png") return "/";
  if (picture == "blockadd.png") return "+";
  const size_t dot = picture.rfind(".png");
  const size_t bar = picture.rfind('_');
  // Takes a single digit between the last underscore and the extension: in "x_7.png" the bar is at
  // 1 and the dot at 3, so "7" comes back. With two digits the dot lies three past the bar and the
  // whole name is returned.
  if (dot != std::string::npos && bar != std::string::npos && dot == bar + 2 &&
      std::isdigit(static_cast<unsigned char>(picture[bar + 1])))
    return picture.substr(bar + 1, 1);
  return picture;
}

const char* rowName(GameOptionLayer::RowKind kind) {
  switch (kind) {
    case GameOptionLayer::RowKind::Found: return "found";
    case GameOptionLayer::RowKind::Christmas: return "christmas";
    case GameOptionLayer::RowKind::Energy: return "energy";
    case GameOptionLayer::RowKind::None: break;
  }
  return nullptr;
}

// The first book in the tree under the node.
const Atlas* findBook(const engine::Node& node) {
  // Searches depth first and tests a node before its children, so an outer book wins over one
  // nested in it.
  if (const auto* book = dynamic_cast<const Atlas*>(&node)) return book;
  for (const auto& child : node.getChildren())
    if (const Atlas* found = findBook(*child)) return found;
  return nullptr;
}

ordered_json bookState(const Atlas& book) {
  ordered_json rows = ordered_json::array();
  for (const auto& row : book.rows()) rows.push_back(row);
  ordered_json out;
  out["rows"] = rows;
  out["selected"] = book.Id2 ? ordered_json(*book.Id2) : ordered_json(nullptr);
  // An introduction picture, when there is one, takes the place of the default page.
  const auto& page = book.introduce ? book.introduce : book.default_introduce;
  out["page"] = page ? ordered_json(page->pictureName()) : ordered_json(nullptr);
  return out;
}

}  // namespace

ordered_json buildHudState() {
  const GameRegistry& reg = registry();
  ordered_json hud = ordered_json::object();
  const auto& layer = reg.oplayer;
  if (!layer) {
    // Outside play, and in the first moment of a play scene, there is no HUD.
    for (const char* key : {"row", "counter", "spirits", "found", "total", "spent", "introduction", "pauseButton",
                            "pauseMenu", "book"})
      hud[key] = nullptr;
    // This return comes before the search for a book, so "book" is null without the option layer,
    // whatever the scene holds.
    return hud;
  }
  const char* kind = rowName(layer->rowKind());
  hud["row"] = kind ? ordered_json(kind) : ordered_json(nullptr);
  // The row reads left to right; the spirit icon divides the first counter from the
  // spirits.
  std::string counter, spirits;
  bool pastIcon = false;
  for (const auto& picture : layer->rowPictures()) {
    // The icon itself adds no text; it only switches the target string for the pictures after it.
    if (picture == layer->jinglingsprite) {
      pastIcon = true;
      continue;
    }
    std::string& text = pastIcon ? spirits : counter;
    text += (text.empty() ? "" : " ") + token(picture->pictureName());
  }
  hud["counter"] = counter;
  hud["spirits"] = spirits;
  // The count is kept as tens and units: 1 and 4 give 14.
  hud["found"] = layer->blockshiwei * 10 + layer->blockgewei;
  hud["total"] = layer->_maxblocknum;
  ordered_json spent = ordered_json::array();
  for (int i = layer->_PowerTable.first(); i <= layer->_PowerTable.last(); ++i) spent.push_back(layer->_PowerTable[i]);
  hud["spent"] = spent;
  hud["introduction"] = layer->genieSp != nullptr;
  hud["pauseButton"] = layer->button_right && layer->button_right->isVisible();
  // A pause layer that is still held but has no parent is off the screen, and counts as closed.
  if (layer->pauseLayer && layer->pauseLayer->getParent()) {
    const bool on = reg.gameScene && reg.gameScene->musicState;
    hud["pauseMenu"] = {{"music", on ? "on" : "off"}};
  } else {
    hud["pauseMenu"] = nullptr;
  }
  const engine::Scene* running = engine::Director::get().getRunningScene();
  const Atlas* book = running ? findBook(*running) : nullptr;
  hud["book"] = book ? bookState(*book) : ordered_json(nullptr);
  return hud;
}
