#pragma once
// A sized container widget (a list view's row). Not touch-enabled unless asked.
#include "engine/ui/Widget.h"

namespace engine::ui {

class UiLayout : public Widget {
 public:
  static Ptr<UiLayout> create();
  static Ptr<UiLayout> create(Size size);
};

}  // namespace engine::ui
