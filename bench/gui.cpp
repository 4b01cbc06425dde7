// One frame of the HUD with 200 controls on four forms: the controls' update (input
// state, focus, events) and the queuing of their skins, without drawing. Reported in µs.
#include "engine/RenderQueue.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/HUD.h"
#include "gui/Label.h"
#include "gui/ProgressBar.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_HudFrame(benchmark::State& state) {
    RenderQueue queue;
    GUI::HUD hud;
    std::vector<Core::SmartPointer<GUI::Form>> forms;
    int made = 0;
    for (int f = 0; f < 4; ++f) {
        Core::SmartPointer<GUI::Form> form(new GUI::Form());
        form->SetPosition(static_cast<float>(f * 200), 100.0f);
        hud.AddForm(form.Get());
        forms.push_back(form);
        // 50 controls per form, minus its close button: 49 more.
        for (int k = 0; k < 49; ++k, ++made) {
            Core::SmartPointer<GUI::Control> control;
            switch (k % 4) {
            case 0: control = new GUI::Button(); break;
            case 1: control = new GUI::CheckBox(); break;
            case 2: {
                auto* bar = new GUI::ProgressBar();
                bar->SetValue(static_cast<float>(k * 2));
                control = bar;
                break;
            }
            default: control = new GUI::Label(); break;
            }
            form->AddControl(control.Get());
            control->SetPosition(static_cast<float>((k % 7) * 30), static_cast<float>((k / 7) * 28));
        }
    }
    state.counters["controls"] = static_cast<double>(hud.GetControls().size());
    hud.Update(1.0f / 60.0f);
    for (auto _ : state) {
        hud.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(queue.GetScreenObjects().data());
        state.counters["queued"] = static_cast<double>(queue.GetScreenObjects().size());
        queue.ClearScreenObjects();
    }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

} // namespace
