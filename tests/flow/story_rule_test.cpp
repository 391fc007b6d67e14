// When a story chapter is due, what the rule writes down and logs, and how a chapter, once gone
// through, stays viewed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/flow_run.h"
#include "game/story_controller.h"
#include "scenes/story_scene.h"
#include "support/test_world.h"

namespace {

using rabbit::StoryController;
using testing_support::FlowRun;
using testing_support::TestWorld;

// One row of the rule's table: best and viewed are stored before the call, and the other three are
// what IsStoryTime must then return, store and log. The log is compared whole, so an extra line
// fails as surely as a missing one.
struct StoryBand {
  int best;
  int viewed;
  bool storyTime;
  int viewing;  // "ChapterViewing" afterwards
  std::vector<std::string> lines;
};

TEST(StoryRuleTest, BandsOfTenUpToFiftyEachGiveTheirChapterOnceWithTheirLogLines) {
  // Rows sit on both sides of the band edges: a best of 9 still belongs to chapter 1 and 10 starts
  // chapter 2, while 50 gives chapter 6 and 51 gives none. Past the last band the comparison line
  // is missing too, because viewed no longer plays a part.
  const StoryBand bands[] = {
      {0, 0, true, 1, {"chapterCurrent >  chapterViewed: 1 > 0", "It's story time, chapter: 1"}},
      {9, 0, true, 1, {"chapterCurrent >  chapterViewed: 1 > 0", "It's story time, chapter: 1"}},
      {9, 1, false, 0, {"chapterCurrent >  chapterViewed: 1 > 1", "No story time :( best=9"}},
      {10, 1, true, 2, {"chapterCurrent >  chapterViewed: 2 > 1", "It's story time, chapter: 2"}},
      {49, 4, true, 5, {"chapterCurrent >  chapterViewed: 5 > 4", "It's story time, chapter: 5"}},
      {50, 5, true, 6, {"chapterCurrent >  chapterViewed: 6 > 5", "It's story time, chapter: 6"}},
      {50, 6, false, 0, {"chapterCurrent >  chapterViewed: 6 > 6", "No story time :( best=50"}},
      // Past the last band there is no story, whatever was viewed.
      {51, 0, false, 0, {"No story time :( best=51"}},
      {500, 3, false, 0, {"No story time :( best=500"}},
  };
  for (const StoryBand& band : bands) {
    SCOPED_TRACE("best " + std::to_string(band.best) + ", viewed " + std::to_string(band.viewed));
    // Each row gets its own world, since lines from the row before would break the whole-log
    // comparison.
    TestWorld tw;
    tw.preferences->SetInt("best", band.best);
    tw.preferences->SetInt("ChapterViewed", band.viewed);
    // A chapter left over from an earlier press is overwritten, with 0 when none is due.
    tw.preferences->SetInt("ChapterViewing", 4);
    EXPECT_EQ(StoryController::IsStoryTime(tw.world), band.storyTime);
    EXPECT_EQ(tw.preferences->GetInt("ChapterViewing"), band.viewing);
    EXPECT_EQ(tw.log.lines(), band.lines);
  }
}

TEST(StoryRuleTest, FreshInstallTellsChapterOneOnceThenPlayGoesStraightToTheGame) {
  FlowRun run;
  run.Tap("PlayButton");
  ASSERT_TRUE(run.StepUntilScene("Story"));
  EXPECT_TRUE(run.tw.log.Contains("It's story time, chapter: 1"));
  // The continue button shows after a few seconds of reading.
  run.tw.Step();
  EXPECT_FALSE(run.tw.world.Find("ContinueButton")->activeInHierarchy());
  // The limit is 300 frames, five seconds at 60 frames a second.
  ASSERT_TRUE(run.tw.StepUntil(
      [&] { return run.tw.world.Find("ContinueButton")->activeInHierarchy(); }, 60 * 5));
  run.Tap("ContinueButton");
  ASSERT_TRUE(run.StepUntilScene("Game"));
  EXPECT_TRUE(run.tw.log.Contains("StoryController Finished Story, Load Scene Game"));
  EXPECT_EQ(run.StoredInt("ChapterViewed"), 1);

  run.tw.world.LoadScene("Home");
  ASSERT_TRUE(run.StepUntilScene("Home"));
  run.tw.Step();
  // Cleared so that the indexes below count from this press. Index 1, between the two lines
  // checked, is the comparison of chapter 1 with viewed 1.
  run.tw.log.Clear();
  run.Tap("PlayButton");
  ASSERT_TRUE(run.StepUntilScene("Game"));
  EXPECT_EQ(run.tw.log.lines()[0], "Play Pressed!");
  EXPECT_EQ(run.tw.log.lines()[2], "No story time :( best=0");
}

TEST(StoryRuleTest, ABestThatJumpsOverABandShowsTheLaterChapterAndNeverTheSkippedOne) {
  // A best of 25 falls in the third band, so chapter 3 is due although chapter 2 was never viewed.
  FlowRun run(25, 1);
  EXPECT_TRUE(StoryController::IsStoryTime(run.tw.world));
  EXPECT_EQ(run.StoredInt("ChapterViewing"), 3);
  run.tw.world.LoadScene("Story");
  run.tw.Step();
  run.tw.world.FindComponent<StoryController>()->OnSkip();
  EXPECT_EQ(run.StoredInt("ChapterViewed"), 3);
  // The skip stored 3 as viewed, and 3 > 3 is false. Only the current band's chapter is ever
  // compared, so chapter 2 does not come up again.
  EXPECT_FALSE(StoryController::IsStoryTime(run.tw.world));
}

TEST(StoryRuleTest, TheStoryPageShowsTheDueChapterAndItsPanelsOneAfterAnother) {
  FlowRun run(40, 4);
  // This call has to come before the scene loads: it stores the 5 in "ChapterViewing" that the
  // story page then shows.
  ASSERT_TRUE(StoryController::IsStoryTime(run.tw.world));
  run.tw.world.LoadScene("Story");
  run.tw.Step(2);
  auto* story = run.tw.world.FindComponent<StoryController>();
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->chapterCurrent, 5);
  std::vector<engine::GameObject*> shownPages;
  for (const auto& child : run.tw.world.Find("Story")->transform().children()) {
    if (child->gameObject().name() == "ChapterPage" && child->gameObject().activeSelf()) {
      shownPages.push_back(&child->gameObject());
    }
  }
  ASSERT_EQ(shownPages.size(), 1u);
  // Counts afresh on each call, so the same page can be sampled as time passes.
  auto shownPanels = [&] {
    int shown = 0;
    for (const auto& child : shownPages[0]->transform().children()) {
      shown += child->gameObject().name() == "Panel" && child->gameObject().activeSelf();
    }
    return shown;
  };
  EXPECT_EQ(shownPanels(), 0);
  // The waits add up: one panel by 0.4 seconds, two by 1.4 and three by 2.4.
  run.tw.StepSeconds(0.4);
  EXPECT_EQ(shownPanels(), 1);
  run.tw.StepSeconds(1.0);
  EXPECT_EQ(shownPanels(), 2);
  run.tw.StepSeconds(1.0);
  EXPECT_EQ(shownPanels(), 3);
}

