/*
 * Computes UI rectangles in screen pixels from anchors, pivot, offset and size, and compares them
 * with hand-worked numbers. A test sets the screen, fills in an element's layout fields and reads
 * screenRect(), which follows later field changes without any layout pass or frame step. Offsets
 * and sizes are in reference pixels and are multiplied by the canvas scale, while anchors are
 * fractions of the parent's rectangle or, for a root, of the screen. The origin is at the bottom
 * left with y pointing up, so an anchor of 1 is the top edge.
 */
#include "platform/ui/ui_element.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/frame/world_setup.h"

namespace {

using engine::Rect;
using engine::UIElement;
using engine::Vec2;
using engine::Vec3;

// The message names the case, since a failure here would otherwise report only this helper's
// lines. The tolerance absorbs float rounding at coordinates in the thousands.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
  constexpr float kTolerance = 1e-3f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

class UIElementTest : public ::testing::Test {
 protected:
  UIElementTest() { engine::UseReferenceScreen(world_, {390, 844}); }
  void SetScreen(int width, int height, Rect safeArea) {
    world_.screen() = {width, height, safeArea};
  }
  // Without an explicit safe area the whole screen counts as safe.
  void SetScreen(int width, int height) {
    SetScreen(width, height, {0, 0, static_cast<float>(width), static_cast<float>(height)});
  }
  UIElement& Element(const std::string& name, UIElement* parent = nullptr) {
    auto& object = world_.CreateObject(name, parent ? &parent->gameObject() : nullptr);
    return object.AddComponent<UIElement>();
  }

  engine::World world_;
};

// The scale is the smaller of the width and height ratios: 1170 by 844 gives 3 and 1, so the
// result is 1 and the reference screen still fits.
TEST(CanvasScaleTest, FitsTheReferencePortraitScreenInsideTheRealOne) {
  EXPECT_FLOAT_EQ(engine::CanvasScale(390, 844, {390, 844}), 1);
  EXPECT_FLOAT_EQ(engine::CanvasScale(1170, 2532, {390, 844}), 3);
  EXPECT_FLOAT_EQ(engine::CanvasScale(1170, 844, {390, 844}), 1);     // wide: the height limits
  EXPECT_FLOAT_EQ(engine::CanvasScale(195, 1688, {390, 844}), 0.5f);  // tall: the width limits
}

// One row of the table below. The expected rectangle is a function, not a value, so the same row
// can be checked on both screens; its lambdas capture nothing and so convert to a plain function
// pointer.
struct Anchoring {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // The expected rectangle on a W×H screen at canvas scale s.
  Rect (*expected)(float w, float h, float s);
};

TEST_F(UIElementTest, AnchorsPlaceARootOnScreensOfTwoSizes) {
  const std::vector<Anchoring> cases = {
      {"centre, moved off it",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, -20},
       {100, 30},
       [](float w, float h, float s) {
         // Anchor, plus offset, minus half the size for the centred pivot. On the 390 by 844
         // screen x is 195 + 10 - 50 = 155 and y is 422 - 20 - 15 = 387.
         return Rect{w / 2 + 10 * s - 50 * s, h / 2 - 20 * s - 15 * s, 100 * s, 30 * s};
       }},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       [](float w, float h, float s) {
         // With separated anchors sizeDelta is added to the stretched span, so -20 narrows the
         // width by 20, and the centred pivot splits that into 10 on each side.
         return Rect{10 * s, 20 * s, w - 20 * s, h - 40 * s};
       }},
      {"top-right corner, pivot in the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-8, -8},
       {60, 40},
       [](float w, float h, float s) {
         // The pivot is the element's own top-right corner, so its left edge lies 8 + 60 = 68 in
         // from the right of the screen.
         return Rect{w - 68 * s, h - 48 * s, 60 * s, 40 * s};
       }},
      {"bottom bar stretched across",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 12},
       {0, 50},
       [](float w, float, float s) {
         return Rect{0, 12 * s, w, 50 * s};
       }},
      {"stretched, pivot off centre, moved",
       {0, 0},
       {1, 1},
       {0, 1},
       {5, -5},
       {-10, -10},
       [](float w, float h, float s) {
         // Shrinking by 10 keeps the pivot's left and top edges in place, then the offset moves
         // the rectangle 5 right and 5 down. The top ends at h - 5 and the bottom at 5.
         return Rect{5 * s, 5 * s, w - 10 * s, h - 10 * s};
       }},
  };
  struct Screen {
    int width, height;
    float scale;
  };
  for (const Screen screen : {Screen{390, 844, 1}, Screen{1170, 2532, 3}}) {
    SetScreen(screen.width, screen.height);
    for (const Anchoring& c : cases) {
      // Elements from earlier passes stay in the world; as roots they are placed against the
      // screen and do not affect one another.
      UIElement& element = Element(c.name);
      element.anchorMin = c.anchorMin;
      element.anchorMax = c.anchorMax;
      element.pivot = c.pivot;
      element.anchoredPosition = c.anchoredPosition;
      element.sizeDelta = c.sizeDelta;
      ExpectRectNear(element.screenRect(),
                     c.expected(static_cast<float>(screen.width), static_cast<float>(screen.height),
                                screen.scale),
                     std::string(c.name) + " on " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
    }
  }
}

