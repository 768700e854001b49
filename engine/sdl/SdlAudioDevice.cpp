/*
 * Hands the engine's sound requests to the mixer, turning the found flag into an optional path:
 * nullopt means silence for music and a generated blip for an effect.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include "engine/res/FileUtils.h"

namespace engine::sdl {
namespace {
std::optional<std::filesystem::path> resolve(std::string_view file, bool found) {
  if (!found) return std::nullopt;
  return FileUtils::get().fullPathFor(file);
}
}  // namespace

SdlAudioDevice::SdlAudioDevice(bool mute) : mixer_(mute) {}

void SdlAudioDevice::playMusic(std::string_view file, bool loop, bool found, float volume) {
  // The volume goes first, because playMusic applies the stored value again when the track starts.
  mixer_.setMusicVolume(volume);
  mixer_.playMusic(file, resolve(file, found), loop);
}

void SdlAudioDevice::playEffect(int /*id*/, std::string_view file, bool found) {
  mixer_.playEffect(file, resolve(file, found));
}

void SdlAudioDevice::preloadEffect(std::string_view file, bool found) {
  mixer_.preloadEffect(file, resolve(file, found));
}

}  // namespace engine::sdl
