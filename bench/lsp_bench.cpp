// Google Benchmark of the language server in process: from the didChange of a whole document of
// the largest size declgen reads (65,519 bytes) to its publishDiagnostics, for every input
// shape. The time covers reading the JSON of the change, encoding the text to code page 437, the
// translation, the positions of the diagnostics and the JSON sent.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/shapes.h"
#include "lsp/server.h"

namespace {

using declgen::bench::ShapeInfo;
using declgen::lsp::json;

const std::string kUri = "file:///bench/BENCH.PRO";

void change_to_diagnostics(benchmark::State& state, const std::string& text) {
  std::size_t published = 0;
  std::size_t diagnostics = 0;
  declgen::lsp::Server server([&](const std::string& body) {
    if (body.find("\"textDocument/publishDiagnostics\"") != std::string::npos) {
      ++published;
      diagnostics = body.size();
    }
  });
  server.handle(json{{"jsonrpc", "2.0"},
                     {"id", 1},
                     {"method", "initialize"},
                     {"params", {{"capabilities", json::object()}}}}
                    .dump());
  server.handle(
      json{{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument",
              {{"uri", kUri}, {"languageId", "prolog"}, {"version", 1}, {"text", text}}}}}}
          .dump());
  // Two versions of the text, one byte apart, taken in turn.
  std::string other = text;
  other.back() = other.back() == '\n' ? ' ' : '\n';
  std::vector<std::string> changes;
  for (int v = 0; v < 2; ++v) {
    changes.push_back(json{{"jsonrpc", "2.0"},
                           {"method", "textDocument/didChange"},
                           {"params",
                            {{"textDocument", {{"uri", kUri}, {"version", v + 2}}},
                             {"contentChanges", {{{"text", v == 0 ? other : text}}}}}}}
                          .dump());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t before = published;
    server.handle(changes[i++ % 2]);
    if (published != before + 1) {
      state.SkipWithError("no publishDiagnostics");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["diagnostics_bytes"] = static_cast<double>(diagnostics);
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<std::string> inputs;
  inputs.reserve(declgen::bench::all_shapes().size());
  for (const ShapeInfo& shape : declgen::bench::all_shapes()) {
    const std::string& input =
        inputs.emplace_back(declgen::bench::make_input(shape.shape, declgen::bench::kLargestInput));
    const std::string name = "lsp_change_to_diagnostics/" + std::string(shape.name) + "/64K";
    benchmark::RegisterBenchmark(name.c_str(), [&input](benchmark::State& state) {
      change_to_diagnostics(state, input);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
