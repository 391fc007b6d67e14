// Routes the frame's touches to the interface: the front-most element under a finger that takes
// touches decides, and the button or input field on it, or the one it sits in, is pressed and
// clicked when the finger lifts over it again. What that element covers gets nothing, so a
// dialog keeps presses off the screen behind it. One per scene.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_draw_order.h"

namespace engine {

struct Touch;

class EventSystem : public Component {
 public:
  void Update() override;
  // Lets go of every held press without a click: nothing would ever lift them.
  void OnDisable() override;

 private:
  struct Press {
    int fingerId = 0;
    Ref<Component> handler;
  };

  void Began(const Touch& touch);
  void Lifted(const Touch& touch, bool mayClick);
  // The active handler on the front-most raycast target under `position`, or on its nearest
  // ancestor that has one; null when that target has none, or there is no target.
  Component* HandlerAt(Vec2 position);

  UIDrawOrder order_;
  std::vector<Press> presses_;
  Ref<Component> selected_;  // the handler the last touch went down on
};

}  // namespace engine
