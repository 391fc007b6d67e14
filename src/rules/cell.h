// A cell of the grid the road lies on, and the four unit moves between neighbouring cells.
// Every cell of the game has z = 0.
#pragma once

#include <array>

namespace rabbit::rules {

struct Cell {
  int x = 0, y = 0, z = 0;
  friend constexpr Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Cell operator-(Cell a, Cell b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr bool operator==(Cell, Cell) = default;
};

inline constexpr Cell kUp{0, 1, 0};
inline constexpr Cell kRight{1, 0, 0};
inline constexpr Cell kDown{0, -1, 0};
inline constexpr Cell kLeft{-1, 0, 0};

// The unit moves by the index a move order refers to.
inline constexpr std::array<Cell, 4> kUnitMoves{kUp, kRight, kDown, kLeft};

constexpr bool IsUnitMove(Cell move) {
  return move == kUp || move == kRight || move == kDown || move == kLeft;
}

}  // namespace rabbit::rules
