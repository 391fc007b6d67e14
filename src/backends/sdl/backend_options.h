// How the desktop backend opens: a window or an offscreen frame, its size, and where the art
// and sounds are.
#pragma once

#include <string>

namespace engine::sdl {

struct BackendOptions {
  // No window on screen and no sound card: an offscreen frame drawn by the software renderer,
  // and fixed 1/60 s frames.
  bool headless = false;
  // The window's size in points; HiDPI screens give it more pixels. The app asks for its phone.
  int width = 0;
  int height = 0;
  // The game's data folder: the pictures under art/ and the sounds.
  std::string dataFolder = "data";
  // Where rasterized art is kept between runs, so the next start reads it back instead of
  // drawing it again; empty keeps none.
  std::string pictureCacheFolder;
  // The window's title bar; the app names it.
  std::string title;
  // Waits for the display between frames; off when headless.
  bool vsync = true;
};

}  // namespace engine::sdl
