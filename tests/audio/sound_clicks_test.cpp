// No clicks: a run of the game through its own scenes recorded through SDL's disk driver, where
// every sound that starts or stops leans into or out of silence over a few milliseconds instead
// of jumping there in one sample: the home music starting and giving way to the story's, a
// hidden window's pause and its return, one step cut short by the next, a splash silenced by
// the sound switch, the music switched off and on, and the game closing while it plays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "audio/disk_recording.h"
#include "flow/flow_run.h"
#include "game/audio_controller.h"
#include "game/level_loader.h"

namespace {

using rabbit::AudioController;
using testing_support::kLead;

constexpr std::size_t kRamp = engine::sdl::kRampFrames;

constexpr std::size_t kFrame = testing_support::kSamplesPerFrame;

// The largest jump allowed between a silent sample and a sounding one: about -42 dBFS, under
// the -37 dBFS hard cut that was heard as a click, and above what a few milliseconds' ramp
// leaves at its quiet end.
constexpr int kClick = 256;
// Silence is this many zeros in a row; a wave crossing zero never rests on it that long.
constexpr std::size_t kSilence = 64;
// How many samples on the sounding side of an edge are looked at.
constexpr std::size_t kEdgeSpan = 8;

struct Edge {
  std::size_t at;  // the first sounding sample of a start, the first silent one of a stop
  bool start;
  int jump;  // the largest step between neighbouring samples across the edge
};

int LargestStep(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int largest = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < samples.size(); ++i) {
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

// Every edge between sound and silence. The recording starts in silence, however short, and one
// that ends on sound ends with a stop: the device falls silent after its last sample.
std::vector<Edge> Edges(const std::vector<std::int16_t>& out) {
  std::vector<Edge> edges;
  std::size_t i = testing_support::FirstSound(out, 0);
  if (i < out.size()) edges.push_back({i, true, LargestStep(out, i, i + kEdgeSpan)});
  while (i < out.size()) {
    if (out[i] != 0) {
      ++i;
      continue;
    }
    const std::size_t end = testing_support::FirstSound(out, i);
    if (end - i >= kSilence || end == out.size()) {
      const std::size_t from = i >= kEdgeSpan ? i - kEdgeSpan : 0;
      edges.push_back({i, false, LargestStep(out, from, i + 1)});
      if (end < out.size())
        edges.push_back({end, true, LargestStep(out, end - 1, end + kEdgeSpan)});
    }
    i = end;
  }
  if (!out.empty() && out.back() != 0) {
    const std::size_t from = out.size() >= kEdgeSpan ? out.size() - kEdgeSpan : 0;
    edges.push_back({out.size(), false,
                     std::max(LargestStep(out, from, out.size()), std::abs(out.back() + 0))});
  }
  return edges;
}

// Where `clip` begins from its first sample in `out`, somewhere in [from, to]: the first place
// whose 2000 samples after a ramp's lean are the clip's, sample for sample.
std::optional<std::size_t> ClipStart(const std::vector<std::int16_t>& out,
                                     const std::vector<std::int16_t>& clip, std::size_t from,
                                     std::size_t to) {
  constexpr std::size_t kCount = 2000;
  const std::size_t lean = engine::sdl::kRampFrames;
  if (clip.size() < lean + kCount) return std::nullopt;
  for (std::size_t start = from; start <= to && start + lean + kCount <= out.size(); ++start) {
    std::size_t i = lean;
    while (i < lean + kCount && out[start + i] == clip[i]) ++i;
    if (i == lean + kCount) return start;
  }
  return std::nullopt;
}

// The largest step of `out` over [from, to) beyond what the two clips playing there explain:
// `first` until `second` begins at `secondStart`, each step no larger than the clip's own plus
// what a gain leaning by a ramp's step adds, and two for the roundings. A cut from one to the
// other leaves the whole of the first's last sample unexplained.
int UnexplainedStep(const std::vector<std::int16_t>& out, std::size_t from, std::size_t to,
                    const std::vector<std::int16_t>& first, std::size_t firstStart,
                    const std::vector<std::int16_t>& second, std::size_t secondStart) {
  const auto at = [](const std::vector<std::int16_t>& clip, std::size_t start, std::size_t i) {
    return i < start ? 0 : static_cast<int>(clip[(i - start) % clip.size()]);
  };
  int largest = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < out.size(); ++i) {
    const bool firstPlays = i < secondStart;
    const std::vector<std::int16_t>& clip = firstPlays ? first : second;
    const std::size_t start = firstPlays ? firstStart : secondStart;
    const int own = std::abs(at(clip, start, i) - at(clip, start, i - 1));
    const int lean = std::abs(at(clip, start, i)) / engine::sdl::kRampFrames;
    const int step = std::abs(out[i] - out[i - 1]);
    largest = std::max(largest, step - own - lean - 2);
  }
  return largest;
}

class SoundClicksTest : public ::testing::Test {
 protected:
  SoundClicksTest() : recording_(run_.tw.dataDir.path()) {}

  void Frame(int count = 1) { recording_.Frame(run_.tw, count); }
  void FramesUntilScene(const std::string& name) {
    for (int i = 0; i < 600 && run_.scene() != name; ++i) Frame();
    ASSERT_EQ(run_.scene(), name);
  }
  AudioController& audio() { return *AudioController::Instance.Get(); }
  void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }

