/*
 * Forwards pause, resume, stop and volume calls unchanged to a mixer held by value, which
 * therefore lives exactly as long as the device.
 */
#pragma once
// The desktop's sound back end for the audio façade: SDL2_mixer behind AudioDevice.
#include <memory>

#include "engine/backend/AudioDevice.h"
#include "engine/sdl/SdlMixer.h"

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(bool mute);
  // Not const because asking can itself open the audio subsystem: unless muted, the mixer puts
  // that off until the first sound or this call.
  bool hasDevice() { return mixer_.hasDevice(); }

  void playMusic(std::string_view file, bool loop, bool found, float volume) override;
  void pauseMusic() override { mixer_.pauseMusic(); }
  void resumeMusic() override { mixer_.resumeMusic(); }
  void stopMusic() override { mixer_.stopMusic(); }
  void setMusicVolume(float volume) override { mixer_.setMusicVolume(volume); }
  void playEffect(int id, std::string_view file, bool found) override;
  void stopAllEffects() override { mixer_.stopAllEffects(); }
  void preloadEffect(std::string_view file, bool found) override;

 private:
  SdlMixer mixer_;
};

}  // namespace engine::sdl