TEST(StoryRuleTest, AViewedChapterSurvivesARestartOfTheGameAtOnce) {
  FlowRun run(12, 1);
  ASSERT_TRUE(StoryController::IsStoryTime(run.tw.world));
  run.tw.world.LoadScene("Story");
  run.tw.Step();
  run.tw.world.FindComponent<StoryController>()->OnSkip();
  // No autosave has run yet: the store was flushed by the skip itself.
  run.tw.ReopenPreferences();
  EXPECT_EQ(run.StoredInt("ChapterViewed"), 2);
  EXPECT_FALSE(StoryController::IsStoryTime(run.tw.world));
}

TEST(StoryRuleTest, ASkipWithoutASceneLoaderStillMarksTheChapterAndStaysInTheStory) {
  // A bare world with no home screen opened, so no live loader is there to change the scene.
  TestWorld tw;
  // Stands in for the IsStoryTime call that would normally choose the chapter.
  tw.preferences->SetInt("ChapterViewing", 2);
  tw.world.RegisterScene("Story", rabbit::BuildStoryScene);
  tw.world.LoadScene("Story");
  tw.Step();
  tw.world.FindComponent<StoryController>()->OnSkip();
  // Sixty frames outlast the loader's half-second transition, so a scene change would have shown
  // by now.
  tw.Step(60);
  EXPECT_EQ(tw.preferences->GetInt("ChapterViewed"), 2);
  EXPECT_EQ(tw.world.activeSceneName(), "Story");
}

}  // namespace
