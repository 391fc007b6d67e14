#include "rules/step_judgement.h"

namespace rabbit::rules {

StepJudgement JudgeStep(const Road& road, Cell position) {
  const int index = LandIndex(road, position);
  if (index == -1) return {StepOutcome::OffRoad, -1};
  if (position == road.end) return {StepOutcome::EndReached, index};
  return {StepOutcome::OnRoad, index};
}

}  // namespace rabbit::rules
