/*
 * Reads a render target back into a surface, encodes it as a PNG into a string and passes that to
 * WriteFileDurably. Encoding needs a good read and writing a good encode, so the tests at the end
 * log the first step that failed.
 */
#include "backends/sdl/screenshot.h"

#include "backends/sdl/image_library.h"
#include "platform/log/log.h"
#include "platform/storage/durable_file.h"

namespace engine::sdl {
namespace {

// A write-only stream into a string, so the PNG is whole in memory before any of it reaches
// the disk: SDL_image does not report a write that failed half-way.
SDL_RWops* OpenStringStream(std::string& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  // The stream only borrows the string, which must outlive it.
  stream->hidden.unknown.data1 = &bytes;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  // The position never moves: a seek just reports the size, which is where the next write is
  // appended.
  stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 { return SDL_RWsize(self); };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects, not bytes: size 4 and count 10 append 40 bytes and return
    // 10.
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

bool SaveFramePng(SDL_Renderer* renderer, SDL_Texture* frame, int width, int height,
                  const std::string& path) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("Screenshot: no memory for the picture: ") + SDL_GetError());
    return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, frame);
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         surface->pixels, surface->pitch) == 0;
  // Restored even after a failed read, so later drawing goes where it went before.
  SDL_SetRenderTarget(renderer, previous);
  std::string png;
  const ImageLibrary* images = ImageLibrary::Get();
  SDL_RWops* stream = read && images ? OpenStringStream(png) : nullptr;
  // The final 1 has SDL_image close the stream, which frees it through the close function above;
  // the string keeps the bytes.
  const bool encoded = stream && images->SavePNG_RW(surface, stream, 1) == 0;
  SDL_FreeSurface(surface);
  std::string problem;
  if (!read) {
    Log::Error(std::string("Screenshot: cannot read the frame back: ") + SDL_GetError());
  } else if (!encoded) {
    Log::Error(std::string("Screenshot: cannot encode the PNG: ") + SDL_GetError());
  } else if (!WriteFileDurably(path, png, problem)) {
    Log::Error("Screenshot: cannot write " + path + ": " + problem);
  } else {
    return true;
  }
  return false;
}

}  // namespace engine::sdl
