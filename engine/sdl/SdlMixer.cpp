/*
 * Plays one music track and overlapping effects through SDL_mixer. ensureOpen makes a single
 * attempt to open the library and a sound device, and its outcome stands from then on; after a
 * failure the playing methods do nothing. Effects are decoded once and kept by name in chunks_,
 * with a generated blip standing in for a file that is missing or cannot be decoded.
 */
#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/sdl/Blip.h"
#include "SdlLibraries.h"

namespace engine::sdl {

namespace {
// Whether any sound output could exist. Without a card or a sound server, probing
// makes the ALSA library print a screenful of its own errors before failing anyway.
bool soundMayExist() {
  // A driver chosen by the user settles the question, even when no card is present.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && *driver) return true;
  std::error_code ec;
  if (hasAlsaPlaybackDevice("/dev/snd")) return true;
  if (const char* s = std::getenv("PULSE_SERVER"); s && *s) return true;
  // A sound server can play without a local card, so its socket in the runtime folder counts as
  // well.
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
    std::filesystem::path dir(rt);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
        std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  return false;
}
}  // namespace

bool hasAlsaPlaybackDevice(const std::filesystem::path& folder) {
  // Playback nodes are named pcmC<card>D<device>p; a folder holding only the sequencer
  // and timer nodes (no card) still makes ALSA complain at length.
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // For example pcmC0D0p passes, while the capture node pcmC0D0c and the timer node do not. A
    // folder that cannot be read sets ec, and the answer is false.
    if (name.rfind("pcmC", 0) == 0 && name.size() > 4 && name.back() == 'p') return true;
  }
  return false;
}

SdlMixer::SdlMixer(bool mute) : mute_(mute) {}

bool SdlMixer::hasDevice() { return ensureOpen(); }

bool SdlMixer::ensureOpen() {
  // Opened at the first sound rather than at start-up: SDL_mixer and a sound device
  // cost the start of a game that may be muted, or never play anything.
  if (tried_) return open_;
  // Set before the attempt, so that every early return below is remembered as a failure too.
  tried_ = true;
  if (mute_) return false;
  if (!soundMayExist()) {
    std::fprintf(stderr, "no sound device found; playing silently\n");
    return false;
  }
  mix_ = detail::mixerLibrary();
  if (!mix_) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "no sound device (%s); playing silently\n", SDL_GetError());
      return false;
    }
    // Remembered so that only an audio subsystem started here is shut down here; one already
    // running is left to whoever started it.
    ownsAudioSubsystem_ = true;
  }
  mix_->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "no sound device (%s); playing silently\n", SDL_GetError());
    mix_->Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may run at another rate than the 44100 asked for; blips are generated at the rate
  // it really has.
  if (mix_->QuerySpec(&freq, &format, &channels) && freq > 0) frequency_ = freq;
  // Sixteen effects can sound at once; a further one finds no free channel and is not played.
  mix_->AllocateChannels(16);
  open_ = true;
  // Until open_ is set, setMusicVolume only stores its value, so a volume chosen earlier reaches
  // the mixer here.
  setMusicVolume(musicVolume_);
  return true;
}

SdlMixer::~SdlMixer() {
  if (!open_) return;
  // Playback is halted first, then music and chunks are freed, and only then is the device closed.
  mix_->HaltChannel(-1);
  mix_->HaltMusic();
  if (music_) mix_->FreeMusic(music_);
  for (auto& [name, chunk] : chunks_)
    if (chunk) mix_->FreeChunk(chunk);
  mix_->CloseAudio();
  mix_->Quit();
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixer::playMusic(std::string_view name, const std::optional<std::filesystem::path>& file,
                         bool loop) {
  // A missing track does not open the device by itself. With the device already open the call goes
  // on to stop the old track, so the result is silence and not the previous music.
  if (!open_ && !file) return;  // missing music is silent; the caller logs it
  if (!ensureOpen()) return;
  stopMusic();
  if (!file) return;
  music_ = mix_->LoadMUS(file->string().c_str());
  if (!music_) {
    Log::once("music-undecodable:" + std::string(name),
              "cannot play music " + file->string() + ": " + SDL_GetError());
    return;
  }
  mix_->PlayMusic(music_, loop ? -1 : 1);
  setMusicVolume(musicVolume_);
}

void SdlMixer::pauseMusic() {
  if (open_ && music_) mix_->PauseMusic();
}
void SdlMixer::resumeMusic() {
  if (open_ && music_) mix_->ResumeMusic();
}
void SdlMixer::stopMusic() {
  if (!open_) return;
  mix_->HaltMusic();
  if (music_) mix_->FreeMusic(music_);
  music_ = nullptr;
}

void SdlMixer::setMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  // Adding 0.5 rounds to the nearest step: with a maximum of 128, a volume of 0.7 gives 89.6 +
  // 0.5, cut to 90.
  if (open_) mix_->VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME + 0.5f));
}

Mix_Chunk* SdlMixer::chunkFor(std::string_view name,
                              const std::optional<std::filesystem::path>& file) {
  // The name alone is the key, so the first file given for a name stays in use. A null chunk is
  // kept as well, and a sound that could not be made is not tried again.
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (file) {
    chunk = mix_->LoadWAV_RW(SDL_RWFromFile(file->string().c_str(), "rb"), 1);
    if (!chunk)
      Log::once("effect-undecodable:" + std::string(name),
                "cannot play effect " + file->string() + ": " + SDL_GetError());
  }
  if (!chunk) {
    std::vector<uint8_t> wav = makeBlipWav(name, frequency_);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (rw) chunk = mix_->LoadWAV_RW(rw, 1);  // decodes into its own buffer
  }
  chunks_.emplace(std::string(name), chunk);
  return chunk;
}

void SdlMixer::playEffect(std::string_view name,
                          const std::optional<std::filesystem::path>& file) {
  if (!ensureOpen()) return;
  if (Mix_Chunk* c = chunkFor(name, file)) mix_->PlayChannelTimed(-1, c, 0, -1);
}

void SdlMixer::preloadEffect(std::string_view name,
                             const std::optional<std::filesystem::path>& file) {
  // Unlike playEffect, this does not open the device: preloading before the first sound does
  // nothing, and the effect is decoded when it is first played.
  if (open_) chunkFor(name, file);
}

void SdlMixer::stopAllEffects() {
  if (open_) mix_->HaltChannel(-1);
}

}  // namespace engine::sdl
