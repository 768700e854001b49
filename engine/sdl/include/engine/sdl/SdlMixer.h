#pragma once
// Sound through SDL2_mixer: one music channel and fire-and-forget effect channels.
// A missing effect plays a quiet synthetic blip; missing music is silent. Without a
// sound device (or with --mute) every call is a silent no-op.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {
namespace detail {
struct MixerLibrary;
}

// Whether an ALSA device folder (/dev/snd) holds a playback device.
bool hasAlsaPlaybackDevice(const std::filesystem::path& folder);

class SdlMixer {
 public:
  // The audio subsystem and a mixer device are opened at the first sound (or the first
  // hasDevice), unless muted. A failure prints one console line and leaves the mixer
  // silent.
  explicit SdlMixer(bool mute);
  ~SdlMixer();
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool hasDevice();

  // `file` is the resolved path, or nullopt when the name was not found.
  void playMusic(std::string_view name, const std::optional<std::filesystem::path>& file,
                 bool loop);
  void pauseMusic();
  void resumeMusic();
  void stopMusic();
  void setMusicVolume(float v);  // [0, 1]
  void playEffect(std::string_view name, const std::optional<std::filesystem::path>& file);
  void preloadEffect(std::string_view name, const std::optional<std::filesystem::path>& file);
  void stopAllEffects();

 private:
  Mix_Chunk* chunkFor(std::string_view name, const std::optional<std::filesystem::path>& file);

  bool ensureOpen();

  bool mute_ = false;
  bool tried_ = false;
  bool open_ = false;
  const detail::MixerLibrary* mix_ = nullptr;
  bool ownsAudioSubsystem_ = false;
  int frequency_ = 22050;
  Mix_Music* music_ = nullptr;
  float musicVolume_ = 1.0f;
  // Keyed by the effect's name; a null entry remembers a file that failed to decode
  // (its blip is cached under the same key instead).
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
};

}  // namespace engine::sdl
