// ALSA writes lines of its own to stderr while SDL looks for a sound card on a machine that has
// none (eight of them before SDL gives up on it); the game says so itself, in one line.
#pragma once

namespace engine::sdl {

// Drops ALSA's own error lines for the rest of the run; does nothing where there is no ALSA.
void SilenceAlsaErrors();

}  // namespace engine::sdl
