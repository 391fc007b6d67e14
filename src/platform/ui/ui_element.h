// A rectangle of the interface, laid out on a canvas drawn for the game's reference screen and
// scaled to the real screen: buttons, labels and panels all sit in one.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

// Screen pixels per reference pixel: the reference screen (the one the interface is authored
// for, World::canvasReference) fitted inside the real one; 1 when there is no reference.
float CanvasScale(int screenWidth, int screenHeight, Vec2 reference);

// Where an element lands on screen.
struct UIPlacement {
  Rect rect;   // screen pixels, origin bottom-left, y up
  Vec2 scale;  // screen pixels per reference pixel along each axis, the element's scaling included
};

class UIElement : public Component {
 public:
  // In the parent's rectangle, 0 to 1 from its bottom-left: the corners of the sub-rectangle
  // the element is laid out in. Equal anchors pin the element to a point.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The element's own point, 0 to 1 from its bottom-left, that anchoredPosition places and that
  // the transform's scale zooms about.
  Vec2 pivot{0.5f, 0.5f};
  // Reference pixels from the anchors' point (picked between them by the pivot) to the pivot.
  Vec2 anchoredPosition;
  // Reference pixels added to the size of the anchors' sub-rectangle.
  Vec2 sizeDelta{100, 30};
  // Lay out in the part of the screen no notch or bar covers; only read on a root element.
  bool useSafeArea = false;
  // Among the interface's roots, a higher order is drawn later, in front; ties by creation.
  // Only read on a root element: an overlay that survives scene changes stays over new scenes.
  int sortingOrder = 0;
  // Whether the element takes the touches that land on it, for its own button or input field
  // or the one it sits in; with neither, it keeps them from what lies beneath. Off (labels), a
  // touch passes through it to what is drawn behind.
  bool raycastTarget = true;
  Color color{1, 1, 1, 1};

  void Awake() override;
  void OnDestroy() override;

  // The element's rectangle in screen pixels after the scales of the element and of its
  // interface ancestors. The transform's position and rotation play no part.
  Rect screenRect() const { return placement().rect; }
  UIPlacement placement() const;
  // The nearest interface element above this one, or null for a root.
  UIElement* parentElement() const;
};

}  // namespace engine
