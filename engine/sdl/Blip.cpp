/*
 * Turns a name into a short, quiet sine tone held in memory as a complete WAV file. The name is
 * hashed to a pitch, so equal names give equal tones. The small put helpers append the header and
 * the samples to one growing byte vector, so their call order is the file layout.
 */
#include "engine/sdl/Blip.h"

#include "engine/base/Hash.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {


// Low byte first whatever the host's byte order, as WAV requires: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xff));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

}  // namespace

int blipFrequency(std::string_view name) {
  // The + 1 makes kBlipMaxHz itself reachable.
  return kBlipMinHz + static_cast<int>(fnv1a(name) % (kBlipMaxHz - kBlipMinHz + 1));
}

std::vector<uint8_t> makeBlipWav(std::string_view name, int sampleRate) {
  if (sampleRate < 8000) sampleRate = 8000;
  const int samples = static_cast<int>(std::lround(kBlipSeconds * sampleRate));
  const double hz = blipFrequency(name);
  // Quiet: about a sixth of full scale. A short ramp at both ends avoids clicks.
  const double amplitude = 0.16 * 32767.0;
  const int ramp = sampleRate / 200;  // 5 ms
  const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;

  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<uint32_t>(sampleRate));
  put32(b, static_cast<uint32_t>(sampleRate) * 2);
  put16(b, 2);
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  const double twoPi = 6.283185307179586;
  for (int i = 0; i < samples; ++i) {
    double env = 1.0;
    if (i < ramp) env = static_cast<double>(i) / ramp;
    // The smaller ramp wins should the two overlap, and the last sample is exactly zero.
    if (samples - 1 - i < ramp) env = std::min(env, static_cast<double>(samples - 1 - i) / ramp);
    double s = amplitude * env * std::sin(twoPi * hz * i / sampleRate);
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s))));
  }
  return b;
}

}  // namespace engine::sdl
