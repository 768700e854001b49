// The clue objects of the scenery: mailboxes and bookshelves that open the clue pop-up.
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "Layers/CluesLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

// Above every other child of the play scene; among equals the later-added lies higher.
constexpr engine::ZOrder kCluesTapZOrder = 999999999999;
constexpr int kMailboxFrames = 9;
constexpr int kPageFrames = 19;
// Counted per frame, so a mailbox plays for 9 x 0.1 = 0.9 s and a page turns for 19 x 0.1 = 1.9 s.
constexpr engine::Seconds kClueFrameSeconds = 0.1;
constexpr engine::ZOrder kShelfPageZOrder = 100;

// A bookshelf's page is turning.
struct BookshelfState : engine::NodeExtra {
  // Set by turnPage and cleared by the page's own action sequence; while it is true, tapClueObject
  // passes the shelf over.
  bool isfanshu = false;
};

// The search may start only at index 0, so a name with a suffix still matches: "shu3" passes for
// "shu", "xshu" does not. Case counts.
bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// A shelf that has never been tapped carries no state yet and counts as not turning.
bool pageTurning(const engine::Node& shelf) {
  const auto* state = shelf.extra<BookshelfState>();
  return state && state->isfanshu;
}

// The state is attached on first use, before the flag is written through the pointer.
void setPageTurning(engine::Node& shelf, bool turning) {
  if (!shelf.extra<BookshelfState>()) shelf.setExtra(std::make_shared<BookshelfState>());
  shelf.extra<BookshelfState>()->isfanshu = turning;
}

void openCluesPopup(engine::Ptr<CluesLayer> popup) {
  GameRegistry& reg = registry();
  if (!reg.gameScene) return;
  // The child is added first, because the next statement moves the pointer out and leaves `popup`
  // empty.
  reg.gameScene->addChild(popup, kCluesTapZOrder);
  reg.clueslayer = std::move(popup);
}

// The running action is itself the busy mark: tapClueObject refuses a mailbox that still has one,
// so no flag is kept.
void playMailbox(engine::Node& mailbox, const char* frames) {
  mailbox.runAction(GameAU::GameBlockAnimate(frames, kMailboxFrames, kClueFrameSeconds, false, true));
}

// The page turns on the shelf's screen, centred on the shelf with its top edge on the
// shelf's top edge; the shelf reacts again once the page has gone.
void turnPage(const engine::Ptr<engine::Node>& shelf, const char* frames) {
  // A shelf off any screen gets no page and its flag stays clear; the caller opens the pop-up all
  // the same.
  engine::Node* screen = shelf->getParent();
  if (!screen) return;
  MusicManager::playSound(EnumMusicType::book_set_sound);
  auto page = engine::Sprite::create(GameAU::numberedName(frames, 1));
  // Positions are taken as centres, hence the half heights: a shelf at y 200 and 100 high has its
  // top at 250, and a page 160 high is then placed at y 170.
  const float shelfTop = shelf->getPositionY() + shelf->getContentSize().height / 2;
  page->setPosition(shelf->getPositionX(), shelfTop - page->getContentSize().height / 2);
  screen->addChild(page, kShelfPageZOrder);
  setPageTurning(*shelf, true);
  // The page may outlive the shelf, so the callback holds it weakly and does nothing once it is
  // gone.
  engine::WeakPtr<engine::Node> weakShelf = shelf;
  page->runAction(engine::Sequence::create({GameAU::GameBlockAnimate(frames, kPageFrames, kClueFrameSeconds, false, false),
                                            engine::CallFunc::create([weakShelf] {
                                              if (auto s = weakShelf.lock()) setPageTurning(*s, false);
                                            }),
                                            engine::RemoveSelf::create()}));
}

struct ClueObjectKind {
  const char* prefix;
  bool bookshelf;
  const char* background;
  const char* frames;
};

// `makePopup` is called only once an object has accepted the tap, so a miss builds no pop-up.
template <class MakePopup>
bool tapClueObject(const List<engine::Ptr<engine::Node>>& list, engine::Vec2 point, const ClueObjectKind (&kinds)[2],
                   MakePopup makePopup) {
  for (const auto& node : list) {
    if (!node || !node->isRunning()) continue;
    if (!node->getBoundingBox().containsPoint(point)) continue;
    for (const ClueObjectKind& kind : kinds) {
      if (!startsWith(node->getName(), kind.prefix)) continue;
      // The break leaves only the loop over the kinds: a busy object does not consume the tap, and
      // a later node under the same point can still take it.
      if (kind.bookshelf ? pageTurning(*node) : node->getNumberOfRunningActions() > 0) break;
      if (kind.bookshelf) turnPage(node, kind.frames);
      openCluesPopup(makePopup(kind.background));
      if (!kind.bookshelf) playMailbox(*node, kind.frames);
      return true;
    }
  }
  return false;
}

}  // namespace

bool PlayerBlockLayer::isTouchSpecialTishiTable(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  static const ClueObjectKind kinds[2] = {{"xue", false, "letter_bg.png", "Spe_you_%d.png"},
                                          {"Min", true, "shujia_bg.png", "Spe_shujia_%d.png"}};
  return tapClueObject(scene->SpecialTishi, point, kinds,
                       [](const std::string& background) { return CluesLayer::createSpecial(background); });
}

bool PlayerBlockLayer::isTouchCluesSprite(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  static const ClueObjectKind kinds[2] = {{"you", false, "letter_bg.png", "youxiang1_%d.png"},
                                          {"shu", true, "shujia_bg.png", "shujia1_%d.png"}};
  return tapClueObject(scene->CluesTable, point, kinds,
                       [](const std::string& background) { return CluesLayer::create(background); });
}
