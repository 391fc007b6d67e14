/*
 * Defines SDL's texture, draw and present functions again under their own names, so that the
 * program's calls land here, are noted while a recording runs, and then go on to the real SDL.
 * Enable must come before the textures are made, since their pixels are copied at creation.
 * Between Begin and End, draws into the window gather in a frame, which Present closes and appends
 * to the replay. The hooks and the control functions share one State.
 */
#include "sdl_call_recorder.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sdl_call_recorder {
namespace {

using draw_replay::Call;
using draw_replay::Op;
using draw_replay::Picture;

struct State {
  // Guards only the copying of new textures' pixels; drawing is noted by `recording` alone.
  bool enabled = false;
  bool recording = false;
  // Pixel copies in the texture's own format, from the moment the texture is made.
  std::unordered_map<SDL_Texture*, SDL_Surface*> kept;
  // The recording's picture of each texture drawn so far.
  std::unordered_map<SDL_Texture*, int> pictureOf;
  draw_replay::Replay replay;
  // Calls since Begin or the last present; SDL_RenderPresent moves them into `replay`.
  std::vector<Op> frame;
};

// Built on the first call, so a hook finds it ready however early it runs.
State& Recorder() {
  static State state;
  return state;
}

// SDL's own function behind the one this file defines.
template <class Function>
Function Real(const char* name) {
  // RTLD_NEXT searches the libraries after this one in load order; a plain lookup could find the
  // hook itself and recurse.
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) {
    std::fprintf(stderr, "sdl_call_recorder: SDL has no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}
// The static makes the lookup happen once per hook, and decltype takes the signature from SDL's
// own declaration.
#define RR_REAL(name) static const auto real = Real<decltype(&name)>(#name)

// The game draws its frames straight into the window; a screenshot's texture is no frame.
bool IntoWindow(SDL_Renderer* renderer) {
  return Recorder().recording && SDL_GetRenderTarget(renderer) == nullptr;
}

// Without clipping the op keeps `clipped` false, which is distinct from an empty clip rectangle.
void NoteClip(SDL_Renderer* renderer, Op& op) {
  if (!SDL_RenderIsClipEnabled(renderer)) return;
  op.clipped = true;
  SDL_RenderGetClipRect(renderer, &op.clip);
}

// Blend and scale mode are those set at the texture's first recorded draw, and later draws reuse
// them.
Picture CopyPixels(SDL_Texture* texture) {
  Picture picture;
  SDL_QueryTexture(texture, &picture.format, nullptr, &picture.width, &picture.height);
  SDL_GetTextureBlendMode(texture, &picture.blend);
  SDL_GetTextureScaleMode(texture, &picture.scale);
  const std::size_t row =
      static_cast<std::size_t>(picture.width) * SDL_BYTESPERPIXEL(picture.format);
  picture.pixels.assign(row * static_cast<std::size_t>(picture.height), 0);
  auto kept = Recorder().kept.find(texture);
  if (kept == Recorder().kept.end()) {
    std::fprintf(stderr, "sdl_call_recorder: a texture made before Enable is replayed blank\n");
    return picture;
  }
  SDL_Surface* surface = kept->second;
  SDL_LockSurface(surface);
  // Row by row, because a surface may pad its rows: 3 pixels of 3 bytes with a pitch of 12 are
  // read at 0, 12, 24 and written at 0, 9, 18.
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(picture.pixels.data() + row * static_cast<std::size_t>(y),
                static_cast<const Uint8*>(surface->pixels) + surface->pitch * y, row);
  }
  SDL_UnlockSurface(surface);
  return picture;
}

int PictureOf(SDL_Texture* texture) {
  State& state = Recorder();
  auto found = state.pictureOf.find(texture);
  if (found != state.pictureOf.end()) return found->second;
  // The size before the push is the new index: the third distinct texture gets 2, and drawing it
  // again returns 2 without another copy.
  const int index = static_cast<int>(state.replay.pictures.size());
  state.replay.pictures.push_back(CopyPixels(texture));
  state.pictureOf.emplace(texture, index);
  return index;
}

Op CopyOp(Call call, SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source) {
  Op op;
  op.call = call;
  op.picture = PictureOf(texture);
  // The mods belong to the texture and may change between draws, so they are read for each op
  // rather than kept in the picture.
  SDL_GetTextureColorMod(texture, &op.color.r, &op.color.g, &op.color.b);
  SDL_GetTextureAlphaMod(texture, &op.color.a);
  NoteClip(renderer, op);
  if (source) {
    op.hasSource = true;
    op.source = *source;
  }
  return op;
}

void Note(const Op& op) {
  Recorder().frame.push_back(op);
}

}  // namespace

void Enable() {
  Recorder().enabled = true;
}

bool enabled() {
  return Recorder().enabled;
}

// Drops what an earlier recording left but leaves `kept` alone, as textures made before Begin may
// still be drawn.
void Begin() {
  State& state = Recorder();
  state.recording = true;
  state.replay = {};
  state.pictureOf.clear();
  state.frame.clear();
}

draw_replay::Replay End() {
  State& state = Recorder();
  state.recording = false;
  state.frame.clear();  // calls after the last present belong to no frame
  state.pictureOf.clear();
  // Hands the replay to the caller by move and leaves an empty one behind.
  return std::exchange(state.replay, {});
}

}  // namespace sdl_call_recorder

