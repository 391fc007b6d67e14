// The values the "Game" scene authors, kept in one place: its look, and every value it sets
// differently from a component's own default (a component's default, such as the rabbit's hop
// length, lives only on the component). Animation lengths live in the tween and animator files
// under data/animations.
#pragma once

#include <array>
#include <cstddef>

#include "platform/core/math.h"

namespace rabbit::tuning {

// The water shows the camera's background through it, so these tint the whole sea: a deeper
// blue while a road rises, a bright lagoon while the player retraces it.
inline constexpr engine::Color kColorBuild{0.16f, 0.36f, 0.62f, 1};
inline constexpr engine::Color kColorPlay{0.15f, 0.72f, 0.80f, 1};
inline constexpr float kWaterOpacity = 0.55f;

// About five tile columns across a portrait phone.
inline constexpr float kCameraHalfHeight = 7.8f;
// The camera looks a little above its target, so more of the road ahead is on screen.
inline constexpr engine::Vec3 kCameraOffset{0, 1.6f, -10};

// Drawing layers: water, land, the rabbit above the land, the tutorial hand above all.
inline constexpr int kLayerWater = -1;
inline constexpr int kLayerLand = 0;
inline constexpr int kLayerRabbit = 1;
inline constexpr int kLayerHand = 2;

// The tile's waterline mask, relative to the tile's position (the centre of its grass top):
// everything of the tile below the waterline is under water.
inline constexpr engine::Rect kLandMask{-0.85f, -0.98f, 1.7f, 2.8f};

// A decoration stands at the back corner of the grass, clear of the rabbit's feet.
inline constexpr engine::Vec3 kDecorationOffset{0.36f, 0.2f, 0};
// The rabbit's splash rises from the waterline, below the grass the rabbit stood on.
inline constexpr engine::Vec3 kWaterSplashOffset{0, -0.98f, 0};

inline constexpr std::array<const char*, 5> kLandDecorations{"land/deco_flowers",
                                                             "land/deco_mushroom", "land/deco_bush",
                                                             "land/deco_stone", "land/deco_grass"};

// Where the tutorial hand swipes, below the rabbit's first tile.
inline constexpr engine::Vec3 kTutorialHandPosition{0.35f, -1.9f, 0};

// The score label hangs from the top of the safe area, in reference pixels.
inline constexpr engine::Vec2 kScoreLabelOffset{0, -28};
inline constexpr engine::Vec2 kScoreLabelSize{360, 76};
inline constexpr float kScoreFontSize = 44;

// A watched run's "Watching NAME" under the score, and its home button in the bottom-left
// corner of the safe area.
inline constexpr engine::Vec2 kWatchLabelOffset{0, -104};
inline constexpr engine::Vec2 kWatchLabelSize{340, 36};
inline constexpr float kWatchFontSize = 24;
inline constexpr std::size_t kWatchNameLimit = 20;
inline constexpr engine::Vec2 kHomeButtonOffset{52, 72};
inline constexpr engine::Vec2 kHomeButtonSize{64, 64};

}  // namespace rabbit::tuning
