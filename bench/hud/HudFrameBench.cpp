// A frame of the level HUD over city level 1, headless: the frame's logic with the event system's
// layout and routing, then the UI draw lists. Reports the CPU time and the UI's draw batches (each
// batch is one draw call when a window draws it).

#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.hpp"
#include "bench/support/CountingNew.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/UiBatcher.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace {

void HudFrame(benchmark::State& state, glm::ivec2 screen) {
    engine::Input::Get().SetScreenSize(screen);
    game::SessionSetup setup;
    setup.physics = setup.navigation = setup.audio = false;
    std::string error;
    auto session = bench::OpenScene(1, error, std::move(setup));
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::UiBatcher batcher;
    long frame = 0;
    auto step = [&] {
        // The combo label and the total change every few frames, as in a busy fight.
        if (frame % 20 == 0) {
            game::ScoreManager::Get()->curScore += 5;
            game::UIMapManager::Get()->CalculatorScore(game::ScoreManager::Get()->curScore);
        }
        session->Step();
        batcher.Build(glm::vec2(screen));
        ++frame;
    };
    for (int i = 0; i < 300; ++i) step();
    const long before = bench::allocations.load();
    for (auto _ : state) step();
    state.counters["ui_draw_calls"] = static_cast<double>(batcher.batches().size());
    state.counters["quads"] = static_cast<double>(batcher.indices().size() / 6);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(HudFrame, desktop_1280x720, glm::ivec2(1280, 720))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudFrame, phone_2400x1080, glm::ivec2(2400, 1080))->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
