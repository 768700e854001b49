#include "GameCompent/GetBlockByNote.h"

#include <memory>

engine::Ptr<GetBlockByNote> GetBlockByNote::create() { return std::make_shared<GetBlockByNote>(); }
