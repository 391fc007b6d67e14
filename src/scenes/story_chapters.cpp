/*
 * Reads the story's chapters from JSON and returns six of them whatever happens. LoadStoryChapters
 * reads the file and passes its text to ParseStoryChapters; a fault in either goes through
 * Fallback, which logs it and substitutes the numbered pictures. The result is all or nothing: one
 * bad panel discards the chapters already parsed.
 */
#include "scenes/story_chapters.h"

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace rabbit {

namespace {

using Json = nlohmann::ordered_json;

// The chapters as drawn: odd chapters have three panels, even ones four.
std::vector<StoryChapter> PicturesOnly() {
  // Titles and captions stay empty here. Sprite names count from 1 while the vector counts from 0:
  // the last panel of chapter 2 is "story/chapter_2_panel_4", stored in chapters[1].
  std::vector<StoryChapter> chapters(kStoryChapterCount);
  for (int c = 1; c <= kStoryChapterCount; ++c) {
    const int panels = c % 2 == 1 ? 3 : 4;
    for (int p = 1; p <= panels; ++p) {
      chapters[c - 1].panels.push_back(
          {"story/chapter_" + std::to_string(c) + "_panel_" + std::to_string(p), ""});
    }
  }
  return chapters;
}

std::vector<StoryChapter> Fallback(std::string_view sourceName, const std::string& fault) {
  engine::Log::Error("Story chapters " + std::string(sourceName) + ": " + fault +
                     "; the chapters show their pictures without words");
  return PicturesOnly();
}

// Gives a pointer to the string inside the JSON value, without a copy, so it is valid only while
// that value lives. Null means no object, no such member, or a member that is not a string.
const std::string* TextMember(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
}

}  // namespace

std::vector<StoryChapter> ParseStoryChapters(std::string_view json, std::string_view sourceName) {
  // The last argument turns exceptions off: bad input gives a discarded value, which the next line
  // checks.
  const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) return Fallback(sourceName, "not valid JSON");
  // The end iterator also stands for a root that is not an object, so the test below covers both
  // cases.
  const auto list = root.is_object() ? root.find("chapters") : root.end();
  if (list == root.end() || !list->is_array() || list->size() != kStoryChapterCount) {
    return Fallback(sourceName, "needs \"chapters\": a list of 6");
  }
  std::vector<StoryChapter> chapters;
  for (const Json& entry : *list) {
    StoryChapter chapter;
    const std::string* title = TextMember(entry, "title");
    const auto panels = entry.is_object() ? entry.find("panels") : entry.end();
    // The number of panels is free but must not be zero, which the page layout relies on. A title
    // has to be present but may be an empty string.
    if (!title || panels == entry.end() || !panels->is_array() || panels->empty()) {
      // Only finished chapters are in the vector, so its size plus one is the number of the
      // current one: with two done, the message names chapter 3.
      return Fallback(sourceName, "chapter " + std::to_string(chapters.size() + 1) +
                                      " needs a title and a list of panels");
    }
    chapter.title = *title;
    for (const Json& panel : *panels) {
      const std::string* sprite = TextMember(panel, "sprite");
      const std::string* caption = TextMember(panel, "caption");
      if (!sprite || !caption) {
        return Fallback(sourceName, "a panel of chapter " + std::to_string(chapters.size() + 1) +
                                        " needs a sprite and a caption");
      }
      chapter.panels.push_back({*sprite, *caption});
    }
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

std::vector<StoryChapter> LoadStoryChapters(const std::string& dataFolder) {
  const std::string path = dataFolder + "/story/chapters.json";
  const auto text = engine::ReadTextFile(path);
  // The full path serves as the source name, so the log line says which file failed.
  if (!text) return Fallback(path, "cannot be read");
  return ParseStoryChapters(*text, path);
}

}  // namespace rabbit