  // Where each thing happened in the game, as far as the written samples had been read: as
  // the frame after it began, or just after a scene opened, a frame or two after its music.
  struct Moment {
    const char* what;
    std::size_t mark;
    bool stops;   // a sound falls silent soon after
    bool starts;  // a sound comes out of silence soon after
  };
  void Mark(const char* what, bool stops, bool starts) {
    moments_.push_back({what, recording_.Mark(), stops, starts});
  }

  testing_support::FlowRun run_{0};
  testing_support::DiskRecording recording_;
  std::vector<Moment> moments_;
};

TEST_F(SoundClicksTest, EverySoundStartsAndStopsWithoutAJump) {
  Frame(60);
  ASSERT_TRUE(recording_.player().open()) << "the disk device did not open";
  moments_.push_back({"the home music starts", 0, false, true});

  run_.Tap("PlayButton");
  FramesUntilScene("Story");
  // The story's music may follow the home's last ramp within a few samples, so no silence
  // need lie between them; the switch is held against the two clips instead.
  const std::size_t switchMark = recording_.Mark();
  Frame(60);

  Mark("a hidden window pauses the music", true, false);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Frame(30);
  Mark("the window's return goes on with it", false, true);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  Frame(30);

  ASSERT_TRUE(rabbit::LevelLoader::LoadScene("Game"));
  FramesUntilScene("Game");
  Frame(90);  // the music's one-second fade

  // A step cut short by the next one: no silence between them, so no edge either; the cut
  // must not step further than the two sounds do on their own.
  const std::size_t cutMark = recording_.Mark();
  audio().PlayMoveSound({0, 1, 0});
  Frame(3);
  audio().PlayMoveSound({-1, 0, 0});
  Frame(40);

  audio().PlaySound(audio().waterSplash, false);
  Frame(10);
  Mark("the sound switch silences a splash", true, false);
  audio().ToggleSound(false);
  Frame(30);
  audio().ToggleSound(true);
  ASSERT_TRUE(rabbit::LevelLoader::LoadScene("Home"));
  FramesUntilScene("Home");
  Mark("the home music starts again at home", false, true);
  Frame(60);
  Mark("the sound switch stops the music", true, false);
  audio().ToggleSound(false);
  Frame(30);
  Mark("and starts it again", false, true);
  audio().ToggleSound(true);
  Frame(60);
  const std::vector<std::int16_t> home = recording_.Decoded(audio().backgroundMusicHome);
  const std::vector<std::int16_t> story = recording_.Decoded(audio().backgroundMusicStory);
  const std::vector<std::int16_t> up = recording_.Decoded(audio().up);
  const std::vector<std::int16_t> left = recording_.Decoded(audio().left);
  Mark("the game closes while the music plays", true, false);

  const std::vector<std::int16_t> out = recording_.Heard();
  ASSERT_GT(out.size(), moments_.back().mark);
  const std::vector<Edge> edges = Edges(out);
  for (const Moment& moment : moments_) {
    SCOPED_TRACE(moment.what);
    // The edge lands once the device has played what it held when the game asked, and after a
    // ramp; a frame's worth of its buffer more may pass before a new sound begins.
    const std::size_t from = moment.mark - std::min(moment.mark, 3 * kFrame);
    const std::size_t until = moment.mark + kLead + 2048;
    bool stopped = false, started = false;
    for (const Edge& edge : edges) {
      if (edge.at < from || edge.at > until) continue;
      (edge.start ? started : stopped) = true;
    }
    if (moment.stops) {
      EXPECT_TRUE(stopped) << "no silence after it";
    }
    if (moment.starts) {
      EXPECT_TRUE(started) << "no sound out of silence after it";
    }
  }
  int largest = 0;
  for (const Edge& edge : edges) {
    EXPECT_LE(edge.jump, kClick) << (edge.start ? "a start" : "a stop") << " at sample " << edge.at;
    largest = std::max(largest, edge.jump);
  }
  RecordProperty("largest_jump_at_an_edge", largest);

  // Home to story: the home music from its beginning, the story's from somewhere after the
  // switch, and nothing between them that the two and their ramps do not explain.
  const std::size_t heardHome = testing_support::FirstSound(out, 0);
  const std::optional<std::size_t> homeStart =
      ClipStart(out, home, heardHome > 8 ? heardHome - 8 : 0, heardHome);
  const std::optional<std::size_t> storyStart =
      ClipStart(out, story, switchMark - 3 * kFrame, switchMark + kLead + 4096);
  ASSERT_TRUE(homeStart) << "the home music did not start from its beginning";
  ASSERT_TRUE(storyStart) << "the story's music did not start from its beginning";
  const int atSwitch = UnexplainedStep(out, switchMark - 3 * kFrame, *storyStart + 2 * kRamp, home,
                                       *homeStart, story, *storyStart);
  EXPECT_LE(atSwitch, kClick) << "home to story";
  RecordProperty("largest_unexplained_step_from_home_to_story", atSwitch);

  const int natural = std::max(LargestStep(up, 0, up.size()), LargestStep(left, 0, left.size()));
  const int atCut = LargestStep(out, cutMark, cutMark + 3 * kFrame + 2 * kLead);
  EXPECT_LE(atCut, natural + kClick) << "the step cut short";
  RecordProperty("largest_step_over_the_cut_step", atCut);
  RecordProperty("largest_step_of_the_two_steps", natural);
}

}  // namespace
