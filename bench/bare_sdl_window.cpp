// The floor under the game's start-up: plain SDL2 opening a window and a renderer the way the
// backend does, presenting one cleared frame and quitting.
//
//   bare_sdl_window [--headless] [--size WxH] [--picture FILE.png]
//
// --headless draws offscreen with the software renderer, as the game's --headless does.
// --size makes the window W×H pixels (default 390x844), as the game's frame at its scale.
// --picture presents FILE (the game's first frame, saved as a PNG) instead of the cleared frame,
// at the picture's size: the least a program can do to show that first picture from a PNG.
// Prints the time from the start of main to the first presented frame.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  bool headless = false;
  const char* picture = nullptr;
  int width = 390;
  int height = 844;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc) {
      picture = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: bare_sdl_window [--headless] [--size WxH] [--picture FILE.png]\n");
      return 2;
    }
  }

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* image = picture ? IMG_Load(picture) : nullptr;
  if (picture && !image) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow(
      "bare_sdl_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, image ? image->w : width,
      image ? image->h : height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = nullptr;
  if (window && !headless) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  SDL_SetRenderDrawColor(renderer, 51, 153, 204, 255);
  SDL_RenderClear(renderer);
  if (image) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
  } else {
    SDL_RenderPresent(renderer);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  std::printf("bare_sdl_window: %s renderer on %s, first frame after %.1f ms\n", info.name,
              SDL_GetCurrentVideoDriver(), ms);

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
