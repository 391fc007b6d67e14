// What the SDL backend draws of the world: sprites at their pixel size through the camera,
// tinted, masked, sorted, turned and mirrored; missing art skipped with one log line.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite_mask.h"
#include "sdl/sdl_test_world.h"

namespace {

using engine::Vec3;
using sdl_testing::FramePixels;
using sdl_testing::Rgb;
using sdl_testing::SdlTestWorld;

// Pure channel values matter here, because the counts and bounds below compare pixels for exact
// equality, so a blended edge pixel counts as neither sprite nor background.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};

// The world origin, where the camera looks, is the frame's centre.
constexpr int kCentreX = 195;
// Half of the 844-pixel frame height, as 195 is half of its 390-pixel width.
constexpr int kCentreY = 422;

// It starts inverted, so the first matching pixel sets all four sides. If the colour is nowhere in
// the frame, the box keeps 1 << 30 and -1, and the position checks fail.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
};

// Scans the whole frame and widens the box at each exact match. Edge pixels blended with the
// background are not matched, which is one reason the caller allows a pixel of difference.
Box BoundsOf(const FramePixels& frame, Rgb color) {
  Box box;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.At(x, y) == color) {
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
      }
    }
  }
  return box;
}

// The density is the frame height over twice the orthographic size: 844 / (2 * 4.22) = 100 pixels
// per unit, and 844 / (2 * 8.44) = 50. The expected side is that density times the scale.
TEST(SdlFrame, ShowsTheBackgroundAndEachSpriteAtItsSizeInPixels) {
  struct Case {
    const char* name;
    float orthographicSize;
    float scale;
    int side;  // pixels
  };
  const Case cases[] = {
      {"one unit at 100 px per unit", 4.22f, 1, 100},
      {"one unit at 50 px per unit", 8.44f, 1, 50},
      {"scaled down by half", 4.22f, 0.5f, 50},
      {"scaled up twice", 4.22f, 2, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    ASSERT_TRUE(scene.initialized);
    scene.camera->orthographicSize = c.orthographicSize;
    scene.AddSquareSprite("red", "#FF0000");
    scene.Show("red", {0, 0, 0}).transform().SetLocalScale({c.scale, c.scale, 1});
    scene.Step();

    FramePixels frame(scene.Screenshot());
    ASSERT_TRUE(frame.valid());
    const Box box = BoundsOf(frame, kRed);
    // For a side of 100 the square spans x from 195 - 50 = 145 to 195 + 50 - 1 = 244. The far edge
    // has the -1 because Box is inclusive.
    const int half = c.side / 2;
    EXPECT_NEAR(box.x0, kCentreX - half, 1);
    EXPECT_NEAR(box.x1, kCentreX + half - 1, 1);
    EXPECT_NEAR(box.y0, kCentreY - half, 1);
    EXPECT_NEAR(box.y1, kCentreY + half - 1, 1);
    // Everything away from the square's edges is either the sprite or the background.
    const int ring = (c.side + 2) * (c.side + 2) - (c.side - 2) * (c.side - 2);
    // The ring is a band around the square's outline where blended colours are tolerated. For a
    // side of 100 it is 102 * 102 - 98 * 98 = 800 pixels.
    EXPECT_GE(frame.Count(kRed) + frame.Count(SdlTestWorld::kBackground),
              frame.width() * frame.height() - ring);
    // The sum above would also hold for a frame of nothing but background, so the square's inside
    // must be shown to be red: at least 98 * 98 pixels for a side of 100.
    EXPECT_GE(frame.Count(kRed), (c.side - 2) * (c.side - 2));
  }
}

TEST(SdlFrame, TintsSpritesByTheirColourAndAlpha) {
  struct Case {
    const char* name;
    engine::Color color;
    Rgb expected;
  };
  // A white picture makes the drawn colour equal to the tint. Blending at alpha 0.5 gives red 0.5
  // * 255 + 0.5 * 51 = 153, green 0.5 * 102 = 51 and blue 0.5 * 153 = 76.5, and the checks allow 1
  // either way for rounding.
  const Case cases[] = {
      {"white picture tinted green", {0, 1, 0, 1}, kGreen},
      {"white picture tinted grey", {0.5f, 0.5f, 0.5f, 1}, {128, 128, 128}},
      // Half-transparent red over the background (51, 102, 153).
      {"half-transparent red", {1, 0, 0, 0.5f}, {153, 51, 76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    scene.AddSquareSprite("white", "#FFFFFF");
    scene.Show("white", {0, 0, 0}).color = c.color;
    scene.Step();

    FramePixels frame(scene.Screenshot());
    // The centre pixel lies well inside the sprite, so no edge blending can reach it.
    const Rgb got = frame.At(kCentreX, kCentreY);
    EXPECT_NEAR(got.r, c.expected.r, 1) << got;
    EXPECT_NEAR(got.g, c.expected.g, 1) << got;
    EXPECT_NEAR(got.b, c.expected.b, 1) << got;
  }
}

TEST(SdlFrame, SeeThroughSpritesLaidEdgeToEdgeShowNoSeam) {
  SdlTestWorld scene;
  // At the game's 54.1 pixels per unit a 0.9-unit square is 48.7 pixels: rasterized at 49, so
  // copies laid 0.9 apart would overlap by a pixel here and there, and half-transparent ones
  // would show a darker line wherever they do.
  scene.camera->orthographicSize = 7.8f;
  scene.AddSquareSprite("white", "#FFFFFF", 0.9f);
  // The five centres run from -1.8 to 1.8, making one strip 4.5 units long that fits within the
  // frame's width.
  for (int i = -2; i <= 2; ++i) scene.Show("white", {0.9f * i, 0, 0}).color.a = 0.5f;
  scene.Step();

  FramePixels frame(scene.Screenshot());
  // The centre of the middle square is covered by that square alone, so its colour is the
  // reference for a single layer.
  const Rgb once = frame.At(kCentreX, kCentreY);
  int first = -1;
  int last = -1;
  // Finds the strip's two ends along the centre row. A row of pure background leaves first at -1,
  // which the assertion after the loop catches before the range is used.
  for (int x = 0; x < frame.width(); ++x) {
    if (frame.At(x, kCentreY) == SdlTestWorld::kBackground) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0);
  // The strip should be 4.5 * 54.1 = 243.45 pixels long, give or take the rounding at its two
  // ends.
  EXPECT_NEAR(last - first + 1, 5 * 0.9 * 54.1, 2);
  // The whole strip must have the single-layer colour. A gap showing background and a pixel
  // blended twice would both lower the count. The range excludes its end, hence last + 1 and a
  // height of one row.
  EXPECT_EQ(frame.CountIn(once, first, kCentreY, last + 1, kCentreY + 1), last - first + 1);
}

// Rows in FramePixels are counted upwards, as world y is, so heights are added to kCentreY without
// a flip. For the sprite sunk by a quarter, it spans -0.75 to 0.25 and the mask -0.5 to 0.5: rows
// 372 to 447, 75 rows of 100 pixels.
TEST(SdlFrame, AMaskedSpriteShowsOnlyInsideItsMaskAndLeavesTheRestExactlyBackground) {
  struct Case {
    const char* name;
    float spriteY;          // the sprite's centre, under a tile object standing at the origin
    engine::Rect maskRect;  // relative to the tile
  };
  const Case cases[] = {
      {"upper half above the waterline", 0, {-0.5f, 0, 1, 0.5f}},
      {"sunk by a quarter", -0.25f, {-0.5f, -0.5f, 1, 1}},
      {"sunk out of sight", -1.0f, {-0.5f, -0.5f, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    scene.AddSquareSprite("red", "#FF0000");
    engine::GameObject& tile = scene.world.CreateObject("tile");
    tile.AddComponent<engine::SpriteMask>().localRect = c.maskRect;
    // The mask sits on the tile, and the sprite comes under it by being made a child. With the
    // tile at the origin, the sprite's local and world positions are the same.
    scene.Show("red", {0, c.spriteY, 0}).transform().SetParent(&tile.transform());
    scene.Step();

    // The rows where the sprite and the mask overlap, at 100 pixels per unit.
    const int low =
        kCentreY + static_cast<int>(100 * std::max(c.spriteY - 0.5f, c.maskRect.yMin()));
    const int high =
        kCentreY + static_cast<int>(100 * std::min(c.spriteY + 0.5f, c.maskRect.yMax()));
    // The sprite sunk out of sight only touches the mask's lower edge: low and high are both 372,
    // so no red pixel is expected.
    const int visible = 100 * std::max(0, high - low);
    FramePixels frame(scene.Screenshot());
    // The three counts work together: the overlap is filled with red, no red lies outside it, and
    // every other pixel is exactly background, which leaves no room for a blended mask edge.
    EXPECT_EQ(frame.CountIn(kRed, kCentreX - 50, low, kCentreX + 50, high), visible);
    EXPECT_EQ(frame.Count(kRed), visible);
    EXPECT_EQ(frame.Count(SdlTestWorld::kBackground), frame.width() * frame.height() - visible);
  }
}

TEST(SdlFrame, OverlappingSpritesAreDrawnInSortingOrderThenCreationOrder) {
  struct Case {
    const char* name;
    int redOrder;
    int blueOrder;
    Rgb inFront;
  };
  const Case cases[] = {
      {"red sorts in front though made first", 1, 0, kRed},
      {"blue sorts in front", 0, 1, kBlue},
      {"same order: the later one in front", 0, 0, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    scene.AddSquareSprite("red", "#FF0000");
    scene.AddSquareSprite("blue", "#0000FF");
    // Red covers x from -0.75 to 0.25 and blue from -0.25 to 0.75, so both cover the centre. Red
    // is created first in each case, so with equal orders only creation order can put blue in
    // front.
    scene.Show("red", {-0.25f, 0, 0}, c.redOrder);
    scene.Show("blue", {0.25f, 0, 0}, c.blueOrder);
    scene.Step();

    FramePixels frame(scene.Screenshot());
    EXPECT_EQ(frame.At(kCentreX, kCentreY), c.inFront);
    // Forty pixels to either side is 0.4 units, where just one of the squares reaches. This shows
    // that both were drawn and that the front one did not replace the other.
    EXPECT_EQ(frame.At(kCentreX - 40, kCentreY), kRed);
    EXPECT_EQ(frame.At(kCentreX + 40, kCentreY), kBlue);
  }
}

TEST(SdlFrame, TurnsAnticlockwiseAboutThePivotAndMirrorsNegativeScales) {
  struct Case {
    const char* name;
    float angle;
    float scaleX;
    int dx, dy;  // where the bar points from its pivot
  };
  const Case cases[] = {
      {"unturned points right", 0, 1, 1, 0},
      {"a quarter turn points up", 90, 1, 0, 1},
      {"a quarter turn back points down", -90, 1, 0, -1},
      {"mirrored points left", 0, -1, -1, 0},
      {"mirrored then turned points down", 90, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    engine::SpriteInfo bar;
    bar.file = scene.WriteFile(
        "bar.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"20\" "
        "viewBox=\"0 0 100 20\"><rect width=\"100\" height=\"20\" fill=\"#00FF00\"/></svg>");
    bar.size = {1, 0.2f};
    // The pivot is the middle of the bar's left end. Unturned, the bar reaches 100 pixels to the
    // right of the frame's centre and 10 pixels above and below it.
    bar.pivot = {0, 0.5f};
    scene.world.spriteCatalog().Add("bar", bar);
    auto& sprite = scene.Show("bar", {0, 0, 0});
    sprite.transform().SetRotation(engine::Quat::AboutZ(c.angle));
    // The scale acts before the rotation: mirroring turns the bar from (1, 0) to (-1, 0), and a
    // quarter turn anticlockwise then brings it to (0, -1), which is down.
    sprite.transform().SetLocalScale({c.scaleX, 1, 1});
    scene.Step();

    FramePixels frame(scene.Screenshot());
    // Measures along the expected direction (dx, dy) and across it along (-dy, dx), so the same
    // four probes serve each case. For a bar pointing up, at(60, 30) is the pixel 30 left of the
    // centre and 60 above it.
    const auto at = [&](int along, int across) {
      return frame.At(kCentreX + c.dx * along - c.dy * across,
                      kCentreY + c.dy * along + c.dx * across);
    };
    EXPECT_EQ(at(60, 0), kGreen);
    // This point is behind the pivot, so a bar turned or mirrored the wrong way by half a turn
    // would show here. The next two probes are 30 pixels to the side, beyond the bar's half
    // thickness of 10.
    EXPECT_EQ(at(-60, 0), SdlTestWorld::kBackground);
    EXPECT_EQ(at(60, 30), SdlTestWorld::kBackground);
    EXPECT_EQ(at(60, -30), SdlTestWorld::kBackground);
  }
}

TEST(SdlFrame, ReadsTheCatalogFromTheDataFolderWithFilesRelativeToIt) {
  SdlTestWorld scene({{"art/sprites.json",
                       R"({"sprites": {"leaf": {"file": "plants/leaf.svg", "size": [1, 1]}}})"},
                      {"art/plants/leaf.svg", sdl_testing::SquareSvg("#00FF00")}});
  // An assertion, because the rest of the test has nothing to show if the catalog entry was not
  // read.
  ASSERT_NE(scene.world.spriteCatalog().Find(std::string("leaf")), nullptr);
  scene.Show("leaf", {0, 0, 0});
  scene.Step();

  FramePixels frame(scene.Screenshot());
  // The count can be exact because a square of 100 pixels centred on (195, 422) has its edges on
  // whole pixels.
  EXPECT_EQ(frame.Count(kGreen), 100 * 100);
  EXPECT_TRUE(scene.log.errors().empty());
}

TEST(SdlFrame, AMissingOrBrokenPictureLogsOneLineAndTheRestIsStillDrawn) {
  struct Case {
    const char* name;
    const char* file;
    const char* contents;  // null: the file is not there
  };
  const Case cases[] = {
      {"missing vector art", "gone.svg", nullptr},
      {"vector art that is not", "junk.svg", "this is not a picture"},
      {"garbage holding an svg tag", "junk.svg", "garbage <svg garbage"},
      {"vector art that names no size", "junk.svg", "<svg></svg>"},
      {"vector art cut off in its start tag", "junk.svg", "<svg width='10' height='10'"},
      {"a corrupt bitmap", "junk.png", "\x89PNG but then nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    engine::SpriteInfo info;
    info.file = scene.dir.path() + "/" + c.file;
    // The path is put in the catalog even when nothing is written there, which is how the missing
    // file case comes about.
    if (c.contents) scene.WriteFile(c.file, c.contents);
    scene.world.spriteCatalog().Add("broken", info);
    // The same file at a second size: the first frame's pictures are made together, and the
    // one that fails takes its other size with it.
    info.size = {0.5f, 0.5f};
    scene.world.spriteCatalog().Add("broken small", info);
    scene.AddSquareSprite("red", "#FF0000");
    scene.Show("broken", {-1, 0, 0});
    // Both broken sprites lie within the frame. Off it their pictures would not be made at all,
    // and no failure would be seen.
    scene.Show("broken small", {-1, -2, 0});
    scene.Show("red", {1, 0, 0});
    // Three frames ask for the same broken pictures, so logging the failure on each frame would
    // give more than the one line expected below.
    scene.Step(3);

    std::vector<std::string> lines = scene.log.LinesStartingWith("TextureCache:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
    FramePixels frame(scene.Screenshot());
    EXPECT_EQ(frame.Count(kRed), 100 * 100);
    // Together with the red count this leaves no pixel for the broken sprites: no placeholder is
    // drawn in their place.
    EXPECT_EQ(frame.Count(SdlTestWorld::kBackground), frame.width() * frame.height() - 100 * 100);
#if defined(__SANITIZE_ADDRESS__)
    // Nothing of the failed picture is lost, on whichever thread it was decoded.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
  }
}

TEST(SdlFrame, FollowsAResizedWindowAndRasterizesAgainAtTheNewDensity) {
  SdlTestWorld scene;
  scene.AddSquareSprite("red", "#FF0000");
  scene.Show("red", {0, 0, 0});
  scene.Step();
  EXPECT_EQ(scene.backend.frameRenderer()->textures().textureCount(), 1u);

  // Halving both sides keeps the view the same in units but halves the density to 422 / 8.44 = 50
  // pixels per unit, so the unit square must now cover 50 * 50 pixels.
  SDL_SetWindowSize(scene.backend.window(), 195, 422);
  scene.Step();
  EXPECT_EQ(scene.world.screen().width, 195);
  EXPECT_EQ(scene.world.screen().height, 422);
  FramePixels frame(scene.Screenshot());
  ASSERT_EQ(frame.width(), 195);
  ASSERT_EQ(frame.height(), 422);
  EXPECT_EQ(frame.Count(kRed), 50 * 50);

  // The size the old window needed is let go once no frame has drawn it for a while.
  scene.Step(60 * 12);
  // The sprite is still drawn at the new size, so a count of one means that the old 100-pixel
  // texture has gone and the 50-pixel one has stayed.
  EXPECT_EQ(scene.backend.frameRenderer()->textures().textureCount(), 1u);
}

TEST(SdlFrame, ANewScenesFirstFrameLetsTheLastScenesPicturesGoBeforeMakingItsOwn) {
  SdlTestWorld scene;
  scene.AddSquareSprite("red", "#FF0000");
  scene.AddSquareSprite("green", "#00FF00");
  scene.AddSquareSprite("blue", "#0000FF");
  // Each scene brings its camera; red is in both.
  const auto sceneShowing = [&scene](const char* first, const char* second) {
    // The inner function runs when the scene is loaded, after sceneShowing has returned, so it
    // copies the two names and refers only to the scene, which outlives it.
    return [&scene, first, second](engine::World& world) {
      world.CreateObject("camera").AddComponent<engine::Camera>().orthographicSize =
          sdl_testing::kHundredPixelsPerUnit;
      scene.Show(first, {-1, 0, 0});
      scene.Show(second, {1, 0, 0});
    };
  };
  scene.world.RegisterScene("Meadow", sceneShowing("red", "green"));
  scene.world.RegisterScene("Pond", sceneShowing("red", "blue"));
  scene.world.LoadScene("Meadow");
  scene.Step(3);
  const engine::sdl::TextureCache& textures = scene.backend.frameRenderer()->textures();
  EXPECT_EQ(textures.textureCount(), 2u);

  scene.world.LoadScene("Pond");
  // A single frame is enough here, while a size that falls out of use within a scene is given many
  // frames before it is checked.
  scene.Step();
  // Green went before blue was made; red stayed as it was.
  EXPECT_EQ(textures.textureCount(), 2u);
  FramePixels frame(scene.Screenshot());
  EXPECT_EQ(frame.Count(kRed), 100 * 100);
  EXPECT_EQ(frame.Count(kBlue), 100 * 100);
  EXPECT_EQ(frame.Count(kGreen), 0);
}

// At 100 pixels per unit the frame reaches 1.95 units either side of the centre, and green stands
// 3.5 units to the right. The texture count of one can then only be red's.
TEST(SdlFrame, APictureWhollyOffTheFrameIsNeitherMadeNorKept) {
  SdlTestWorld scene;
  scene.AddSquareSprite("red", "#FF0000");
  scene.AddSquareSprite("green", "#00FF00");
  scene.Show("red", {0, 0, 0});
  // Turned, it could reach in by its diagonal: still a unit and more beyond the frame's edge.
  scene.Show("green", {3.5f, 0, 0}).transform().SetRotation(engine::Quat::AboutZ(45));
  scene.Step(3);
  EXPECT_EQ(scene.backend.frameRenderer()->textures().textureCount(), 1u);
  EXPECT_EQ(FramePixels(scene.Screenshot()).Count(kRed), 100 * 100);
}

}  // namespace
