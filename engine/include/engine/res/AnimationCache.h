#pragma once
// Named animations. getAnimation returns THE cached object: changes made to it (delay,
// restore flag) stay in the cache for every later user.
#include <map>
#include <string>
#include <string_view>

#include "engine/res/Animation.h"

namespace engine {

class AnimationCache {
 public:
  // The current context's one (see engine/Context.h).
  static AnimationCache& get();

  void addAnimation(Ptr<Animation> animation, std::string name);
  // Never null: a missing name gives (and caches) an animation of one placeholder frame
  // named after it, logged once.
  Ptr<Animation> getAnimation(std::string_view name);
  bool hasAnimation(std::string_view name) const;
  void removeAnimation(std::string_view name);
  void removeAll() { animations_.clear(); }

 private:
  std::map<std::string, Ptr<Animation>, std::less<>> animations_;
};

}  // namespace engine
