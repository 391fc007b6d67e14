// Walks a few runs' roads with nothing but the rules core: every road chains from the last,
// its end cell wins, the cell below its start is water, and control comes after the tiles rose.
#include <cstdint>
#include <cstdio>

#include "rules/level_times.h"
#include "rules/road.h"
#include "rules/step_judgement.h"

int main() {
  using namespace rabbit::rules;
  int faults = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Cell start;
    for (const Road& road : RoadsOfRun(seed, 60)) {
      const bool sound = road.found && road.start == start &&
                         JudgeStep(road, road.end).outcome == StepOutcome::EndReached &&
                         JudgeStep(road, road.start + kDown).outcome == StepOutcome::OffRoad &&
                         static_cast<int>(road.cells.size()) == road.mapHeight + 1;
      if (!sound) ++faults;
      start = road.end;
    }
  }
  if (TimesOfLevel(1).playFrom() <= TimesOfLevel(1).rise) ++faults;
  std::printf("rules core alone: %d faults\n", faults);
  return faults == 0 ? 0 : 1;
}
