#pragma once
// One music track and fire-and-forget effects. The music volume belongs to the music
// channel, not to a track: it survives track changes, so a screen reached after a
// fade-out plays at the volume last set.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/AudioDevice.h"
#include "engine/base/Time.h"

namespace engine {

enum class AudioCall {
  PlayMusic,
  PauseMusic,
  ResumeMusic,
  StopMusic,
  SetMusicVolume,
  PlayEffect,
  StopAllEffects,
  PreloadEffect
};

const char* audioCallName(AudioCall c);

// One recorded call. `file` and `found` are empty/false for calls without a file;
// `volume` is the music volume after the call.
struct AudioLogEntry {
  uint64_t frame = 0;
  Seconds time = 0;
  AudioCall call = AudioCall::PlayMusic;
  std::string file;
  bool loop = false;
  float volume = 1;
  bool found = false;
};

// Every audio call in order, for tests ("with the switch off nothing is played").
class AudioLog {
 public:
  const std::vector<AudioLogEntry>& entries() const { return entries_; }
  size_t count(AudioCall c) const;
  size_t count(AudioCall c, std::string_view file) const;
  // The latest entry of that kind, or nullptr.
  const AudioLogEntry* last(AudioCall c) const;
  void clear() { entries_.clear(); }
  void record(AudioLogEntry e) { entries_.push_back(std::move(e)); }

 private:
  std::vector<AudioLogEntry> entries_;
};

class Audio {
 public:
  // The current context's one (see engine/Context.h).
  static Audio& get();

  Audio();
  ~Audio();

  // Replaces the one track; returns a track id (ids start at 1, never reused).
  int playMusic(std::string_view file, bool loop);
  void pauseMusic();
  void resumeMusic();
  void stopMusic();
  // Clamped to [0, 1]: 100 and 1.2 both mean full volume; NaN counts as silence.
  void setMusicVolume(float v);
  float getMusicVolume() const { return volume_; }
  // Playing: a track is on and not paused. Paused: a track is on and paused.
  bool isMusicPlaying() const { return hasTrack_ && !paused_; }
  bool isMusicPaused() const { return hasTrack_ && paused_; }
  const std::string& currentMusic() const { return track_; }

  // Once, never looped; returns an effect id (from 1).
  int playEffect(std::string_view file);
  void stopAllEffects();
  void preloadEffect(std::string_view file);

  // The back end (desktop: SDL); null restores the silent device.
  void setDevice(std::unique_ptr<AudioDevice> device);
  const AudioLog& log() const { return log_; }
  AudioLog& log() { return log_; }

 private:
  void record(AudioCall c, std::string_view file = {}, bool loop = false, bool found = false);

  std::unique_ptr<AudioDevice> device_;
  AudioLog log_;
  std::string track_;
  bool hasTrack_ = false;
  bool paused_ = false;
  bool loop_ = false;
  float volume_ = 1;
  int nextMusicId_ = 1;
  int nextEffectId_ = 1;
};

}  // namespace engine
