/*
 * Checks the parser that cuts text with colour tags into runs of one colour each. Both tests feed
 * a table of inputs through the parser with the same base colour and compare whole run lists, so
 * order, text and colour all count. The first table holds tags that take effect, the second holds
 * tags that are malformed or unmatched and so stay in the text. On a mismatch the actual runs are
 * printed in readable form.
 */
#include "platform/ui/rich_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::ParseRichText;
using engine::TextRun;

// Differs from every colour the tables name, so a run that falls back to the base cannot pass for
// a tagged one.
const Color kBase{0.25f, 0.5f, 0.75f, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
// Named green has half intensity, 128 of 255, and not the full green channel.
const Color kGreen{0, 128 / 255.0f, 0, 1};
const Color kOrange{1, 165 / 255.0f, 0, 1};

struct Case {
  const char* name;
  std::string text;
  std::vector<TextRun> runs;
};

// Writes each run as its text and four channels in brackets, so a failure shows where the split or
// the colour went wrong.
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs) {
    out += "[" + run.text + " @ " + std::to_string(run.color.r) + "," +
           std::to_string(run.color.g) + "," + std::to_string(run.color.b) + "," +
           std::to_string(run.color.a) + "]";
  }
  return out;
}

TEST(RichTextTest, SplitsTextIntoColourRuns) {
  // Hex pairs are read as channel over 255: in #0000FF80 the last pair is 128, giving alpha
  // 128/255. Six digits leave alpha at 1. Neighbouring runs merge by colour value, not by
  // spelling, so red followed by #FF0000 gives the single run "ab".
  const std::vector<Case> cases = {
      {"plain", "Level 3", {{"Level 3", kBase}}},
      {"empty", "", {}},
      {"named", "a<color=red>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
      {"web green, not lime", "<color=green>g</color>", {{"g", kGreen}}},
      {"grey spelt both ways",
       "<color=gray>a</color><color=grey>b</color>",
       {{"ab", Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}}}},
      {"hex, either case", "<color=#FFa500>o</color>", {{"o", kOrange}}},
      {"hex with alpha", "<color=#0000FF80>b</color>", {{"b", Color{0, 0, 1, 128 / 255.0f}}}},
      {"nested returns to the enclosing colour",
       "<color=red>r<color=blue>b</color>r</color>x",
       {{"r", kRed}, {"b", kBlue}, {"r", kRed}, {"x", kBase}}},
      {"open to the end", "<color=red>best", {{"best", kRed}}},
      {"same colours merge", "<color=red>a</color><color=#FF0000>b</color>", {{"ab", kRed}}},
      {"empty runs dropped", "<color=red></color>x<color=blue></color>", {{"x", kBase}}},
      {"a '<' before a tag is text", "<<color=red>x", {{"<", kBase}, {"x", kRed}}},
      {"other tags are text", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRichText(c.text, kBase), c.runs)
        << c.name << ": got " << Describe(ParseRichText(c.text, kBase));
  }
}

TEST(RichTextTest, TagsThatCannotBeReadShowAsWrittenInTheCurrentColour) {
  // A rejected opening tag opens nothing, so its closing tag has nothing to close and is text as
  // well; that is why the pink case comes back as one run. A tag also fails if another '<' comes
  // before its '>': "<color=red " stays text, and the blue tag after it still works.
  const std::vector<Case> cases = {
      {"unknown name and its close", "<color=pink>x</color>", {{"<color=pink>x</color>", kBase}}},
      {"names are lower case", "<color=Red>x", {{"<color=Red>x", kBase}}},
      {"hex too short", "<color=#12345>x", {{"<color=#12345>x", kBase}}},
      {"hex of seven digits", "<color=#1234567>x", {{"<color=#1234567>x", kBase}}},
      {"hex not hex", "<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}},
      {"bare hash", "<color=#>x", {{"<color=#>x", kBase}}},
      {"empty value", "<color=>x", {{"<color=>x", kBase}}},
      {"unclosed at the end", "a<color=red", {{"a<color=red", kBase}}},
      {"unclosed before another tag",
       "<color=red <color=blue>b",
       {{"<color=red ", kBase}, {"b", kBlue}}},
      {"stray close", "a</color>b", {{"a</color>b", kBase}}},
      {"one close too many", "<color=red>r</color></color>", {{"r", kRed}, {"</color>", kBase}}},
      {"broken tag inside a colour",
       "<color=red>a<color=nope>b</color>c",
       {{"a<color=nope>b", kRed}, {"c", kBase}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRichText(c.text, kBase), c.runs)
        << c.name << ": got " << Describe(ParseRichText(c.text, kBase));
  }
}

}  // namespace
