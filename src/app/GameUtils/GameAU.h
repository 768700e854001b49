#pragma once
// Builders of the timed actions several modules share: the move of a falling block,
// frame animations from numbered picture files and from the animation cache. A
// builder only makes the action; the caller runs it, usually in a sequence with a
// call-back or a remove-self.
#include <string>
#include <string_view>

#include <engine/base/Time.h>
#include <engine/base/Types.h>

namespace engine {
class Action;
}
class LBlockNode;

namespace GameAU {

// Every move of a placed block takes this long, whatever its length.
inline constexpr engine::Seconds kBlockMoveSeconds = 0.5;
// A block whose support was crushed waits this long before it falls.
inline constexpr engine::Seconds kBurstWaitSeconds = 0.2;

// Moves the block to `point` (field coordinates) in 0.5 s, without easing; when the
// block's isBurstMove is set, a 0.2 s wait comes first.
engine::Ptr<engine::Action> GameBlockMoveAction(const LBlockNode& block, engine::Vec2 point);
// The same for a burst flag given directly.
engine::Ptr<engine::Action> GameBlockMoveAction(bool isBurstMove, engine::Vec2 point);

// `name` with the number i in place of its "%d" (decimal, no leading zeros).
std::string numberedName(std::string_view name, int i);

// A frame animation of the pictures name(1) .. name(count), each loaded from its own
// file, `delay` seconds per frame; the first frame comes back at the end when isROF
// is set. Repeated forever when isRF is set. A new animation every call.
engine::Ptr<engine::Action> GameBlockAnimate(std::string_view name, int count, engine::Seconds delay,
                                             bool isRF, bool isROF);

// A frame animation of the animation cached under `name`. The delay and the restore
// flag are set on the cached animation itself, so they hold for every later user of
// that name. Repeated forever when isRF is set.
engine::Ptr<engine::Action> GameAnimate(std::string_view name, bool isROF, bool isRF,
                                        engine::Seconds delay);

}  // namespace GameAU
