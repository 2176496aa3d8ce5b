// Google Benchmark of the whole translation in memory (scan, parse, assert, generate), for every
// input shape at 1 KB, 8 KB and the largest legal size. Bytes per second count input bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "app/translate.h"
#include "bench/shapes.h"

namespace {

using declgen::bench::ShapeInfo;

constexpr std::pair<std::size_t, const char*> kSizes[] = {
    {1024, "1K"}, {8192, "8K"}, {declgen::bench::kLargestInput, "64K"}};

void translate_input(benchmark::State& state, const std::string& input, ShapeInfo shape) {
  const auto expected = shape.valid ? declgen::Outcome::generated : declgen::Outcome::syntax_error;
  std::size_t c_bytes = 0;
  for (auto _ : state) {
    declgen::TranslateResult r = declgen::translate(input, "BENCH.C");
    if (r.outcome != expected) {
      state.SkipWithError("unexpected outcome");
      break;
    }
    c_bytes = r.c_text.size();
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["c_bytes"] = static_cast<double>(c_bytes);
}

}  // namespace

int main(int argc, char** argv) {
  // The inputs are made once and outlive the benchmarks that refer to them.
  static std::vector<std::string> inputs;
  inputs.reserve(declgen::bench::all_shapes().size() * std::size(kSizes));
  for (const ShapeInfo& shape : declgen::bench::all_shapes()) {
    for (const auto& [size, label] : kSizes) {
      const std::string& input = inputs.emplace_back(declgen::bench::make_input(shape.shape, size));
      const std::string name = "translate/" + std::string(shape.name) + "/" + label;
      benchmark::RegisterBenchmark(name.c_str(), [&input, shape](benchmark::State& state) {
        translate_input(state, input, shape);
      });
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
