// The authored values of the "Home" scene.
#pragma once

#include <array>

#include "platform/core/math.h"

namespace rabbit::home {

// The camera shows the backdrop whole on the reference phone: 3.9 × 8.44 units.
inline constexpr float kCameraHalfHeight = 4.22f;
inline constexpr float kBackdropWidth = 3.9f;
// Side pieces of the backdrop on each side, for screens up to 3.2 times as wide as tall.
inline constexpr int kBackdropSideRings = 3;
inline constexpr engine::Color kSkyColor{0.55f, 0.83f, 0.96f, 1};

// The beach's flat top stands this far above the bottom of the screen: the carrots' floor.
inline constexpr float kBeachHeight = 1.2f;

// Drawing layers: the backdrop, the carrots, then the rabbit and the sparkles in front.
inline constexpr int kLayerBackdrop = -2;
inline constexpr int kLayerCarrots = 0;
inline constexpr int kLayerRabbit = 1;
inline constexpr int kLayerSparkles = 2;

// The rabbit sits on the sand at the front left, in front of the pile and below the covers.
inline constexpr engine::Vec3 kRabbitPosition{-1.15f, -3.55f, 0};
inline constexpr float kRabbitScale = 0.85f;
// Sparkles on the sea and in the sky.
inline constexpr std::array<engine::Vec3, 5> kSparklePositions{
    {{-1.2f, 0.2f, 0}, {1.3f, -0.6f, 0}, {0.4f, 1.3f, 0}, {-0.5f, -1.4f, 0}, {1.5f, 3.0f, 0}}};

// A carrot's solid outline, close to the picture (0.32 × 0.114, tip to the right): the tuft of
// leaves on the left, a body that narrows to a blunt tip. Small enough that a full pile of 180
// lies along the bottom of the screen instead of burying the covers.
inline constexpr std::array<engine::Vec2, 8> kCarrotOutline{{{-0.154f, -0.029f},
                                                             {-0.086f, -0.051f},
                                                             {0.069f, -0.034f},
                                                             {0.154f, -0.011f},
                                                             {0.154f, 0.011f},
                                                             {0.069f, 0.034f},
                                                             {-0.086f, 0.051f},
                                                             {-0.154f, 0.029f}}};

// Carrots grip one another and lose their speed a little in the air, so a full pile settles
// and goes to sleep within a few seconds instead of creeping for ever.
inline constexpr float kCarrotFriction = 1.0f;
inline constexpr float kCarrotLinearDamping = 1.0f;
inline constexpr float kCarrotAngularDamping = 6.0f;

// Comic covers: two rows of three, each opened by a band of the best score.
inline constexpr int kComicCount = 6;
inline constexpr int kComicsPerRow = 3;
inline constexpr engine::Vec2 kComicSize{90, 117};
inline constexpr float kComicGap = 22;
inline constexpr float kComicRowsTop = -350;  // from the top of the safe area
inline constexpr float kComicRowStep = 148;

}  // namespace rabbit::home
