// Recycled memory for routine frames. A hop, a camera glide or a tile's sink each start a
// routine, many times a level; reusing the frames of ended routines keeps steady play off the
// heap. Everything runs on the game's one thread.
#pragma once

#include <cstddef>

namespace engine::routine_frames {

void* Allocate(std::size_t size);
void Release(void* frame, std::size_t size) noexcept;

}  // namespace engine::routine_frames
