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

// A road's cells found by their row, for a replay that judges every recorded move. A searched
// road never steps down, so the cells of each row it crosses are one unbroken run to the left or
// to the right, and a cell's index follows from its row's run at once where LandIndex scans the
// whole road. A road that is no such staircase (one put together by hand) is scanned.
class RoadRows {
 public:
  // `road` must outlive this and stay as it is.
  explicit RoadRows(const Road& road);

  const Road& road() const { return *road_; }
  // The same answer as LandIndex(road(), cell).
  int LandIndex(Cell cell) const;

 private:
  struct Run {
    int first = 0;  // the road index of the run's first cell
    int count = 1;
    int x = 0;     // the first cell's column
    int step = 1;  // +1 a run to the right, -1 to the left
  };

  const Road* road_;
  std::vector<Run> runs_;  // by row, from the start cell's row
  bool staircase_ = true;
};

}  // namespace rabbit::rules
