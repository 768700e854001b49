/*
 * Turns a type_info into a readable C++ name with the ABI demangler, or returns the raw name if
 * demangling fails.
 */
#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangledTypeName(const std::type_info& type) {
  const char* raw = type.name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  return status == 0 && dem ? std::string(dem.get()) : std::string(raw);
}

}  // namespace engine
