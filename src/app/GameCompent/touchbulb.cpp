#include "GameCompent/touchbulb.h"

#include <memory>

engine::Ptr<touchbulb> touchbulb::create() { return std::make_shared<touchbulb>(); }
