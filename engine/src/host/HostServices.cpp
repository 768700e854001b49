/*
 * Implements host services by writing the calls to the HostLog and answering with a log line or
 * the node's own data. With cards switched on, opening the FAQ also puts a HostCard on the running
 * scene, which holds touches until a tap removes it. callStaticMethod() knows two combinations of
 * method, signature and argument count; anything else gets a CallResult left at its defaults.
 */
#include <limits>

#include "engine/base/Log.h"
#include "engine/host/HostActivity.h"
#include "engine/host/HostLog.h"
#include "engine/host/PimLuaGeneralFunction.h"
#include "engine/host/PimStudioData.h"
#include "engine/host/SDKIRate.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/res/Texture.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "host/HostState.h"
#include "ui/MediaDrawing.h"

namespace engine::host {

namespace {
// A host page shown over the game: a dark card with a caption, above everything,
// swallowing touches until a tap dismisses it.
class HostCard : public Node {
 public:
  explicit HostCard(std::string caption) : caption_(std::move(caption)) {}
  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override {
    Size s = getContentSize();
    ctx.fillPolygon(media::toWorld(world, {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}}),
                    media::withOpacity({16, 20, 32, 235}, opacity));
    media::drawLabel(ctx, world, caption_ + "\n(tap to close)", {s.width / 2, s.height / 2}, 60, opacity, text_,
                     texture_);
  }

 private:
  std::string caption_;
  // Mutable because draw() is const yet hands both to drawLabel() as label state that lasts
  // between draws.
  mutable std::string text_;
  mutable Ptr<Texture> texture_;
};

void showCard(const std::string& caption) {
  auto* d = Director::instanceIfAny();
  Scene* scene = d ? d->getRunningScene() : nullptr;
  // Without a director or a running scene there is nothing to attach to, so the request shows
  // nothing.
  if (!scene) return;
  auto card = std::make_shared<HostCard>(caption);
  card->setName("HostCard." + caption);
  card->setContentSize(d->getVisibleSize());
  card->setGlobalZOrder(1e9f);
  // The listener's call-back holds the card weakly. A strong pointer would let the card's own
  // listener keep it alive after removal.
  WeakPtr<Node> weak = card;
  auto l = TouchListenerOneByOne::create();
  l->swallow = true;
  // Claims a touch wherever it lands, so its release reaches onEnded and closes the card.
  l->onBegan = [](Touch&) { return true; };
  l->onEnded = [weak](Touch&) {
    if (auto n = weak.lock()) n->removeFromParent();
  };
  card->addTouchListener(l);
  scene->addChild(card, std::numeric_limits<ZOrder>::max());
}
}  // namespace

std::optional<std::string> PimStudioData::getTheStudioData(const Node& node) {
  const auto& d = node.userData();
  // Reading is logged too, under the node's name, even when the node has no user data.
  HostLog::get().record("PimStudioData", "getTheStudioData", {node.getName()});
  return d;
}

void PimLuaGeneralFunction::PimBeginTheLevel(std::string_view text) {
  HostLog::get().record("PimLuaGeneralFunction", "PimBeginTheLevel", {std::string(text)});
  Log::info("host: level begins " + std::string(text));
}

void SDKIRate::SDKiRateLuaToC(int a, int b) {
  HostLog::get().record("SDKIRate", "SDKiRateLuaToC", {std::to_string(a), std::to_string(b)});
  Log::info("host: the rating prompt would show now");
}

CallResult HostActivity::callStaticMethod(std::string_view method,
                                          const std::vector<std::string>& args,
                                          std::string_view signature) {
  // The log entry lists the method, then the signature, then the arguments, and is written before
  // the call is matched, so unknown calls are recorded as well.
  std::vector<std::string> logged{std::string(method), std::string(signature)};
  logged.insert(logged.end(), args.begin(), args.end());
  HostLog::get().record("HostActivity", "callStaticMethod", logged);
  CallResult r;
  // The signature is in JNI form: one Java String in, void out. Name, signature and argument count
  // must all agree.
  if (method == "CreateEvent" && signature == "(Ljava/lang/String;)V" && args.size() == 1) {
    Log::info("host: event " + args[0]);
    r.ok = true;
  } else if (method == "OpenFaq" && signature == "()V" && args.empty()) {
    Log::info("host: the FAQ page would open now");
    if (showsCards()) showCard("FAQ");
    r.ok = true;
  } else {
    // A known method with the wrong number of arguments also ends up here, though the message
    // shows only its name and signature.
    Log::once("host-method:" + std::string(method) + std::string(signature),
              "host: no static method " + std::string(method) + std::string(signature));
  }
  return r;
}

}  // namespace engine::host

namespace engine::host {
// The switch lives in the current context's host state, so it has to be set again for a new
// context.
void HostActivity::setShowsCards(bool on) { detail::state().showsCards = on; }
bool HostActivity::showsCards() { return detail::state().showsCards; }
}  // namespace engine::host
