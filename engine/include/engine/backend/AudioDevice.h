#pragma once
// What the audio façade needs from a sound back end. The façade keeps every piece of
// state the game can observe (track, paused, volume); a device only makes the noise,
// so a device that cannot play (headless, no sound card) changes nothing the game sees.
#include <string_view>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // `found` says whether the file was found through the search folders; a device
  // plays silence for missing music and may play a stand-in sound for a missing effect.
  virtual void playMusic(std::string_view file, bool loop, bool found, float volume) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual void playEffect(int id, std::string_view file, bool found) = 0;
  virtual void stopAllEffects() = 0;
  virtual void preloadEffect(std::string_view file, bool found) = 0;
};

// Plays nothing. The façade's AudioLog still records every call.
class NullAudioDevice : public AudioDevice {
 public:
  void playMusic(std::string_view, bool, bool, float) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  void playEffect(int, std::string_view, bool) override {}
  void stopAllEffects() override {}
  void preloadEffect(std::string_view, bool) override {}
};

}  // namespace engine
