#pragma once
// The readable name of a type as the compiler knows it ("engine::Sprite"), for tools
// that list objects by their class.
#include <string>
#include <typeinfo>

namespace engine {

std::string demangledTypeName(const std::type_info& type);

}  // namespace engine
