/*
 * Keeps one listener for the whole program, replaced at each set call; fieldInPlay gives it out
 * only while the registry has a playerBlock.
 */
#include "GameUtils/FieldListener.h"

#include <utility>

#include "GameUtils/GameGlobals.h"

namespace {
std::shared_ptr<FieldListener>& installed() {
  static std::shared_ptr<FieldListener> listener;
  return listener;
}
}  // namespace

void setFieldListener(std::shared_ptr<FieldListener> listener) { installed() = std::move(listener); }

FieldListener* fieldListener() { return installed().get(); }

FieldListener* fieldInPlay() { return registry().playerBlock ? fieldListener() : nullptr; }
