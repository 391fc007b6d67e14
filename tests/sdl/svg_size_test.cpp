// Vector art must name its size before SDL_image sees it: what names one, what does not, and
// every picture the game ships.
#include "backends/sdl/svg_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/text_file.h"

namespace {

using engine::sdl::SvgNamesItsSize;

TEST(SvgSize, APositiveWidthAndHeightOrViewBoxInTheStartTagIsASize) {
  struct Case {
    const char* svg;
    bool named;
  };
  // A zero width and height do not rule a picture out: with viewBox "0,0,4,3" the 4 by 3 box still
  // names a size. Percentages do not count, and a ">" inside a quoted title does not end the tag.
  const Case cases[] = {
      {R"(<svg width="140" height="160">)", true},
      {R"(<?xml version="1.0"?><svg xmlns="x" width='2.5mm' height="1e1px" >)", true},
      {R"(<svg viewBox="0 0 140 160"></svg>)", true},
      {R"(<svg width="0" height="0" viewBox="0,0,4,3">)", true},
      {R"(<svg
            width="10"
            height="10">)",
       true},
      {"", false},
      {"garbage <svg garbage", false},
      {"<svg></svg>", false},
      {R"(<svg width="10" height="10")", false},  // cut off before the tag ends
      {R"(<svg width="10">)", false},
      {R"(<svg width="100%" height="100%">)", false},
      {R"(<svg width="-4" height="4">)", false},
      {R"(<svg viewBox="0 0 0 10">)", false},
      {R"(<svg viewBox="0 0 10">)", false},
      {R"(<svgx width="1" height="1">)", false},
      {R"(<svg title="a > b" width="1" height="1">)", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SvgNamesItsSize(c.svg), c.named) << c.svg;
  }
}

TEST(SvgSize, EveryPictureTheGameShipsNamesItsSize) {
  int pictures = 0;
  // A folder that does not exist makes the iterator below throw, which fails the test.
  for (const std::string& folder :
       {std::string(RR_SOURCE_DIR) + "/data", std::string(RR_FLAGS_DIR)}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // The match is case-sensitive, so "a.SVG" would be neither checked nor counted.
      if (entry.path().extension() != ".svg") continue;
      ++pictures;
      const std::optional<std::string> svg =
          engine::ReadTextFile(entry.path().string(), 4 * 1024 * 1024);
      // Stops the test here, since the next line dereferences the optional; a picture without a
      // size only records a failure, so one run lists them all.
      ASSERT_TRUE(svg) << entry.path();
      EXPECT_TRUE(SvgNamesItsSize(*svg)) << entry.path();
    }
  }
  // Without this floor, folders holding no pictures would pass unchecked; the count spans both,
  // and 301 is the least that passes.
  EXPECT_GT(pictures, 300);
}

}  // namespace
