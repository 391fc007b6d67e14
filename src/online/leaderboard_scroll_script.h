// A board's list, longer than its panel, scrolled by dragging as phone lists are: the rows
// follow the finger, keep gliding after it lets go and slow down, give a little past the first
// and last rows and spring back. A mouse wheel or a touchpad over the list scrolls it too, as
// desktop lists scroll. It also stacks the rows, in child order, from the top. Only a finger or
// a wheel that reaches the list scrolls it: not one on a dialog drawn over it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_draw_order.h"

namespace engine {
class GameObject;
class UIElement;
}  // namespace engine

namespace rabbit {

class LeaderboardScrollScript : public engine::Component {
 public:
  // The visible window; touches that begin on it or on a row drag the list.
  engine::Ref<engine::UIElement> viewport;
  // Fills the viewport; its children are the rows, each an interface element.
  engine::Ref<engine::GameObject> content;
  // Shown only while the list has no rows.
  engine::Ref<engine::GameObject> emptyNote;
  float rowHeight = 40;  // reference pixels
  // Of a glide's speed, this part is left after one second.
  float decelerationRate = 0.135f;
  // How far the list gives past an edge while dragged, per reference pixel dragged.
  float edgeGive = 0.4f;
  // Seconds a list past its edge takes to come most of the way back.
  float springTime = 0.12f;
  // Rows one notch of a mouse wheel scrolls.
  float rowsPerNotch = 1;

  // Reference pixels from the top: 0 shows the first row at the top.
  float scrollOffset() const { return offset_; }
  float maxOffset() const;
  void SetScrollOffset(float offset);

  void Update() override;
  void OnDisable() override;

 private:
  void Drag(float screenDelta, float seconds);
  void Glide(float seconds);
  void Wheel(float notches);
  void LayOut();
  int RowCount() const;
  // Whether what a finger at `point` touches is the window or a row in it.
  bool Reaches(engine::Vec2 point);

  engine::UIDrawOrder order_;

  float offset_ = 0;
  float velocity_ = 0;  // reference pixels per second, positive toward later rows
  bool dragging_ = false;
  int finger_ = 0;
  float lastY_ = 0;
};

}  // namespace rabbit
