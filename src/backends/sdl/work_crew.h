// Pieces of work handed to a few threads of the game's own as they come, each one's end handed
// back to the thread that gave it out: a first frame's pictures rasterize while the rest of the
// frame is still being written down, and each becomes a texture as soon as it is done.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_worker_thread.h"

namespace engine::sdl {

template <class Piece>
class WorkCrew {
 public:
  // At most `most` helpers, each running `work` on one piece at a time.
  WorkCrew(std::size_t most, std::function<void(Piece&)> work)
      : most_(most), work_(std::move(work)) {}
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;
  ~WorkCrew() {
    Finish([](Piece&) {});
  }

  // Hands out `piece`, which must stay where it is until Finish; a helper starts for it while
  // fewer than `most` run.
  void Add(Piece& piece) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      waiting_.push_back(&piece);
    }
    ++added_;
    changed_.notify_one();
    if (helpers_.size() < most_) helpers_.push_back(StartSdlWorker([this] { Help(); }));
  }

  // No more pieces come: this thread works through those not started yet too, and calls `done`
  // for each piece once its work has run, as they finish, until every one has; then the helpers
  // end.
  void Finish(const std::function<void(Piece&)>& done) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      closed_ = true;
    }
    changed_.notify_all();
    while (Piece* piece = Take(false)) {
      work_(*piece);
      Settle(*piece, done);
      SettleFinished(false, done);
    }
    while (settled_ < added_) SettleFinished(true, done);
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
  }

 private:
  // The next piece not started, waiting for one (or the end) when `wait`; null when none.
  Piece* Take(bool wait) {
    std::unique_lock<std::mutex> hold(lock_);
    if (wait) changed_.wait(hold, [this] { return !waiting_.empty() || closed_; });
    if (waiting_.empty()) return nullptr;
    Piece* piece = waiting_.front();
    waiting_.pop_front();
    return piece;
  }

  void Help() {
    while (Piece* piece = Take(true)) {
      work_(*piece);
      const std::lock_guard<std::mutex> hold(lock_);
      finished_.push_back(piece);
      finishedOne_.notify_one();
    }
  }

  void Settle(Piece& piece, const std::function<void(Piece&)>& done) {
    ++settled_;
    done(piece);
  }

  void SettleFinished(bool wait, const std::function<void(Piece&)>& done) {
    std::vector<Piece*> ready;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (wait) finishedOne_.wait(hold, [this] { return !finished_.empty(); });
      ready.swap(finished_);
    }
    for (Piece* piece : ready) Settle(*piece, done);
  }

  const std::size_t most_;
  const std::function<void(Piece&)> work_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::condition_variable finishedOne_;
  std::deque<Piece*> waiting_;
  std::vector<Piece*> finished_;
  bool closed_ = false;
  std::vector<std::thread> helpers_;
  // Counted on the thread that hands pieces out.
  std::size_t added_ = 0;
  std::size_t settled_ = 0;
};

}  // namespace engine::sdl
