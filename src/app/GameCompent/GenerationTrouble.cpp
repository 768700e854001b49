#include "GameCompent/GenerationTrouble.h"

#include <memory>

engine::Ptr<GenerationTrouble> GenerationTrouble::create() { return std::make_shared<GenerationTrouble>(); }
