// A thread of the game's own that calls into SDL. SDL keeps an error text per thread and gives
// it back only for threads it started itself, so each of ours gives it back as it ends.
#pragma once

#include <SDL.h>

#include <thread>
#include <utility>

namespace engine::sdl {

template <class Work>
std::thread StartSdlWorker(Work work) {
  return std::thread([work = std::move(work)]() mutable {
    work();
    SDL_TLSCleanup();
  });
}

}  // namespace engine::sdl
