// runtime_bench.cpp: one frame step with a busy scene: components, tweens and waiting sequences.
#include <benchmark/benchmark.h>

#include "platform/Runtime.h"

using namespace platform;

namespace {

// Times one runtime step over a steady load of 2000 updating components, 500 endless tweens and
// 500 sleeping sequences. The load is set up and stepped once before timing starts, and the
// counters report what is active after the loop.
struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : Component {
  float value = 0;
};

// Never returns, so the sequence count does not shrink; one wait spans 60,000 steps of 1/60 s.
Sequence WaitLong() {
  for (;;) co_await WaitSeconds{1000.0f};
}

void BM_FrameStep(benchmark::State& state) {
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  runtime.RegisterScene("Bench", [](Scene& scene) {
    for (int i = 0; i < 2000; ++i) scene.CreateRoot("Ticker " + std::to_string(i)).AddComponent<Ticker>();
  });
  runtime.LoadStartScene("Bench");
  Scene& scene = *runtime.GetScene("Bench");
  auto& holder = scene.CreateRoot("Holder");
  auto& w = holder.AddComponent<Waiter>();
  for (int i = 0; i < 500; ++i) w.StartSequence(WaitLong());
  auto addTween = [&] {
    // At 1e9 seconds no tween can finish during the run.
    runtime.tweens()
        .To<float>([&w] { return w.value; }, [&w](const float& v) { w.value = v; }, 1.0f, 1e9f, &holder)
        .SetEase(Ease::InOutCubic);
  };
  for (int i = 0; i < 500; ++i) addTween();
  runtime.Step(1.0f / 60);
  for (auto _ : state) runtime.Step(1.0f / 60);
  state.counters["components"] = 2000;
  state.counters["tweens"] = static_cast<double>(runtime.tweens().ActiveCount());
  state.counters["sequences"] = static_cast<double>(runtime.sequences().Count());
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
