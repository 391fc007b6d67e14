// A world drawn by the real SDL backend into an offscreen frame: a camera at the origin showing
// 100 pixels per world unit on the 390×844 portrait frame, pictures written by the test into a
// temporary folder, and the last frame read back through a screenshot with the game's origin
// at the bottom-left.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_catalog.h"
#include "platform/render/sprite_renderer.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace sdl_testing {

// Half of 8.44 units, so the 844-pixel-tall frame shows 100 pixels per unit.
inline constexpr float kHundredPixelsPerUnit = 4.22f;

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A square picture filled with one colour, `#RRGGBB`.
inline std::string SquareSvg(const std::string& fill) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
         "viewBox=\"0 0 100 100\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"" +
         fill + "\"/></svg>";
}

// A frame read back from a PNG; pixels are addressed with y counted up from the bottom row.
class FramePixels {
 public:
  explicit FramePixels(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;
  ~FramePixels() {
    if (surface_) SDL_FreeSurface(surface_);
  }

  bool valid() const { return surface_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  Rgb At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                      static_cast<std::ptrdiff_t>(height() - 1 - y) * surface_->pitch;
    const std::uint8_t* pixel = row + x * 4;
    return {pixel[0], pixel[1], pixel[2]};
  }

  // How many pixels of the frame, or of the rectangle [x0, x1) × [y0, y1), have `color`.
  int Count(Rgb color) const { return CountIn(color, 0, 0, width(), height()); }
  int CountIn(Rgb color, int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += At(x, y) == color ? 1 : 0;
    }
    return count;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

class SdlTestWorld {
 public:
  static constexpr Rgb kBackground{51, 102, 153};

  // Files named relative to the data folder; written before the backend opens, so a test can
  // hand it art/sprites.json, which the world's set-up loads.
  using DataFiles = std::vector<std::pair<std::string, std::string>>;

  // `width`×`height` points, drawn at `scale` device pixels per point.
  explicit SdlTestWorld(const DataFiles& files = {{"art/sprites.json", R"({"sprites": {}})"}},
                        int width = 390, int height = 844, float scale = 1) {
    for (const auto& [file, contents] : files) WriteFile(file, contents);
    engine::sdl::BackendOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.pixelScale = scale;
    options.dataFolder = dir.path();
    initialized = backend.Init(options);
    engine::WorldSetup setup;
    setup.dataFolder = dir.path();
    engine::SetUpWorld(world, backend, setup);
    camera = &world.CreateObject("camera").AddComponent<engine::Camera>();
    camera->orthographicSize = kHundredPixelsPerUnit;
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  }

  // Writes `contents` to `file` in the test's folder and returns its full path.
  std::string WriteFile(const std::string& file, const std::string& contents) {
    const std::string path = dir.path() + "/" + file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // A sprite of a square `fill` picture, `size` world units wide and high, pivot at its centre.
  void AddSquareSprite(const std::string& name, const std::string& fill, float size = 1) {
    engine::SpriteInfo info;
    info.file = WriteFile(name + ".svg", SquareSvg(fill));
    info.size = {size, size};
    world.spriteCatalog().Add(name, info);
  }

  engine::SpriteRenderer& Show(const std::string& sprite, engine::Vec3 position,
                               int sortingOrder = 0) {
    engine::GameObject& object = world.CreateObject(sprite);
    object.transform().SetPosition(position);
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(sprite);
    renderer.sortingOrder = sortingOrder;
    return renderer;
  }

  // Frames as the app runs them: events, step, sound.
  void Step(int frames = 1) {
    for (int i = 0; i < frames && open; ++i) open = engine::RunFrame(world, backend);
  }

  std::string Screenshot() {
    const std::string path = dir.path() + "/frame-" + std::to_string(shots++) + ".png";
    backend.SaveScreenshot(world, path);
    return path;
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::World world;
  engine::sdl::SdlBackend backend;
  engine::Camera* camera = nullptr;
  bool initialized = false;
  bool open = true;

 private:
  int shots = 0;
};

}  // namespace sdl_testing
