#include "score_store.h"

namespace board {

// The Redis store's submit script makes the same choice in Lua; the two must stay alike.
RunChange ChangeOfRun(const std::optional<KeptRun>& kept, const VerifiedRun& incoming) {
  const KeptRun& run = incoming.run;
  if (!kept) return incoming.firstLevel == 1 ? RunChange::kReplace : RunChange::kConflict;
  if (run.runNumber < kept->runNumber) return RunChange::kConflict;
  if (incoming.firstLevel > 1) {
    const bool continues =
        run.runNumber == kept->runNumber && !kept->ended && incoming.firstLevel == kept->nextLevel;
    return continues ? RunChange::kReplace : RunChange::kConflict;
  }
  if (run.runNumber > kept->runNumber) return RunChange::kReplace;
  // The same run again from level 1: the answer to its last submission was lost, or the client
  // starts over after a failure. The longer of the two stands.
  const bool further =
      run.nextLevel > kept->nextLevel || (run.nextLevel == kept->nextLevel && run.ended);
  return further ? RunChange::kReplace : RunChange::kKeep;
}

}  // namespace board
