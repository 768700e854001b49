/*
 * Puts two audio calls behind one stored switch: with it off, an effect is skipped, while music is
 * still started.
 */
#include "GameUtils/MusicManager.h"

#include <engine/audio/Audio.h>
#include <engine/store/KeyValueStore.h>

namespace MusicManager {

namespace {
bool soundOn() { return engine::KeyValueStore::get().getBool("musicState", true); }
}  // namespace

void playSound(std::string_view file) {
  if (!soundOn()) return;
  engine::Audio::get().playEffect(file);
}

int playBGMusic(std::string_view file, bool isLoop) {
  const bool on = soundOn();
  auto& audio = engine::Audio::get();
  const int id = audio.playMusic(file, isLoop);
  // Comes after playMusic because pauseMusic takes no id: the new track must already be in place.
  if (!on) audio.pauseMusic();
  return id;
}

}  // namespace MusicManager
