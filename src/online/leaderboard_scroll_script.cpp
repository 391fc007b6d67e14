#include "online/leaderboard_scroll_script.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_element.h"

namespace rabbit {

namespace {
// Below this speed a glide has ended.
constexpr float kRestSpeed = 4;
}  // namespace

bool LeaderboardScrollScript::Reaches(engine::Vec2 point) {
  const engine::UIElement* window = viewport.Get();
  const engine::UIElement* touched = order_.TargetAt(world(), point);
  if (!window || !touched) return false;
  for (const engine::Transform* t = &touched->transform(); t; t = t->parent()) {
    if (t == &window->transform()) return true;
  }
  return false;
}

int LeaderboardScrollScript::RowCount() const {
  const engine::GameObject* list = content.Get();
  if (!list) return 0;
  int rows = 0;
  for (const engine::Transform* child : list->transform().children()) {
    // Destroyed rows can still be among the children; counting them would make the list too long.
    rows += child->gameObject().IsDestroyed() ? 0 : 1;
  }
  return rows;
}

float LeaderboardScrollScript::maxOffset() const {
  const engine::UIElement* window = viewport.Get();
  if (!window) return 0;
  const engine::UIPlacement placement = window->placement();
  const float height = placement.scale.y > 0 ? placement.rect.height / placement.scale.y : 0;
  // Ten rows of 40 in a window 300 high give 100; five rows fit, giving 0.
  return std::max(0.0f, static_cast<float>(RowCount()) * rowHeight - height);
}

void LeaderboardScrollScript::SetScrollOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, maxOffset());
  velocity_ = 0;
  LayOut();
}

void LeaderboardScrollScript::OnDisable() {
  // If the finger's lift were missed while disabled, a dragging_ left true would make Update
  // ignore new touches.
  dragging_ = false;
  velocity_ = 0;
}

void LeaderboardScrollScript::Update() {
  if (!viewport.Get()) return;
  const float seconds = world().clock().deltaTime;
  bool moved = false;
  for (const engine::Touch& touch : world().input().touches()) {
    if (touch.phase == engine::TouchPhase::Began && !dragging_ && Reaches(touch.position)) {
      dragging_ = true;
      finger_ = touch.fingerId;
      lastY_ = touch.position.y;
      velocity_ = 0;
      continue;
    }
    if (!dragging_ || touch.fingerId != finger_) continue;
    Drag(touch.position.y - lastY_, seconds);
    moved = moved || touch.position.y != lastY_ || touch.phase == engine::TouchPhase::Ended;
    lastY_ = touch.position.y;
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
      dragging_ = false;
    }
  }
  if (dragging_ && !moved) velocity_ = 0;  // a finger held still stops the glide it would give
  for (const engine::Scroll& scroll : world().input().scrolls()) {
    if (Reaches(scroll.position)) Wheel(scroll.notches.y);
  }
  if (!dragging_) Glide(seconds);
  LayOut();
}

void LeaderboardScrollScript::Wheel(float notches) {
  // A notch away from the player brings earlier rows into view; the wheel stops at the ends
  // and ends any glide a finger gave.
  offset_ = std::clamp(offset_ - notches * rowsPerNotch * rowHeight, 0.0f, maxOffset());
  velocity_ = 0;
}

// Relies on Update having checked `viewport`. At scale 2, 20 screen pixels are 10 reference
// pixels, or 4 past an edge with edgeGive 0.4; over 0.02 seconds that sets a speed of 200.
void LeaderboardScrollScript::Drag(float screenDelta, float seconds) {
  const float scale = viewport.Get()->placement().scale.y;
  if (scale <= 0) return;
  float delta = screenDelta / scale;  // a finger going up brings later rows into view
  const bool pastEdge = offset_ < 0 || offset_ > maxOffset();
  if (pastEdge) delta *= edgeGive;
  offset_ += delta;
  // A finger lifts where it last moved: that lift keeps the speed the moves gave.
  if (seconds > 0 && delta != 0) velocity_ = delta / seconds;
}

void LeaderboardScrollScript::Glide(float seconds) {
  const float limit = maxOffset();
  if (offset_ < 0 || offset_ > limit) {
    // Past an edge: spring back to it, and whatever glide there was ends there.
    const float edge = offset_ < 0 ? 0 : limit;
    const float keep = std::exp(-seconds / springTime);
    // Exponential decay gives the same path at any frame rate: after springTime about 37% of the
    // overshoot is left. It never quite reaches the edge, so the last half pixel is snapped.
    offset_ = edge + (offset_ - edge) * keep;
    if (std::fabs(offset_ - edge) < 0.5f) offset_ = edge;
    velocity_ = 0;
    return;
  }
  if (std::fabs(velocity_) < kRestSpeed) {
    velocity_ = 0;
    return;
  }
  // This step may overshoot an edge; the next Glide then springs back. A limit that shrinks with
  // the rows is handled the same way.
  offset_ += velocity_ * seconds;
  velocity_ *= std::pow(decelerationRate, seconds);
}

void LeaderboardScrollScript::LayOut() {
  engine::GameObject* list = content.Get();
  const engine::UIElement* window = viewport.Get();
  if (!list || !window) return;
  if (auto* area = list->GetComponent<engine::UIElement>()) area->anchoredPosition = {0, offset_};
  const engine::UIPlacement placement = window->placement();
  const float height = placement.scale.y > 0 ? placement.rect.height / placement.scale.y : 0;
  int index = 0;
  for (engine::Transform* child : list->transform().children()) {
    engine::GameObject& row = child->gameObject();
    // A destroyed row takes no slot, so new rows stack from the top at once.
    if (row.IsDestroyed()) continue;
    const float top = static_cast<float>(index) * rowHeight;
    if (auto* element = row.GetComponent<engine::UIElement>()) {
      element->anchoredPosition = {0, -top};
    }
    // Rows wholly outside the window are not drawn; the panel's frame covers the cut ones.
    const bool visible = top + rowHeight > offset_ && top < offset_ + height;
    // At offset 100 in a window 300 high, rows of 40 with tops from 80 to 360 are active.
    // SetActive is called only on a change, as this runs every frame.
    if (row.activeSelf() != visible) row.SetActive(visible);
    ++index;
  }
  // By now `index` is the number of live rows.
  emptyNote.With([index](engine::GameObject& note) {
    if (note.activeSelf() != (index == 0)) note.SetActive(index == 0);
  });
}

}  // namespace rabbit
