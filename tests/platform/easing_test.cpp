/*
 * Runs each listed easing through Ease at both ends, at two points between them and at times
 * outside 0 to 1, then checks the default.
 */
#include "platform/time/easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Easing, EveryEasingRunsFromZeroToOneAndTheDefaultIsEaseOutQuad) {
  struct Case {
    Easing easing;
    float quarter, half;
  };
  // The middle values follow from the curves: at 0.25 ease-out gives 1 - 0.75 * 0.75 = 0.4375, and
  // ease-in-out gives 2 * 0.25 * 0.25 = 0.125.
  const Case cases[] = {
      {Easing::Linear, 0.25f, 0.5f},           {Easing::EaseInQuad, 0.0625f, 0.25f},
      {Easing::EaseOutQuad, 0.4375f, 0.75f},   {Easing::EaseInOutQuad, 0.125f, 0.5f},
      {Easing::EaseOutBack, 0.8174f, 1.0877f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.easing));
    EXPECT_NEAR(Ease(c.easing, 0), 0, 1e-6f);
    EXPECT_NEAR(Ease(c.easing, 1), 1, 1e-6f);
    EXPECT_NEAR(Ease(c.easing, 0.25f), c.quarter, 1e-3f);
    EXPECT_NEAR(Ease(c.easing, 0.5f), c.half, 1e-3f);
    EXPECT_NEAR(Ease(c.easing, -1), 0, 1e-6f);  // time outside the clip is clamped
    EXPECT_NEAR(Ease(c.easing, 2), 1, 1e-6f);
  }
  EXPECT_EQ(kDefaultEasing, Easing::EaseOutQuad);
}

}  // namespace
}  // namespace engine
