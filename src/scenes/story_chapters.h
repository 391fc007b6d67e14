// The story's chapters as written in data/story/chapters.json: a title and the panels of each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rabbit {

struct StoryPanel {
  std::string sprite;
  std::string caption;
};

struct StoryChapter {
  std::string title;
  std::vector<StoryPanel> panels;
};

inline constexpr int kStoryChapterCount = 6;

// Six chapters in order. A missing or malformed file logs one line and gives the chapters'
// panels without words, so the story still shows its pictures.
std::vector<StoryChapter> ParseStoryChapters(std::string_view json, std::string_view sourceName);
std::vector<StoryChapter> LoadStoryChapters(const std::string& dataFolder);

}  // namespace rabbit
