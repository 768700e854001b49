#pragma once
// The stand-in for a missing sound effect: a short quiet tone whose pitch is hashed
// from the effect's name, so different missing effects stay distinguishable by ear.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::sdl {

constexpr double kBlipSeconds = 0.12;
constexpr int kBlipMinHz = 300;
constexpr int kBlipMaxHz = 1000;

// In [kBlipMinHz, kBlipMaxHz], stable for a name.
int blipFrequency(std::string_view name);

// A complete RIFF/WAVE file (16-bit mono PCM) holding the blip for `name`.
std::vector<uint8_t> makeBlipWav(std::string_view name, int sampleRate = 22050);

}  // namespace engine::sdl
