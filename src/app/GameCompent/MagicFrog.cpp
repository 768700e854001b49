#include "GameCompent/MagicFrog.h"

#include <memory>

engine::Ptr<MagicFrog> MagicFrog::create() { return std::make_shared<MagicFrog>(); }
