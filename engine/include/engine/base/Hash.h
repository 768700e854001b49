#pragma once
// FNV-1a 64: a small, stable hash for checksums and for deriving colours, tones and
// seeds from names, so the same name gives the same result on every run.
#include <cstdint>
#include <string_view>

namespace engine {

constexpr uint64_t kFnv1aOffset = 14695981039346656037ULL;
constexpr uint64_t kFnv1aPrime = 1099511628211ULL;

// Continues a hash over more bytes: pass the previous result as seed.
constexpr uint64_t fnv1a(std::string_view s, uint64_t seed = kFnv1aOffset) {
  uint64_t h = seed;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnv1aPrime;
  }
  return h;
}

}  // namespace engine
