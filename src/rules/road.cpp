// The road search: a randomised depth-first search with backtracking over the four unit moves,
// drawing each level's move orders from that level's own stream.
#include "rules/road.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "rules/road_stream.h"

namespace rabbit::rules {

namespace {

// The search gives up after this many cells appended per move of the road.
constexpr int kSearchBudgetPerMove = 10;

// One object serves one search: the constructor lays down the start cell, and Run moves the
// finished road out, so it can be called once only.
class RoadSearch {
 public:
  RoadSearch(std::uint64_t runSeed, int level, Cell start) : stream_(runSeed, level) {
    CalcMapVariables(PathDistance(level), start);
  }

  Road Run() {
    GenerateMapRoad(0);
    road_.found = foundRoad_;
    return std::move(road_);
  }

 private:
  void CalcMapVariables(int distance, Cell start) {
    road_.mapHeight = distance;
    maxStep_ = distance;
    road_.start = start;
    // Stays at the start unless a road is found, so a caller chaining roads always has a cell to
    // go on from.
    road_.end = start;
    // d / 3 × 2 in single precision, rounded up: ⌈2d / 3⌉.
    road_.mapWidth = static_cast<int>(std::ceil(static_cast<float>(distance) / 3.0f * 2.0f));
    // The search holds at most distance + 1 cells at a time, so the vector never reallocates.
    road_.cells.reserve(static_cast<std::size_t>(distance) + 2);
    road_.cells.push_back(start);
  }

  bool TurningBackAtEdge(int x, Cell movement) const {
    const int left = road_.start.x - road_.mapWidth;
    const int right = road_.start.x + road_.mapWidth;
    return (x == left + 1 || x == right - 1) && movement == kDown;
  }

  // True when the move is down and the last maxTurningStep moves were down too. With 0, as the
  // search passes, the loop has nothing to check and every down move past index 0 is refused. That
  // keeps rows from ever decreasing, which IsOnRoadSoFar depends on.
  bool TurningBackTooMuch(int maxTurningStep, Cell nextMovement, int positionIndex) const {
    if (nextMovement != kDown) return false;
    if (positionIndex <= maxTurningStep) return false;
    for (int index = positionIndex; index >= positionIndex - maxTurningStep + 1; --index) {
      if (road_.cells[index] - road_.cells[index - 1] != kDown) return false;
    }
    return true;
  }

  // The same answer as LandIndex(cell) != -1, found from the end: the road never steps down,
  // so once the scan passes below the cell's row nothing earlier can match. That keeps the
  // search linear in the road's length even at level 1000.
  bool IsOnRoadSoFar(Cell cell) const {
    for (auto it = road_.cells.rbegin(); it != road_.cells.rend(); ++it) {
      if (*it == cell) return true;
      if (it->y < cell.y) return false;
    }
    return false;
  }

  // Extends the road from its last cell, at positionIndex, trying the four moves in a drawn order
  // and undoing each that leads nowhere. Each call draws exactly one order, before any test, so
  // changing when or how often this is called changes the roads a seed gives.
  void GenerateMapRoad(int positionIndex) {
    const std::array<int, 4> order = stream_.MoveOrder();
    const Cell start = road_.start;
    for (int i = 0; i < 4; ++i) {
      const Cell movement = kUnitMoves[order[i]];
      const Cell next = road_.cells[positionIndex] + movement;
      if (next.x < start.x - road_.mapWidth || next.x > start.x + road_.mapWidth) continue;
      // The start row is closed to every other cell, so the first move is always up.
      if (next.y <= start.y || next.y > start.y + road_.mapHeight) continue;
      if (IsOnRoadSoFar(next)) continue;
      if (TurningBackAtEdge(next.x, movement)) continue;
      if (TurningBackTooMuch(0, movement, positionIndex)) continue;

      road_.cells.push_back(next);
      road_.countStep += 1;
      // The final move must be up; a sideways one is popped below and the next direction tried.
      if (positionIndex + 1 == road_.mapHeight) {
        if (movement == kUp) {
          road_.end = next;
          foundRoad_ = true;
          return;
        }
      } else {
        GenerateMapRoad(positionIndex + 1);
      }
      // Returning before the pop keeps the found road whole while the recursion unwinds. Pops
      // never lower countStep, so backtracking uses up the budget: with 5 moves, the 51st appended
      // cell ends the search.
      if (foundRoad_ || road_.countStep > maxStep_ * kSearchBudgetPerMove) return;
      road_.cells.pop_back();
    }
  }

  RoadStream stream_;
  Road road_;
  int maxStep_ = 0;
  bool foundRoad_ = false;
};

}  // namespace

Road SearchRoad(std::uint64_t runSeed, int level, Cell start) {
  return RoadSearch(runSeed, level, start).Run();
}

std::vector<Road> RoadsOfRun(std::uint64_t runSeed, int lastLevel, Cell start) {
  std::vector<Road> roads;
  // A negative lastLevel cast to size_t would ask for an enormous reservation; here it just yields
  // an empty list.
  if (lastLevel > 0) roads.reserve(static_cast<std::size_t>(lastLevel));
  for (int level = 1; level <= lastLevel; ++level) {
    roads.push_back(SearchRoad(runSeed, level, start));
    start = roads.back().end;
  }
  return roads;
}

int LandIndex(const Road& road, Cell cell) {
  for (std::size_t i = 0; i < road.cells.size(); ++i) {
    if (road.cells[i] == cell) return static_cast<int>(i);
  }
  return -1;
}

RoadRows::RoadRows(const Road& road) : road_(&road) {
  runs_.reserve(road.cells.size());
  for (std::size_t i = 0; i < road.cells.size() && staircase_; ++i) {
    const Cell cell = road.cells[i];
    // The start cell counts as an up move, so it opens the first run and runs_.back() is valid for
    // every later cell. Cells (0,0), (0,1), (1,1), (1,2) give runs of 1, 2 and 1 cells.
    const Cell move = i > 0 ? cell - road.cells[i - 1] : kUp;
    if (move == kUp) {
      runs_.push_back({static_cast<int>(i), 1, cell.x, 1});
      continue;
    }
    Run& run = runs_.back();
    if (move == kLeft || move == kRight) {
      // The second cell of a run fixes its direction; turning back within the row then ends the
      // staircase.
      if (run.count == 1) run.step = move.x;
      staircase_ = move.x == run.step;
      run.count += 1;
    } else {
      staircase_ = false;
    }
  }
}

int RoadRows::LandIndex(Cell cell) const {
  if (!staircase_) return rules::LandIndex(*road_, cell);
  // The empty test comes first because front() needs a cell.
  if (runs_.empty() || cell.z != road_->cells.front().z) return -1;
  const long long row = static_cast<long long>(cell.y) - road_->cells.front().y;
  if (row < 0 || row >= static_cast<long long>(runs_.size())) return -1;
  const Run& run = runs_[static_cast<std::size_t>(row)];
  // Steps from the run's first cell in its own direction, negative on the wrong side. For a
  // leftward run with first 3, x 2 and count 3, column 0 gives (0 - 2) × -1 = 2, hence index 5.
  // The wider type keeps the subtraction from overflowing for far-off cells.
  const long long along = (static_cast<long long>(cell.x) - run.x) * run.step;
  if (along < 0 || along >= run.count) return -1;
  return run.first + static_cast<int>(along);
}

}  // namespace rabbit::rules
