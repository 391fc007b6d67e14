#pragma once

#include <optional>
#include <string>

#include "board_settings.h"
#include "score_store.h"

namespace board {

// What the service makes of a submission's run record, before anything is stored: the record
// decoded, tied to the message's device, replayed with the game's own rules from the level it
// starts at (a later level continues the device's kept run), and required to clear exactly the
// message's score with the fall or the run's end after it.
struct RunCheck {
  int status = 200;  // 400 a record that does not decode, 403 one that does not replay to the
                     // score, 409 a continuation of no kept run, 503 a store fault
  std::string why;   // for anything but 200: one line saying why
  std::optional<VerifiedRun> verified;  // for 200: what the store keeps of it
};

RunCheck CheckRun(const std::string& body, const Submission& submission,
                  const BoardSettings& settings, ScoreStore& store);

}  // namespace board
