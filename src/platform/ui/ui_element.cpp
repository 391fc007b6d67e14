#include "platform/ui/ui_element.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

float CanvasScale(int screenWidth, int screenHeight, Vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0) return 1;
  return std::min(static_cast<float>(screenWidth) / reference.x,
                  static_cast<float>(screenHeight) / reference.y);
}

void UIElement::Awake() {
  world().renderables().ui.Add(*this);
}
void UIElement::OnDestroy() {
  world().renderables().ui.Remove(*this);
}

UIElement* UIElement::parentElement() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* element = t->gameObject().GetComponent<UIElement>()) return element;
  }
  return nullptr;
}

namespace {

// An element laid out: `unscaled` in layout pixels (screen pixels as if no element were
// scaled), and the per-axis mapping of its content to the screen: screen = mapScale * layout +
// mapOffset. Children are laid out in the unscaled rectangle and carried by the same mapping.
struct Frame {
  Rect unscaled;
  Vec2 mapScale{1, 1};
  Vec2 mapOffset;
};

Frame Layout(const UIElement& element) {
  const ScreenInfo& screen = element.world().screen();
  Frame parent;
  if (const UIElement* above = element.parentElement()) {
    parent = Layout(*above);
  } else if (element.useSafeArea) {
    parent.unscaled = screen.safeArea;
  } else {
    parent.unscaled = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  }
  const float canvas = CanvasScale(screen.width, screen.height, element.world().canvasReference());
  const Rect& area = parent.unscaled;
  const Vec2 anchorLow{area.x + element.anchorMin.x * area.width,
                       area.y + element.anchorMin.y * area.height};
  const Vec2 anchorHigh{area.x + element.anchorMax.x * area.width,
                        area.y + element.anchorMax.y * area.height};
  const Vec2 size = anchorHigh - anchorLow + element.sizeDelta * canvas;
  const Vec2 at{anchorLow.x + (anchorHigh.x - anchorLow.x) * element.pivot.x,
                anchorLow.y + (anchorHigh.y - anchorLow.y) * element.pivot.y};
  const Vec2 pivotPoint = at + element.anchoredPosition * canvas;

  // The own scale zooms about the pivot, then the parent's mapping carries it to the screen.
  const Vec3 zoom = element.transform().localScale();
  Frame frame;
  frame.unscaled = {pivotPoint.x - size.x * element.pivot.x,
                    pivotPoint.y - size.y * element.pivot.y, size.x, size.y};
  frame.mapScale = {parent.mapScale.x * zoom.x, parent.mapScale.y * zoom.y};
  frame.mapOffset = {parent.mapOffset.x + parent.mapScale.x * pivotPoint.x * (1 - zoom.x),
                     parent.mapOffset.y + parent.mapScale.y * pivotPoint.y * (1 - zoom.y)};
  return frame;
}

}  // namespace

UIPlacement UIElement::placement() const {
  const Frame frame = Layout(*this);
  const Rect& r = frame.unscaled;
  const float left = frame.mapScale.x * r.xMin() + frame.mapOffset.x;
  const float right = frame.mapScale.x * r.xMax() + frame.mapOffset.x;
  const float bottom = frame.mapScale.y * r.yMin() + frame.mapOffset.y;
  const float top = frame.mapScale.y * r.yMax() + frame.mapOffset.y;
  const ScreenInfo& screen = world().screen();
  const float canvas = CanvasScale(screen.width, screen.height, world().canvasReference());
  UIPlacement placed;
  // A mirroring scale flips the corners; the rectangle keeps a positive size.
  placed.rect = {std::min(left, right), std::min(bottom, top), std::abs(right - left),
                 std::abs(top - bottom)};
  placed.scale = {std::abs(frame.mapScale.x) * canvas, std::abs(frame.mapScale.y) * canvas};
  return placed;
}

}  // namespace engine
