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
  // Device pixels per point of a headless frame, which has no screen to ask: 3 draws a
  // 390×844-point phone at its 1170×2532 pixels. A window takes its screen's own density.
  float pixelScale = 1;
  // The game's data folder: the pictures under art/ and the sounds.
  std::string dataFolder = "data";
  // Where rasterized art and the first frame's labels are kept between runs, so the next start
  // reads them back instead of drawing them again; empty keeps none.
  std::string pictureCacheFolder;
  // The window's title bar; the app names it.
  std::string title;
  // Waits for the display between frames; off when headless.
  bool vsync = true;
};

}  // namespace engine::sdl
