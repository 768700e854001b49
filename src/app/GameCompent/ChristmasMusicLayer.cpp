#include "GameCompent/ChristmasMusicLayer.h"

#include <memory>

engine::Ptr<ChristmasMusicLayer> ChristmasMusicLayer::create() {
  return std::make_shared<ChristmasMusicLayer>();
}
