#include "GameCompent/BLinkLock.h"

#include <memory>

engine::Ptr<BLinkLock> BLinkLock::create() { return std::make_shared<BLinkLock>(); }
