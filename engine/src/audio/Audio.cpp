/*
 * Front end for music and sound effects: each playback call is written to a log and then passed to
 * the current device. The track, loop, pause and volume state is kept here, so it does not depend
 * on what the device can report. Missing files are logged and still forwarded with a flag, leaving
 * the device to decide what to do. With no real device set, a null device takes the calls and the
 * log still fills.
 */
#include "engine/audio/Audio.h"

#include "engine/Context.h"

#include <cmath>

#include "engine/base/Log.h"
#include "host/EngineHooks.h"

namespace engine {

namespace {
// An empty name counts as not found but gives no warning; a missing file warns once per name.
bool found(std::string_view file) {
  if (file.empty()) return false;
  bool ok = hooks::resourceExists(file);
  if (!ok) Log::once("audio-missing:" + std::string(file), "missing sound " + std::string(file));
  return ok;
}
}  // namespace

const char* audioCallName(AudioCall c) {
  switch (c) {
    case AudioCall::PlayMusic: return "playMusic";
    case AudioCall::PauseMusic: return "pauseMusic";
    case AudioCall::ResumeMusic: return "resumeMusic";
    case AudioCall::StopMusic: return "stopMusic";
    case AudioCall::SetMusicVolume: return "setMusicVolume";
    case AudioCall::PlayEffect: return "playEffect";
    case AudioCall::StopAllEffects: return "stopAllEffects";
    case AudioCall::PreloadEffect: return "preloadEffect";
  }
  return "?";
}

size_t AudioLog::count(AudioCall c) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.call == c;
  return n;
}

size_t AudioLog::count(AudioCall c, std::string_view file) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.call == c && e.file == file;
  return n;
}

// Searches from the newest entry back and gives null if the call was not logged. The pointer
// refers to the log's own entry.
const AudioLogEntry* AudioLog::last(AudioCall c) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->call == c) return &*it;
  return nullptr;
}

Audio& Audio::get() { return Context::current("Audio").audio(); }

Audio::Audio() : device_(std::make_unique<NullAudioDevice>()) {}
Audio::~Audio() = default;

// Passing null puts the null device back, so device_ can be used without a check. The new device
// is told the current volume at once.
void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
  device_->setMusicVolume(volume_);
}

// Stamps the entry with the volume held now, so callers must update volume_ first if the entry is
// to show the new value.
void Audio::record(AudioCall c, std::string_view file, bool loop, bool fnd) {
  AudioLogEntry e;
  e.frame = hooks::currentFrame();
  e.time = hooks::currentTime();
  e.call = c;
  e.file = std::string(file);
  e.loop = loop;
  e.volume = volume_;
  e.found = fnd;
  log_.record(std::move(e));
}

int Audio::playMusic(std::string_view file, bool loop) {
  bool f = found(file);
  track_ = std::string(file);
  hasTrack_ = true;
  paused_ = false;
  loop_ = loop;
  record(AudioCall::PlayMusic, file, loop, f);
  device_->playMusic(file, loop, f, volume_);
  return nextMusicId_++;
}

// Without a track the pause flag stays unset, yet the call is still logged and forwarded.
void Audio::pauseMusic() {
  if (hasTrack_) paused_ = true;
  record(AudioCall::PauseMusic, track_, loop_);
  device_->pauseMusic();
}

void Audio::resumeMusic() {
  if (hasTrack_) paused_ = false;
  record(AudioCall::ResumeMusic, track_, loop_);
  device_->resumeMusic();
}

void Audio::stopMusic() {
  // Recorded before the state is cleared, so the entry still names the track that was stopped.
  record(AudioCall::StopMusic, track_, loop_);
  hasTrack_ = false;
  paused_ = false;
  track_.clear();
  device_->stopMusic();
}

void Audio::setMusicVolume(float v) {
  // NaN fails both comparisons below and would pass through the clamp. Otherwise -0.5 becomes 0
  // and 1.7 becomes 1.
  if (std::isnan(v)) v = 0;
  volume_ = v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
  record(AudioCall::SetMusicVolume, track_, loop_);
  device_->setMusicVolume(volume_);
}

int Audio::playEffect(std::string_view file) {
  bool f = found(file);
  // Effects and music count their ids separately, so the two can share a number.
  int id = nextEffectId_++;
  record(AudioCall::PlayEffect, file, false, f);
  device_->playEffect(id, file, f);
  return id;
}

void Audio::stopAllEffects() {
  record(AudioCall::StopAllEffects);
  device_->stopAllEffects();
}

void Audio::preloadEffect(std::string_view file) {
  bool f = found(file);
  record(AudioCall::PreloadEffect, file, false, f);
  device_->preloadEffect(file, f);
}

}  // namespace engine
