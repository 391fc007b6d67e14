/*
 * Sorts the cell a hop reaches into water, road or end; index -1 is tested first, so it means
 * water whatever the cell.
 */
#include "rules/step_judgement.h"

namespace rabbit::rules {

StepJudgement JudgeStep(const Road& road, Cell position) {
  return JudgeStepAt(road, position, LandIndex(road, position));
}

StepJudgement JudgeStepAt(const Road& road, Cell position, int landIndex) {
  if (landIndex == -1) return {StepOutcome::OffRoad, -1};
  if (position == road.end) return {StepOutcome::EndReached, landIndex};
  return {StepOutcome::OnRoad, landIndex};
}

}  // namespace rabbit::rules
