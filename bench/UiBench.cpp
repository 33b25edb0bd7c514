// Cost of the UI toolkit per frame, as a share of a 16.7 ms frame ("frame%"): a canvas of 10, 100
// and 1,000 elements that nothing changes (panels of labels and images, half of them in vertical
// layout groups), and the same canvas with one label's text changing every frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCounters.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

/// Panels of ten elements each; every other panel lays its children out in a column.
std::vector<engine::Text*> BuildCanvas(int elements) {
  engine::Canvas* canvas = engine::UI::CreateCanvas("Canvas");
  std::vector<engine::Text*> labels;
  int made = 0;
  for (int panelIndex = 0; made < elements; ++panelIndex) {
    GameObject* panel = engine::UI::CreateElement("Panel" + std::to_string(panelIndex), &canvas->Owner());
    panel->AddComponent<engine::Image>();
    ++made;
    if (panelIndex % 2 == 0) panel->AddComponent<engine::VerticalLayoutGroup>();
    for (int i = 0; i < 9 && made < elements; ++i, ++made) {
      GameObject* item = engine::UI::CreateElement("Item" + std::to_string(i), panel);
      if (i % 3 == 0) {
        item->AddComponent<engine::Image>();
      } else {
        auto* text = item->AddComponent<engine::Text>();
        text->SetText("Label " + std::to_string(made));
        labels.push_back(text);
      }
    }
  }
  return labels;
}

void BM_StaticCanvasFrame(benchmark::State& state) {
  qvtest::TestWorld tw;
  BuildCanvas(static_cast<int>(state.range(0)));
  tw.StepFrames(2);
  qvbench::FrameShare share(state);
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  share.Report();
}
BENCHMARK(BM_StaticCanvasFrame)->Arg(10)->Arg(100)->Arg(1000);

void BM_CanvasFrameWithOneTextChange(benchmark::State& state) {
  qvtest::TestWorld tw;
  std::vector<engine::Text*> labels = BuildCanvas(static_cast<int>(state.range(0)));
  tw.StepFrames(2);
  int i = 0;
  qvbench::FrameShare share(state);
  for (auto _ : state) {
    // A new score every frame, as a HUD counter shows.
    labels[static_cast<size_t>(i) % labels.size()]->SetText("Score " + std::to_string(i));
    ++i;
    tw.World().Step(qvtest::TestWorld::kStep);
  }
  share.Report();
}
BENCHMARK(BM_CanvasFrameWithOneTextChange)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
