#include "backends/sdl/audio_mixer_library.h"

#include <SDL.h>

namespace engine::sdl {

namespace {

template <class Function>
bool Find(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
  return out != nullptr;
}

}  // namespace

bool AudioMixerLibrary::Load() {
  if (handle) return true;
  handle = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
  if (!handle) return false;
  const bool found =
      Find(handle, "Mix_Init", Init) && Find(handle, "Mix_Quit", Quit) &&
      Find(handle, "Mix_OpenAudio", OpenAudio) && Find(handle, "Mix_CloseAudio", CloseAudio) &&
      Find(handle, "Mix_AllocateChannels", AllocateChannels) &&
      Find(handle, "Mix_Volume", Volume) &&
      Find(handle, "Mix_PlayChannelTimed", PlayChannelTimed) &&
      Find(handle, "Mix_HaltChannel", HaltChannel) && Find(handle, "Mix_Playing", Playing) &&
      Find(handle, "Mix_Pause", Pause) && Find(handle, "Mix_Resume", Resume) &&
      Find(handle, "Mix_LoadWAV_RW", LoadWAV_RW) && Find(handle, "Mix_FreeChunk", FreeChunk) &&
      Find(handle, "Mix_LoadMUS_RW", LoadMUS_RW) && Find(handle, "Mix_FreeMusic", FreeMusic) &&
      Find(handle, "Mix_PlayMusic", PlayMusic) && Find(handle, "Mix_HaltMusic", HaltMusic) &&
      Find(handle, "Mix_VolumeMusic", VolumeMusic) &&
      Find(handle, "Mix_PlayingMusic", PlayingMusic) &&
      Find(handle, "Mix_PauseMusic", PauseMusic) && Find(handle, "Mix_ResumeMusic", ResumeMusic);
  if (found) return true;
  SDL_UnloadObject(handle);
  handle = nullptr;
  return false;
}

}  // namespace engine::sdl
