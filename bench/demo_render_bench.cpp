// demo_render_bench.cpp: frames per second of the demo scene drawn by the software renderer
// at 720x1280, and the cost of building its draw list alone.
#include <benchmark/benchmark.h>

#include "platform/DrawList.h"
#include "platform/Runtime.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SoftwareSurface.h"
#include "scenes/DemoScene.h"

namespace {

// Measures the demo scene at a fixed step of 1/60 s, once with software rendering and once up to
// the draw list. Both benchmarks build their own Demo, whose constructor sets the screen size and
// registers the fonts before the scene loads.
struct Demo {
  platform::Runtime runtime;
  // Must stay below runtime: members are built in this order and destroyed in reverse.
  platform::CurrentRuntime current{runtime};
  platform::sdl::SdlFonts fonts{TINTORIX_ASSETS_DIR};
  Demo() {
    runtime.screen().width = 720;
    runtime.screen().height = 1280;
    runtime.SetService<platform::FontMetrics>(&fonts);
    scenes::RegisterDemo(runtime);
    runtime.LoadStartScene(scenes::kDemoScene);
    // Keeps the first step after loading out of the timings.
    runtime.Step(1.0f / 60);
  }
};

void BM_DemoSoftwareFrame(benchmark::State& state) {
  Demo demo;
  platform::sdl::SoftwareSurface surface(720, 1280, demo.fonts);
  for (auto _ : state) {
    demo.runtime.Step(1.0f / 60);
    surface.Render(platform::BuildDrawList(demo.runtime, demo.fonts));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_DemoDrawListOnly(benchmark::State& state) {
  Demo demo;
  for (auto _ : state) {
    demo.runtime.Step(1.0f / 60);
    // Hashing consumes the list so that building it cannot be optimised away; the step and the
    // hash are timed too.
    benchmark::DoNotOptimize(platform::BuildDrawList(demo.runtime, demo.fonts).Hash());
  }
}
BENCHMARK(BM_DemoDrawListOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
