/*
 * Switches side pieces on or off by comparing the camera's half width with where each piece
 * begins, at Start and in every LateUpdate.
 */
#include "game/backdrop_sides.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace rabbit {

void BackdropSides::Start() {
  ShowWhatTheScreenReaches();
}

void BackdropSides::LateUpdate() {
  ShowWhatTheScreenReaches();
}

void BackdropSides::ShowWhatTheScreenReaches() {
  const engine::Camera* camera = view.Get();
  if (!camera) return;
  const float halfWidth = camera->orthographicSize * camera->aspect();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Pieces 0 and 1 form ring 1, pieces 2 and 3 ring 2. At width 3.9 they begin 1.95 and 5.85
    // from the middle.
    const float ring = static_cast<float>(i / 2 + 1);
    // The piece's edge nearest the middle lies within the screen.
    const bool reached = pieceWidth * (ring - 0.5f) < halfWidth;
    pieces[i].With([reached](engine::GameObject& piece) {
      if (piece.activeSelf() != reached) piece.SetActive(reached);
    });
  }
}

}  // namespace rabbit
