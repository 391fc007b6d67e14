// The floor under the SDL backend's sprite drawing: plain SDL2 and no engine, drawing the
// game's own pictures the way the backend does (rasterized once at their on-screen size,
// copied unscaled with alpha into a 390×844 software frame).
//
//   bare_sdl_sprites [SPRITES [FRAMES [DATA_FOLDER]]]
//
// Sprite i is the catalog's (i mod count)-th picture in file order, its pivot at pixel
// ((i * 37) mod 390, (i * 53) mod 844) from the top-left, drawn back to front in i order.
// Prints the mean time of one frame: clear, every copy, present.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 844;
// The game's camera shows 7.8 world units above and below its centre.
constexpr float kPixelsPerUnit = kHeight / (2 * 7.8f);

struct Picture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  float pivotX = 0.5f;
  float pivotY = 0.5f;  // from the bottom, as in the catalog
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool ReadPair(const nlohmann::ordered_json& value, float& a, float& b) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    return false;
  }
  a = value[0].get<float>();
  b = value[1].get<float>();
  return true;
}

std::vector<Picture> LoadPictures(SDL_Renderer* renderer, const std::string& artFolder) {
  std::vector<Picture> pictures;
  auto catalog =
      nlohmann::ordered_json::parse(ReadFile(artFolder + "/sprites.json"), nullptr, false);
  if (catalog.is_discarded() || !catalog.is_object() || !catalog.contains("sprites") ||
      !catalog["sprites"].is_object()) {
    std::fprintf(stderr, "bare_sdl_sprites: %s/sprites.json is not a sprite catalog\n",
                 artFolder.c_str());
    return pictures;
  }
  for (const auto& [name, entry] : catalog["sprites"].items()) {
    float width = 0, height = 0;
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() ||
        !entry.contains("size") || !ReadPair(entry["size"], width, height)) {
      continue;
    }
    Picture picture;
    if (entry.contains("pivot")) ReadPair(entry["pivot"], picture.pivotX, picture.pivotY);
    const std::string path = artFolder + "/" + entry["file"].get<std::string>();
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* surface =
        source ? IMG_LoadSizedSVG_RW(source, static_cast<int>(width * kPixelsPerUnit + 0.5f),
                                     static_cast<int>(height * kPixelsPerUnit + 0.5f))
               : nullptr;
    if (source) SDL_RWclose(source);
    if (!surface) {
      std::fprintf(stderr, "bare_sdl_sprites: skipping %s: %s\n", path.c_str(), SDL_GetError());
      continue;
    }
    picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
    picture.width = surface->w;
    picture.height = surface->h;
    SDL_FreeSurface(surface);
    if (!picture.texture) continue;
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    pictures.push_back(picture);
  }
  return pictures;
}

}  // namespace

int main(int argc, char** argv) {
  const int sprites = argc > 1 ? std::atoi(argv[1]) : 500;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string data = argc > 3 ? argv[3] : RR_DATA_DIR;
  if (sprites < 0 || frames <= 0) {
    std::fprintf(stderr, "usage: bare_sdl_sprites [SPRITES [FRAMES [DATA_FOLDER]]]\n");
    return 2;
  }

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl_sprites: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare_sdl_sprites", 0, 0, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare_sdl_sprites: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  std::vector<Picture> pictures = LoadPictures(renderer, data + "/art");
  if (pictures.empty()) {
    std::fprintf(stderr, "bare_sdl_sprites: no pictures to draw\n");
    SDL_Quit();
    return 1;
  }

  const Uint64 start = SDL_GetPerformanceCounter();
  for (int frame = 0; frame < frames; ++frame) {
    SDL_SetRenderDrawColor(renderer, 51, 153, 204, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < sprites; ++i) {
      const Picture& picture = pictures[static_cast<std::size_t>(i) % pictures.size()];
      const int x = (i * 37) % kWidth;
      const int y = (i * 53) % kHeight;
      const SDL_Rect target{x - static_cast<int>(picture.pivotX * picture.width + 0.5f),
                            y - static_cast<int>((1 - picture.pivotY) * picture.height + 0.5f),
                            picture.width, picture.height};
      SDL_RenderCopy(renderer, picture.texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  std::printf("bare_sdl_sprites: %d sprites of %zu pictures, %d frames, %.3f ms per frame\n",
              sprites, pictures.size(), frames, seconds * 1000.0 / frames);

  for (Picture& picture : pictures) SDL_DestroyTexture(picture.texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
