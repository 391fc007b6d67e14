// The road of a level: the cells the rabbit must walk from the start cell to the end cell, one
// unit move at a time, searched from the run seed and the level alone. Each road begins where
// the previous one ended; the search never looks at anything but its own start cell, so the
// road's shape is the same wherever it begins.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/cell.h"

namespace rabbit::rules {

struct Road {
  // In walking order: index 0 is the start cell, index mapHeight the end cell.
  std::vector<Cell> cells;
  Cell start;
  // The last cell; the start cell when the search found no road.
  Cell end;
  int mapHeight = 0;  // moves of the road, and the highest row above the start it may reach
  int mapWidth = 0;   // columns open to either side of the start column
  int countStep = 0;  // cells the search appended, backtracking included
  bool found = false;
};

// Moves of a level's road: one more than the level.
constexpr int PathDistance(int level) {
  return level + 1;
}

// The road of `level` for the run with `runSeed`, beginning at `start`.
Road SearchRoad(std::uint64_t runSeed, int level, Cell start);

// Every road of a run from level 1 up to `lastLevel`, chained from `start`; index 0 is level 1.
std::vector<Road> RoadsOfRun(std::uint64_t runSeed, int lastLevel, Cell start = {});

// The index of the first cell of the road equal to `cell`; -1 when the cell is off the road.
int LandIndex(const Road& road, Cell cell);

}  // namespace rabbit::rules
