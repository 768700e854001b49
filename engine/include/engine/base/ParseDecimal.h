#pragma once
// Strict decimal parse for command-line and script values: the whole text must be digits
// (no sign, no spaces, no trailing characters) and fit in 64 bits. The caller words its own
// error, so this only says yes or no.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace engine {

inline bool parseDecimalU64(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace engine
