#pragma once
// Small text tests the loaders share.
#include <string_view>

namespace engine {

inline bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace engine
