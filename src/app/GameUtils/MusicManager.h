#pragma once
// Sound effects and the start screen's music, both under the player's sound switch,
// the stored "musicState" (default on). The switch is read from the store at every
// call, so a change made by a sound button holds from the next sound on.
#include <string_view>

// The sound effects the game plays by name; each value is its file name.
namespace EnumMusicType {
inline constexpr const char* block_move_sound = "block_move_sound.mp3";
inline constexpr const char* button_sound = "button_sound.mp3";
inline constexpr const char* drop_medium = "drop_medium.mp3";
inline constexpr const char* drop_heavy = "drop_heavy.mp3";
inline constexpr const char* drop_water = "drop_water.mp3";
inline constexpr const char* haidan_sound = "haidan_sound.mp3";
inline constexpr const char* yabao_tanghuang_sound = "yabao_tanghuang_sound.mp3";
inline constexpr const char* tengman_boom_sound = "tengman_boom_sound.mp3";
inline constexpr const char* apple_drop_sound = "apple_drop_sound.mp3";
inline constexpr const char* apple_yabao_sound = "apple_yabao_sound.mp3";
inline constexpr const char* dianliu_sound = "dianliu_sound.mp3";
inline constexpr const char* qiqiu_boom_sound = "qiqiu_boom_sound.mp3";
inline constexpr const char* bird_hit_sound = "bird_hit_sound.mp3";
inline constexpr const char* qipao_boom_sound = "qipao_boom_sound.mp3";
inline constexpr const char* frog_sound = "frog_sound.mp3";
inline constexpr const char* stree_light_sound = "stree_light_sound.mp3";
inline constexpr const char* earthquake_sound = "earthquake_sound.mp3";
inline constexpr const char* earthquake_sound_28 = "earthquake_sound_28.mp3";
inline constexpr const char* growtree_28 = "growtree_28.mp3";
inline constexpr const char* grow_tree_sound = "grow_tree_sound.mp3";
inline constexpr const char* rain_sound = "rain_sound.mp3";
inline constexpr const char* ship_sound = "ship_sound.mp3";
inline constexpr const char* stone_move_sound = "stone_move_sound.mp3";
inline constexpr const char* umbellule_click = "umbellule_click.mp3";
inline constexpr const char* book_set_sound = "book_set_sound.mp3";
inline constexpr const char* gril_change = "gril_change.mp3";
inline constexpr const char* big_sprite_split_1 = "big_sprite_split_1.mp3";
inline constexpr const char* passGround_sound = "passGround_sound.mp3";
inline constexpr const char* xisai_sound = "xisai_sound.mp3";
}  // namespace EnumMusicType

namespace MusicManager {

// Plays the file once as an effect; with the switch off the effect is dropped. Any
// file name is accepted, not only the named effects.
void playSound(std::string_view file);

// Starts the file as the one music track, replacing the one playing. With the switch
// off the track is started and paused at once, so turning the switch on later only
// has to resume it. Gives the audio platform's track id.
int playBGMusic(std::string_view file, bool isLoop);

}  // namespace MusicManager
