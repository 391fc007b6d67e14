// A journal of lifecycle calls and a component that writes every call it receives into it, as
// "Awake map" or "Update game", so a test can read back the order of a frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace testing_support {

class Journal {
 public:
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string>& entries() const { return entries_; }
  // The entries written since the last Take.
  std::vector<std::string> Take() { return std::exchange(entries_, {}); }
  // Where `entry` was first written, or -1.
  std::ptrdiff_t IndexOf(std::string_view entry) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i] == entry) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  std::size_t Count(std::string_view entry) const {
    std::size_t count = 0;
    for (const auto& written : entries_) count += written == entry ? 1 : 0;
    return count;
  }

 private:
  std::vector<std::string> entries_;
};

// The entries of one kind of call, as "Awake map", in the order they were written.
inline std::vector<std::string> Calls(const std::vector<std::string>& entries,
                                      std::string_view call) {
  const std::string prefix = std::string(call) + " ";
  std::vector<std::string> found;
  for (const auto& entry : entries) {
    if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
  }
  return found;
}

class Recorder : public engine::Component {
 public:
  using Hook = std::function<void(Recorder&)>;

  Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  // Run right after the call is written; a hook may destroy this very object.
  Hook onAwake, onStart, onUpdate, onDestroy;

  void Awake() override { Write("Awake", onAwake); }
  void OnEnable() override { Write("OnEnable", {}); }
  void Start() override { Write("Start", onStart); }
  void Update() override { Write("Update", onUpdate); }
  void LateUpdate() override { Write("LateUpdate", {}); }
  void OnDisable() override { Write("OnDisable", {}); }
  void OnDestroy() override { Write("OnDestroy", onDestroy); }

  const std::string& label() const { return label_; }

 private:
  void Write(const char* call, const Hook& hook) {
    journal_.Add(std::string(call) + " " + label_);
    // A copy, so the hook outlives this component when it destroys it.
    if (Hook run = hook) run(*this);
  }

  Journal& journal_;
  std::string label_;
};

}  // namespace testing_support
