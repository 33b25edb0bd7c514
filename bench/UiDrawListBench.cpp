// Cost of building one frame's UI draw list for the window: a lobby-sized screen of panels,
// rows of items in scrolled lists, icons, fill bars, gradients and labels. Reported with the
// share of a 16.7 ms frame it takes ("frame_share").

#if defined(QV_HAVE_DESKTOP)

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/desktop/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace {

engine::GameObject* Box(const char* name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max) {
  engine::GameObject* go = engine::UI::CreateElement(name, parent);
  auto& rect = engine::RectTransform::Of(*go);
  rect.SetAnchors(min, max);
  rect.SetSizeDelta({0.0f, 0.0f});
  return go;
}

/// Four panels, each a masked list of 30 rows (icon, name, count, fill bar with a gradient): about
/// 600 drawn elements, a busy lobby screen.
void BuildLobbyLikeScreen() {
  engine::Canvas* canvas = engine::UI::CreateCanvas("Lobby", 0);
  engine::GameObject* root = &canvas->Owner();
  Box("Background", root, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  for (int p = 0; p < 4; ++p) {
    const float x = 0.25f * static_cast<float>(p);
    engine::GameObject* panel = Box("Panel", root, {x, 0.1f}, {x + 0.24f, 0.9f});
    panel->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.2f, 0.9f});
    panel->AddComponent<engine::CanvasGroup>()->SetAlpha(0.95f);
    engine::GameObject* view = Box("View", panel, {0.05f, 0.05f}, {0.95f, 0.9f});
    view->AddComponent<engine::RectMask2D>();
    for (int r = 0; r < 30; ++r) {
      const float y = 1.0f - 0.05f * static_cast<float>(r + 1);
      engine::GameObject* row = Box("Row", view, {0.0f, y}, {1.0f, y + 0.045f});
      row->AddComponent<engine::Image>();
      Box("Icon", row, {0.0f, 0.0f}, {0.2f, 1.0f})->AddComponent<engine::Image>();
      Box("Name", row, {0.22f, 0.5f}, {0.8f, 1.0f})->AddComponent<engine::Text>()->SetText("Item name");
      Box("Count", row, {0.8f, 0.5f}, {1.0f, 1.0f})->AddComponent<engine::Text>()->SetText("x12");
      engine::GameObject* bar = Box("Bar", row, {0.22f, 0.1f}, {1.0f, 0.4f});
      auto* fill = bar->AddComponent<engine::Image>();
      fill->SetType(engine::Image::Type::Filled);
      fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
      fill->SetFillAmount(0.6f);
      bar->AddComponent<engine::Gradient4>();
    }
  }
  engine::Canvas::ForceUpdateCanvases();
}

void BM_UiDrawListOfALobbyScreen(benchmark::State& state) {
  qvtest::TestWorld tw;
  BuildLobbyLikeScreen();
  size_t items = 0;
  for (auto _ : state) {
    auto list = engine::desktop::BuildUiDrawList(tw.World());
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (1.0 / 60.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiDrawListOfALobbyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