using sdl_call_recorder::Call;
using sdl_call_recorder::CopyOp;
using sdl_call_recorder::IntoWindow;
using sdl_call_recorder::Note;
using sdl_call_recorder::Real;
using sdl_call_recorder::Recorder;

extern "C" {

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  RR_REAL(SDL_CreateTextureFromSurface);
  SDL_Texture* texture = real(renderer, surface);
  if (texture && Recorder().enabled) {
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    // The texture's format may differ from the surface's, and the replay stores pixels in the
    // former. If the conversion fails, the caller still gets its texture.
    if (SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, format, 0)) {
      SDL_Surface*& kept = Recorder().kept[texture];
      // The slot is null for a new address; a copy still held under a reused one is freed first.
      if (kept) SDL_FreeSurface(kept);
      kept = copy;
    }
  }
  return texture;
}

void SDL_DestroyTexture(SDL_Texture* texture) {
  RR_REAL(SDL_DestroyTexture);
  auto& state = Recorder();
  if (auto kept = state.kept.find(texture); kept != state.kept.end()) {
    SDL_FreeSurface(kept->second);
    state.kept.erase(kept);
  }
  // A later texture at the same address is another picture.
  state.pictureOf.erase(texture);
  real(texture);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
  RR_REAL(SDL_RenderClear);
  // SDL clears the whole target whatever the clip, so none is noted.
  if (IntoWindow(renderer)) {
    sdl_call_recorder::Op op;
    op.call = Call::Clear;
    SDL_GetRenderDrawColor(renderer, &op.color.r, &op.color.g, &op.color.b, &op.color.a);
    Note(op);
  }
  return real(renderer);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* target) {
  RR_REAL(SDL_RenderCopy);
  if (texture && target && IntoWindow(renderer)) {
    sdl_call_recorder::Op op = CopyOp(Call::Copy, renderer, texture, source);
    op.target = *target;
    Note(op);
  }
  return real(renderer, texture, source, target);
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                    const SDL_FRect* target) {
  RR_REAL(SDL_RenderCopyF);
  if (texture && target && IntoWindow(renderer)) {
    sdl_call_recorder::Op op = CopyOp(Call::CopyF, renderer, texture, source);
    op.targetF = *target;
    Note(op);
  }
  return real(renderer, texture, source, target);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_FRect* target, const double angle, const SDL_FPoint* centre,
                      const SDL_RendererFlip flip) {
  RR_REAL(SDL_RenderCopyExF);
  if (texture && target && IntoWindow(renderer)) {
    sdl_call_recorder::Op op = CopyOp(Call::CopyExF, renderer, texture, source);
    op.targetF = *target;
    op.angle = angle;
    if (centre) {
      op.hasCentre = true;
      op.centre = *centre;
    }
    op.flip = flip;
    Note(op);
  }
  return real(renderer, texture, source, target, angle, centre, flip);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  RR_REAL(SDL_RenderFillRectF);
  if (rect && IntoWindow(renderer)) {
    sdl_call_recorder::Op op;
    op.call = Call::FillF;
    SDL_GetRenderDrawColor(renderer, &op.color.r, &op.color.g, &op.color.b, &op.color.a);
    // A fill takes its blend mode from the renderer, whereas a copy's comes with its picture.
    SDL_GetRenderDrawBlendMode(renderer, &op.fillBlend);
    sdl_call_recorder::NoteClip(renderer, op);
    op.targetF = *rect;
    Note(op);
  }
  return real(renderer, rect);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  RR_REAL(SDL_RenderPresent);
  auto& state = Recorder();
  if (state.recording) {
    // Asked at every present, so the replay ends up with the size at the last one.
    SDL_GetRendererOutputSize(renderer, &state.replay.width, &state.replay.height);
    state.replay.frames.push_back(std::move(state.frame));
    // A moved-from vector has no promised contents, so it is emptied before the next frame's
    // calls.
    state.frame.clear();
  }
  real(renderer);
}

}  // extern "C"
