#include "GameCompent/TouchApple.h"

#include <memory>

engine::Ptr<TouchApple> TouchApple::create() { return std::make_shared<TouchApple>(); }
