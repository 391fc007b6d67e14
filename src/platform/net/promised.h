// An outcome that the platform gives now or later: the desktop's OpenSSL answers before the
// call returns, the browser's WebCrypto in a promise. A routine `co_await`s it and then reads
// the value. The asker and the one who finishes it share the outcome, so either may go first.
#pragma once

#include <memory>
#include <utility>

#include "platform/time/routine.h"

namespace engine {

template <class Value>
class Promised : public WaitSource {
 public:
  struct Outcome {
    bool done = false;
    Value value{};
  };

  Promised() : outcome_(std::make_shared<Outcome>()) {}
  // An outcome that is in already.
  static Promised Now(Value value) {
    Promised promised;
    promised.Finish(std::move(value));
    return promised;
  }

  bool Ready() const override { return outcome_->done; }
  const Value& value() const { return outcome_->value; }
  Value& value() { return outcome_->value; }

  // Whoever finishes it later keeps this; finishing one whose asker is gone is harmless.
  std::shared_ptr<Outcome> outcome() const { return outcome_; }
  void Finish(Value value) const { FinishOutcome(*outcome_, std::move(value)); }
  static void FinishOutcome(Outcome& outcome, Value value) {
    outcome.value = std::move(value);
    outcome.done = true;
  }

 private:
  std::shared_ptr<Outcome> outcome_;
};

}  // namespace engine