TEST_F(UIElementTest, AChildIsLaidOutInItsNearestElementAncestor) {
  SetScreen(780, 1688);  // scale 2
  UIElement& panel = Element("panel");
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 0};
  panel.pivot = {0.5f, 0};
  panel.sizeDelta = {-40, 200};  // 20 reference px margins, 200 high, on the bottom edge
  // A plain object in between plays no part in the layout.
  auto& row = world_.CreateObject("row", &panel.gameObject());
  // The badge below comes out 60 pixels wide, 30 at canvas scale 2; if this scale counted, it
  // would be 180.
  row.transform().SetLocalScale({3, 3, 1});
  auto& badgeObject = world_.CreateObject("badge", &row);
  UIElement& badge = badgeObject.AddComponent<UIElement>();
  badge.anchorMin = badge.anchorMax = {1, 1};
  badge.pivot = {1, 1};
  badge.sizeDelta = {30, 30};
  badge.anchoredPosition = {-4, -4};

  ExpectRectNear(panel.screenRect(), {40, 0, 700, 400}, "panel");
  // The panel's right edge is at 40 + 700 = 740 and its top at 400. Going in by 4 * 2 = 8 and then
  // by the badge's 60 gives (672, 332).
  ExpectRectNear(badge.screenRect(), {740 - 8 - 60, 400 - 8 - 60, 60, 60}, "badge");
  EXPECT_EQ(badge.parentElement(), &panel);
  EXPECT_EQ(panel.parentElement(), nullptr);
}

TEST_F(UIElementTest, ASafeAreaRootLaysOutInsideTheNotchAndBars) {
  SetScreen(1170, 2532, {0, 102, 1170, 2292});  // scale 3; bars top and bottom
  UIElement& safe = Element("safe");
  safe.useSafeArea = true;
  safe.anchorMin = {0, 0};
  safe.anchorMax = {1, 1};
  safe.sizeDelta = {0, 0};
  UIElement& score = Element("score", &safe);
  score.anchorMin = score.anchorMax = {0.5f, 1};
  score.pivot = {0.5f, 1};
  score.sizeDelta = {200, 60};
  score.useSafeArea = true;  // only a root reads it
  UIElement& wholeScreen = Element("backdrop");
  wholeScreen.anchorMin = {0, 0};
  wholeScreen.anchorMax = {1, 1};
  wholeScreen.sizeDelta = {0, 0};

  ExpectRectNear(safe.screenRect(), {0, 102, 1170, 2292}, "safe root");
  // The safe area's top is 102 + 2292 = 2394, and the score hangs 60 * 3 = 180 below it. Measured
  // from the whole screen it would start from 2532.
  ExpectRectNear(score.screenRect(), {585 - 300, 102 + 2292 - 180, 600, 180}, "score");
  ExpectRectNear(wholeScreen.screenRect(), {0, 0, 1170, 2532}, "plain root");
}

TEST_F(UIElementTest, TheTransformScaleZoomsAboutThePivotAndCarriesTheChildren) {
  SetScreen(780, 1688);  // scale 2
  UIElement& label = Element("score label");
  label.sizeDelta = {100, 40};
  label.transform().SetLocalScale({1.5f, 1.5f, 1});
  ExpectRectNear(label.screenRect(), {390 - 150, 844 - 60, 300, 120}, "centre pivot");
  // The placement scale combines the canvas scale 2 with the transform's 1.5.
  EXPECT_FLOAT_EQ(label.placement().scale.x, 3);
  EXPECT_FLOAT_EQ(label.placement().scale.y, 3);

  // Only the pivot changes: the bottom-left corner now sits on the anchor at the screen centre,
  // and the zoomed size extends right and up from there.
  label.pivot = {0, 0};
  ExpectRectNear(label.screenRect(), {390, 844, 300, 120}, "corner pivot stays put");

  label.pivot = {0.5f, 0.5f};
  UIElement& star = Element("star", &label);
  star.anchorMin = star.anchorMax = {1, 1};
  star.sizeDelta = {10, 10};
  // Unscaled the star's centre is on the label's top-right corner, 100 and 40 px off the
  // label's centre; the label's zoom pushes it 1.5 times as far and makes it 1.5 times bigger.
  ExpectRectNear(star.screenRect(), {390 + 150 - 15, 844 + 60 - 15, 30, 30}, "child");
  EXPECT_FLOAT_EQ(star.placement().scale.y, 3);

  // The negative factor must not reach the width: 100 * 2 gives 200, and the centred pivot leaves
  // the mirrored rectangle around the same point.
  label.transform().SetLocalScale({-1, 1, 1});  // mirrored: the size stays positive
  ExpectRectNear(label.screenRect(), {390 - 100, 844 - 40, 200, 80}, "mirrored");
}

}  // namespace
