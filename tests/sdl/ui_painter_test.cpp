// What the SDL backend draws of the interface: texts in their tag colours, aligned and shrunk
// to fit their rectangle, on one baseline whatever marks their capitals carry, and plain or
// pictured images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "sdl/sdl_test_world.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::Rgb;
using sdl_testing::SdlTestWorld;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};

// A label centred on the 390×844 frame, which is the interface's own reference size, so
// reference pixels are frame pixels.
engine::UIText& Label(SdlTestWorld& scene, const std::string& text, engine::Vec2 size,
                      float fontSize) {
  auto& label = scene.world.CreateObject("label").AddComponent<engine::UIText>();
  label.sizeDelta = size;
  label.fontSize = fontSize;
  label.SetText(text);
  return label;
}

// Columns [first, last] holding pixels that are not the background; first > last when none.
struct Columns {
  int first = 1 << 30, last = -1, bottom = 1 << 30, top = -1;
};

Columns InkOf(const FramePixels& frame) {
  Columns ink;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.At(x, y) == SdlTestWorld::kBackground) continue;
      ink = {std::min(ink.first, x), std::max(ink.last, x), std::min(ink.bottom, y),
             std::max(ink.top, y)};
    }
  }
  return ink;
}

Columns ColumnsOf(const FramePixels& frame, Rgb color) {
  Columns found;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.At(x, y) != color) continue;
      found = {std::min(found.first, x), std::max(found.last, x), std::min(found.bottom, y),
               std::max(found.top, y)};
    }
  }
  return found;
}

TEST(SdlInterface, ColourTagsDrawTheirWordsInTheirColourTimesTheLabelColour) {
  struct Case {
    const char* name;
    engine::Color labelColor;
    Rgb tagged;
    Rgb plain;
  };
  const Case cases[] = {
      {"white label", {1, 1, 1, 1}, kRed, kWhite},
      {"yellow label", {1, 1, 0, 1}, kRed, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    Label(scene, "<color=#FF0000>HH</color>HH", {300, 80}, 48).color = c.labelColor;
    scene.Step();

    FramePixels frame(scene.Screenshot());
    const Columns tagged = ColumnsOf(frame, c.tagged);
    const Columns plain = ColumnsOf(frame, c.plain);
    // Solid strokes of a large font carry the colour exactly; the tagged word comes first.
    EXPECT_GT(frame.Count(c.tagged), 100);
    EXPECT_GT(frame.Count(c.plain), 100);
    EXPECT_LT(tagged.last, plain.first);
    // Both words sit inside the label's rectangle, x 45 to 345 and y 382 to 462.
    EXPECT_GE(tagged.first, 45);
    EXPECT_LE(plain.last, 345);
    EXPECT_GE(std::min(tagged.bottom, plain.bottom), 382);
    EXPECT_LE(std::max(tagged.top, plain.top), 462);
  }
}

TEST(SdlInterface, TextIsAlignedInItsRectangle) {
  struct Case {
    const char* name;
    engine::TextAlign align;
    engine::VerticalAlign verticalAlign;
  };
  const Case cases[] = {
      {"left and top", engine::TextAlign::Left, engine::VerticalAlign::Top},
      {"centre and middle", engine::TextAlign::Center, engine::VerticalAlign::Middle},
      {"right and bottom", engine::TextAlign::Right, engine::VerticalAlign::Bottom},
  };
  // The rectangle spans x 45 to 345 and y 322 to 522; the word is far smaller.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    auto& label = Label(scene, "HI", {300, 200}, 40);
    label.align = c.align;
    label.verticalAlign = c.verticalAlign;
    scene.Step();

    const Columns ink = InkOf(FramePixels(scene.Screenshot()));
    ASSERT_LE(ink.first, ink.last);
    const int middleX = (ink.first + ink.last) / 2;
    const int middleY = (ink.bottom + ink.top) / 2;
    // Glyphs keep a few pixels of bearing and line spacing from the edges they lean on.
    constexpr int kSlack = 12;
    switch (c.align) {
      case engine::TextAlign::Left:
        EXPECT_LE(ink.first - 45, kSlack);
        break;
      case engine::TextAlign::Center:
        EXPECT_NEAR(middleX, 195, 3);
        break;
      case engine::TextAlign::Right:
        EXPECT_LE(345 - ink.last, kSlack);
        break;
    }
    switch (c.verticalAlign) {
      case engine::VerticalAlign::Top:
        EXPECT_LE(522 - ink.top, kSlack);
        break;
      case engine::VerticalAlign::Middle:
        EXPECT_NEAR(middleY, 422, kSlack);
        break;
      case engine::VerticalAlign::Bottom:
        EXPECT_LE(ink.bottom - 322, kSlack);
        break;
    }
  }
}

