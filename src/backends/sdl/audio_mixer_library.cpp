/*
 * Binds the SDL_mixer functions by name at run time, so callers reach them through this struct's
 * pointers.
 */
#include "backends/sdl/audio_mixer_library.h"

#include "backends/sdl/library_loader.h"

namespace engine::sdl {

bool AudioMixerLibrary::Load() {
  // Only success is remembered: after a failed load, another call tries again.
  if (loaded_) return true;
  LibraryLoader library("libSDL2_mixer-2.0.so.0");
  library.Find("Mix_Init", Init)
      .Find("Mix_Quit", Quit)
      .Find("Mix_OpenAudio", OpenAudio)
      .Find("Mix_CloseAudio", CloseAudio)
      .Find("Mix_QuerySpec", QuerySpec)
      .Find("Mix_SetPostMix", SetPostMix)
      .Find("Mix_LoadWAV_RW", LoadWAV_RW)
      .Find("Mix_FreeChunk", FreeChunk)
      .Find("Mix_LoadMUS_RW", LoadMUS_RW)
      .Find("Mix_FreeMusic", FreeMusic)
      .Find("Mix_PlayMusic", PlayMusic)
      .Find("Mix_HaltMusic", HaltMusic)
      .Find("Mix_PlayingMusic", PlayingMusic)
      .Find("Mix_PauseMusic", PauseMusic)
      .Find("Mix_ResumeMusic", ResumeMusic);
  // The lookups report nothing one by one; this single result decides whether the pointers may be
  // used.
  loaded_ = library.Finish();
  return loaded_;
}

}  // namespace engine::sdl
