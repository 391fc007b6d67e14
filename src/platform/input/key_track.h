// One animated channel (a position, a scale or a colour) as keys in time order, sampled
// linearly between them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace engine {

template <class T>
class KeyTrack {
 public:
  // Keys may arrive in any order; equal times keep their authored order.
  void Add(float time, T value) {
    auto at = std::upper_bound(times_.begin(), times_.end(), time);
    values_.insert(values_.begin() + (at - times_.begin()), value);
    times_.insert(at, time);
  }

  bool empty() const { return times_.empty(); }
  float firstTime() const { return times_.front(); }
  float lastTime() const { return times_.back(); }

  // Holds the first value before the first key and the last after the last, unless
  // `extendEnds`: then the first and last segments run on, so an easing that overshoots carries
  // the motion past its end. Call only on a track with keys.
  T Sample(float time, bool extendEnds = false) const {
    const std::size_t count = times_.size();
    if (count == 1) return values_.front();
    if (!extendEnds) {
      if (time <= times_.front()) return values_.front();
      if (time >= times_.back()) return values_.back();
    }
    std::size_t next = std::upper_bound(times_.begin(), times_.end(), time) - times_.begin();
    next = std::clamp<std::size_t>(next, 1, count - 1);
    const float start = times_[next - 1];
    const float span = times_[next] - start;
    if (span <= 0) return values_[next];
    return Lerp(values_[next - 1], values_[next], (time - start) / span);
  }

 private:
  std::vector<float> times_;
  std::vector<T> values_;
};

}  // namespace engine
