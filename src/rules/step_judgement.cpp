#include "rules/step_judgement.h"

namespace rabbit::rules {

namespace {

StepJudgement Judged(const Road& road, Cell position, int index) {
  if (index == -1) return {StepOutcome::OffRoad, -1};
  if (position == road.end) return {StepOutcome::EndReached, index};
  return {StepOutcome::OnRoad, index};
}

}  // namespace

StepJudgement JudgeStep(const Road& road, Cell position) {
  return Judged(road, position, LandIndex(road, position));
}

StepJudgement JudgeStep(const RoadRows& rows, Cell position) {
  return Judged(rows.road(), position, rows.LandIndex(position));
}

}  // namespace rabbit::rules
