// A frame of a busy menu: a scaled overlay canvas with a scroll view of 60 labelled buttons in a
// grid that sizes itself, a faded panel and a pressed button. Reports the frame's cost (layout
// and draw list) and its heap allocations once steady, which should be none.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/render/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

RectTransform* MakeRect(Engine& e, const std::string& name, SceneObject* parent, Vec2 size) {
    SceneObject* o = e.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* r = o->AddComponent<RectTransform>();
    r->sizeDelta = size;
    return r;
}

// Gives the first button's label.
Text* BuildMenu(Engine& e) {
    SceneObject* root = e.CreateObject("Menu");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;

    RectTransform* view = MakeRect(e, "Scroll", root, {1200, 800});
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* viewport = MakeRect(e, "Viewport", &view->gameObject(), {});
    viewport->StretchToParent();
    viewport->gameObject().AddComponent<RectMask2D>();
    RectTransform* content = MakeRect(e, "Content", &viewport->gameObject(), {});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {250, 250};
    grid->spacing = {20, 20};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 4;
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = viewport;
    for (int i = 0; i < 60; ++i) {
        RectTransform* item = MakeRect(e, "Item" + std::to_string(i), &content->gameObject(), {});
        item->gameObject().AddComponent<Image>()->color = Color(0.9f, 0.6f, 0.2f);
        item->gameObject().AddComponent<Button>();
        RectTransform* label = MakeRect(e, "Label", &item->gameObject(), {});
        label->StretchToParent();
        auto* text = label->gameObject().AddComponent<Text>();
        text->text = "Game " + std::to_string(i + 1);
        text->alignment = UiAlignment::MiddleCenter;
        text->fontSize = 48;
    }
    RectTransform* panel = MakeRect(e, "Panel", root, {600, 300});
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->gameObject().AddComponent<Image>();
    content->gameObject().children()[0]->GetComponent<RectTransform>()->drawScale = 0.92f;
    return content->gameObject().children()[0]->children()[0]->GetComponent<Text>();
}

void BM_UiMenuFrame(benchmark::State& state) {
    Engine e(EngineConfig{.seed = 1, .headless = true});
    BuildMenu(e);
    SceneRenderer& scene = e.Module<SceneRenderer>();
    DrawList list;
    for (int i = 0; i < 120; ++i) {  // reach the steady state (glyphs baked, buffers grown)
        e.Step(1.0 / 60.0);
        scene.BuildDrawList(list);
    }
    const size_t before = bench::Allocations();
    size_t frames = 0;
    for (auto _ : state) {
        e.Step(1.0 / 60.0);
        scene.BuildDrawList(list);
        benchmark::DoNotOptimize(list.Items().size());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["draw_items"] = static_cast<double>(list.Items().size());
}
BENCHMARK(BM_UiMenuFrame)->Unit(benchmark::kMicrosecond);

// The same menu's frame without drawing: what the UI costs a frame in which nothing changed
// (layout included), and one in which a label's text changes every frame.
void BM_UiMenuStep(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    Engine e(EngineConfig{.seed = 1, .headless = true});
    Text* label = BuildMenu(e);
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60.0);
    size_t frames = 0;
    for (auto _ : state) {
        if (changing) label->text = frames % 2 ? "Game 1" : "Game one";
        e.Step(1.0 / 60.0);
        ++frames;
    }
    state.SetLabel(changing ? "a text changes" : "nothing changes");
}
BENCHMARK(BM_UiMenuStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
