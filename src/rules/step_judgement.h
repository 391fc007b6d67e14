// The judgement of the cell a hop reaches, made on the cell alone: any cell of the current road
// is safe (the next one, one already walked, the start, or one several steps further on that
// happens to touch the rabbit's cell), only the end cell wins, and any other cell is water.
#pragma once

#include "rules/cell.h"
#include "rules/road.h"

namespace rabbit::rules {

enum class StepOutcome { OffRoad, OnRoad, EndReached };

struct StepJudgement {
  StepOutcome outcome = StepOutcome::OffRoad;
  int landIndex = -1;  // the road index of the cell, whose tile is shown again; -1 off the road
};

StepJudgement JudgeStep(const Road& road, Cell position);
// The same judgement of a cell whose road index (or -1) is known already.
StepJudgement JudgeStepAt(const Road& road, Cell position, int landIndex);

}  // namespace rabbit::rules