TEST(SdlInterface, MarksOverCapitalsReachAboveTheLineInsteadOfLoweringIt) {
  // The same line with and without a ring over its capital, which rises above the font's
  // ascent: both stand on one baseline, and only the ring reaches higher.
  Columns ink[2];
  const char* texts[] = {"HAH", "H\u00C5H"};
  for (int i = 0; i < 2; ++i) {
    SdlTestWorld scene;
    Label(scene, texts[i], {300, 80}, 48);
    scene.Step();
    ink[i] = InkOf(FramePixels(scene.Screenshot()));
    ASSERT_LE(ink[i].first, ink[i].last) << texts[i];
  }
  EXPECT_EQ(ink[1].bottom, ink[0].bottom) << "the baseline moved";
  EXPECT_GT(ink[1].top, ink[0].top) << "no ring above the capital";
}

TEST(SdlInterface, TextTooLongForItsRectangleShrinksUntilItFitsInside) {
  SdlTestWorld scene;
  // A 120×40 rectangle: x 135 to 255, y 402 to 442.
  Label(scene, "A line far too long for its box", {120, 40}, 40);
  scene.Step();

  const Columns ink = InkOf(FramePixels(scene.Screenshot()));
  ASSERT_LE(ink.first, ink.last) << "the text was not drawn at all";
  EXPECT_GE(ink.first, 135);
  EXPECT_LE(ink.last, 254);
  EXPECT_GE(ink.bottom, 402);
  EXPECT_LE(ink.top, 441);
  // Shrunk only as far as needed: it still spans most of the width.
  EXPECT_GT(ink.last - ink.first, 90);
}

TEST(SdlInterface, ImagesFillTheirRectangleWithTheirTintOrPicture) {
  struct Case {
    const char* name;
    const char* sprite;  // empty: a plain rectangle
    engine::Color color;
    int width, height;
    Rgb expected;
  };
  const Case cases[] = {
      {"plain rectangle", "", {1, 1, 0, 1}, 100, 60, kYellow},
      {"white picture tinted red", "white", {1, 0, 0, 1}, 80, 80, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    scene.AddSquareSprite("white", "#FFFFFF");
    auto& image = scene.world.CreateObject("panel").AddComponent<engine::UIImage>();
    image.sizeDelta = {static_cast<float>(c.width), static_cast<float>(c.height)};
    image.color = c.color;
    image.SetSprite(c.sprite);
    scene.Step();

    FramePixels frame(scene.Screenshot());
    const int left = 195 - c.width / 2;
    const int bottom = 422 - c.height / 2;
    EXPECT_EQ(frame.CountIn(c.expected, left, bottom, left + c.width, bottom + c.height),
              c.width * c.height);
    EXPECT_EQ(frame.Count(c.expected), c.width * c.height);
  }
}

TEST(SdlInterface, APictureAPixelOffItsPlaceIsStretchedFromItsOneTexture) {
  SdlTestWorld scene;
  scene.AddSquareSprite("red", "#FF0000");
  // A square picture in a place a pixel wider: rasterized square, stretched to its place.
  auto& image = scene.world.CreateObject("panel").AddComponent<engine::UIImage>();
  image.sizeDelta = {101, 100};
  image.SetSprite("red");
  scene.Step(3);
  EXPECT_EQ(scene.backend.frameRenderer()->textures().textureCount(), 1u);
  EXPECT_EQ(FramePixels(scene.Screenshot()).Count(kRed), 101 * 100);

  // Opaque art, half faded: that one texture still blends over the background.
  image.color.a = 0.5f;
  scene.Step();
  const Rgb faded = FramePixels(scene.Screenshot()).At(195, 422);
  EXPECT_NEAR(faded.r, (255 + 51) / 2, 2);
  EXPECT_NEAR(faded.g, 102 / 2, 2);
  EXPECT_NEAR(faded.b, 153 / 2, 2);
}

}  // namespace
