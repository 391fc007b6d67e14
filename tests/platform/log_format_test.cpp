/*
 * Checks the text made from floats and the capture of log lines. The capture object has to exist
 * before the lines are logged.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "support/log_capture.h"

namespace {

TEST(FormatFloat, PrintsTheShortestTextThatReadsBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0, "0"},          {30, "30"},
               {51, "51"},        {120, "120"},
               {12.5f, "12.5"},   {0.1f, "0.1"},
               {-7.25f, "-7.25"}, {1.0f / 3, "0.33333334"},
               {1e20f, "1e+20"},  {123456.7f, "123456.7"},
               {1000, "1000"},    {-3, "-3"}};
  // Shortest means as few digits as still give the same float back: 0.1 needs one, while a third
  // needs eight.
  for (const auto& c : cases) EXPECT_EQ(engine::FormatFloat(c.value), c.text) << c.value;
}

TEST(Log, CapturedLinesKeepTheirLevelAndOrder) {
  testing_support::LogCapture log;
  engine::Log::Info("best 0");
  engine::Log::Error("SpriteCatalog: missing");
  engine::Log::Info("Finished! Next level: 1");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"best 0", "SpriteCatalog: missing",
                                                   "Finished! Next level: 1"}));
  // The error appears in both lists, the info lines in the first alone.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"SpriteCatalog: missing"}));
}

}  // namespace
