#pragma once
// SDL_image and SDL_mixer, opened the first time a picture file, a snapshot, an icon or a
// sound needs them. Linked at start-up they made the dynamic loader map and resolve their
// whole dependency trees (every image and audio codec) before the first frame, though a
// game drawn from placeholders may never use either.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

namespace engine::sdl::detail {

struct ImageLibrary {
  decltype(&IMG_Load) Load;
  decltype(&IMG_SavePNG) SavePNG;
  decltype(&IMG_Quit) Quit;
};

struct MixerLibrary {
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_QuerySpec) QuerySpec;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_LoadMUS) LoadMUS;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_PauseMusic) PauseMusic;
  decltype(&Mix_ResumeMusic) ResumeMusic;
  decltype(&Mix_VolumeMusic) VolumeMusic;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
};

// The library, opened (and SDL_image initialised for PNG and JPEG) on the first call;
// nullptr when it cannot be, with the reason printed once.
const ImageLibrary* imageLibrary();
const MixerLibrary* mixerLibrary();
// Ends SDL_image's codecs when it was opened.
void quitImageLibrary();

}  // namespace engine::sdl::detail
