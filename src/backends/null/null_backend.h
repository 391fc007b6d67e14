// The backend for tests and tools: draws no pixels, but keeps the last frame's draw lists so a
// test can read what would have been shown. Audio state stays readable in the world's mixer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_draw.h"

namespace engine {

class NullBackend : public FrameSink {
 public:
  void Present(World& world) override;

  const std::vector<DrawItem>& drawList() const { return drawList_; }
  const std::vector<UIDrawItem>& uiDrawList() const { return uiDrawList_; }
  Color background() const { return background_; }
  std::uint64_t framesPresented() const { return framesPresented_; }

 private:
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  Color background_;
  std::uint64_t framesPresented_ = 0;
};

}  // namespace engine
