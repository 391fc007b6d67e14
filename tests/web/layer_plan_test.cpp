// The browser's kept layer: when the quads that held still are kept, when a change in them
// lets the layer go, and how it grows, frame by frame.
#include "backends/web/layer_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::web::LayerPlan;

struct Frames {
  const char* name;
  // How many of each frame's quads have held still.
  std::vector<std::size_t> same;
  // The quads the layer stands for in the last frame, and in how many frames it was drawn.
  std::size_t used;
  int layersDrawn;
};

class LayerPlanCases : public testing::TestWithParam<Frames> {};

TEST_P(LayerPlanCases, KeepsWhatHoldsStill) {
  LayerPlan plan;
  LayerPlan::Step step;
  int drawn = 0;
  for (std::size_t same : GetParam().same) {
    step = plan.Next(same);
    if (step.keep > 0) {
      ++drawn;
      EXPECT_EQ(step.keep, step.use);
    }
    EXPECT_LE(step.use, same) << "the layer never stands for more than held still";
  }
  EXPECT_EQ(GetParam().used, step.use);
  EXPECT_EQ(GetParam().layersDrawn, drawn);
}

std::vector<std::size_t> Repeated(std::size_t same, int frames) {
  return std::vector<std::size_t>(static_cast<std::size_t>(frames), same);
}

std::vector<std::size_t> Then(std::vector<std::size_t> first,
                              const std::vector<std::size_t>& next) {
  first.insert(first.end(), next.begin(), next.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LayerPlanCases,
    testing::Values(
        // A pile at rest is kept on its third steady frame, once, and used from then on.
        Frames{"at_rest", Repeated(40, 10), 40, 1}, Frames{"not_yet_steady", Repeated(40, 2), 0, 0},
        // A carrot settling: each frame shares a different count, and nothing is kept.
        Frames{"settling", {40, 38, 41, 37, 42, 36, 43}, 0, 0},
        // Too few quads to be worth a frame-sized copy.
        Frames{"a_few_quads", Repeated(5, 10), 0, 0},
        // A carrot of the kept part wakes: the layer goes at once, and comes back once still.
        Frames{"a_kept_quad_changes", Then(Repeated(40, 5), {20}), 0, 1},
        Frames{"kept_again_after_a_change", Then(Then(Repeated(40, 5), {20}), Repeated(20, 3)), 20,
               2},
        // More quads holding still grow the layer, by enough to be worth drawing it anew.
        Frames{"grows", Then(Repeated(40, 5), Repeated(60, 3)), 60, 2},
        Frames{"grows_only_by_enough", Then(Repeated(40, 5), Repeated(45, 10)), 40, 1}),
    [](const testing::TestParamInfo<Frames>& info) { return info.param.name; });

// A texture the layer drew may be gone: the next frame that is still steady draws it anew.
TEST(LayerPlan, AForgottenLayerIsDrawnAgainNotUsed) {
  LayerPlan plan;
  for (int frame = 0; frame < 5; ++frame) plan.Next(40);
  ASSERT_EQ(40u, plan.kept());
  plan.Forget();
  EXPECT_EQ(40u, plan.Next(40).keep);
}

}  // namespace
