#pragma once
// How replaceScene switches scenes. Only the fade exists: the incoming scene enters and
// runs at once; the outgoing one keeps running under a rising veil of the colour for
// the first half, the incoming one shows under a falling veil for the second half, and
// the outgoing scene exits at the end. Input is off meanwhile.
#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

struct Transition {
  enum class Kind { None, Fade };
  Kind kind = Kind::None;
  Nanos durationNs = 0;
  Color3B color{0, 0, 0};

  static Transition none() { return {}; }
  static Transition fade(Seconds d, Color3B c = Color3B{0, 0, 0}) {
    Transition t;
    t.kind = Kind::Fade;
    t.durationNs = toNanos(d);
    t.color = c;
    return t;
  }
  Seconds duration() const { return toSeconds(durationNs); }
};

}  // namespace engine
