// How the desktop backend opens: a window or an offscreen frame, its size, and where the art
// and sounds are.
#pragma once

#include <string>

namespace engine::sdl {

struct BackendOptions {
  // No window on screen and no sound card: an offscreen frame drawn by the software renderer.
  bool headless = false;
  // The window's size in points; HiDPI screens give it more pixels.
  int width = 390;
  int height = 844;
  // The game's data folder: art/sprites.json, the pictures under art/ and the sounds.
  std::string dataFolder = "data";
  std::string title = "Rabbit Road";
  // Waits for the display between frames; off when headless.
  bool vsync = true;
};

}  // namespace engine::sdl
