// The bot plays the "Game" scene on several seeds and screen shapes, past wins whose camera
// glides back over long roads, until it falls: in every frame, as drawn, the water tiles cover
// the whole of the camera's view, so no pixel shows the bare background colour.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace {

const std::string kDeathLine = "You're dead! Restart Game";

// The grid cells (by whole tile sizes from the origin) that a drawn water tile fills.
std::set<std::pair<long, long>> WaterCells(const std::vector<engine::DrawItem>& drawn,
                                           engine::Vec2& tileSize) {
  std::set<std::pair<long, long>> cells;
  for (const engine::DrawItem& item : drawn) {
    if (item.sprite != "water/tile") continue;
    tileSize = item.size;
    // The tile's middle, wherever its pivot lies.
    const float x = item.position.x + (0.5f - item.pivot.x) * item.size.x;
    const float y = item.position.y + (0.5f - item.pivot.y) * item.size.y;
    cells.insert({std::lround(x / item.size.x), std::lround(y / item.size.y)});
  }
  return cells;
}

// The first point of the view, on a fine grid and along its edges, that no drawn tile covers.
std::string BareWater(const testing_support::TestWorld& tw) {
  const engine::Camera& camera = *tw.world.mainCamera();
  engine::Vec2 tile;
  const auto cells = WaterCells(tw.backend.drawList(), tile);
  if (cells.empty()) return "no water at all";
  const engine::Vec3 eye = camera.transform().position();
  const float h = camera.orthographicSize;
  const float w = h * camera.aspect();
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      // Just inside the edges, where a pixel's middle would be.
      const float x = eye.x - w + 2 * w * (0.001f + 0.998f * static_cast<float>(i) / kSteps);
      const float y = eye.y - h + 2 * h * (0.001f + 0.998f * static_cast<float>(j) / kSteps);
      const std::pair<long, long> cell{std::lround(x / tile.x), std::lround(y / tile.y)};
      if (!cells.count(cell)) return "bare at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return {};
}

TEST(SeaCoverRunTest, TheSeaCoversEveryFrameOfRunsOnManySeedsAndScreens) {
  struct Case {
    std::uint32_t seed;
    int width, height;  // the screen in pixels
    int failAt;         // the level the bot falls on
  };
  const std::vector<Case> cases = {
      {7, 390, 844, 3},   {1, 390, 844, 6},  {7, 1170, 2532, 3},  {3, 320, 480, 5},
      {11, 768, 1024, 4}, {5, 1024, 768, 5}, {13, 2560, 1440, 4}, {21, 360, 800, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + ", falls on level " + std::to_string(c.failAt));
    testing_support::TestWorld tw(c.seed);
    tw.world.screen() = {
        c.width, c.height, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}};
    rabbit::Autoplay bot(c.failAt);
    tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
    tw.world.RegisterScene("Game", rabbit::BuildGameScene);
    tw.world.LoadScene("Game");
    float travelled = 0;
    engine::Vec3 last;
    for (int frame = 0; frame < 60 * 150 && !tw.log.Contains(kDeathLine); ++frame) {
      tw.Step();
      const engine::Vec3 eye = tw.world.mainCamera()->transform().position();
      if (frame > 0) travelled += (eye - last).Length();
      last = eye;
      const std::string bare = BareWater(tw);
      ASSERT_TRUE(bare.empty()) << "frame " << tw.world.clock().frameCount << ": " << bare;
    }
    EXPECT_TRUE(tw.log.Contains(kDeathLine)) << "the bot never fell";
    // Long glides: the camera went up each road and back down to the next one's start.
    EXPECT_GT(travelled, 20.0f);
  }
}

}  // namespace
