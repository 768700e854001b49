// Scripted headless play: ten minutes of simulated play (36,000 frames at 1/60 s) from
// boot, idle and with the state read every second. Target: well under 2 s each in a
// Release build.
#include <benchmark/benchmark.h>

#include <string>

#include "GameScript/ScriptRunner.h"

#ifndef TR_SOURCE_ROOT
#define TR_SOURCE_ROOT "."
#endif

namespace {

void runTenMinutes(benchmark::State& state, const std::string& script) {
  ScriptRunOptions options;
  options.resourceRoot = TR_SOURCE_ROOT;
  for (auto _ : state) {
    ScriptOutcome outcome = runScriptText(script, "bench.play", options);
    if (outcome.exitCode != 0) {
      state.SkipWithError(outcome.message.c_str());
      break;
    }
  }
}

void BM_ScriptTenMinutesIdle(benchmark::State& state) { runTenMinutes(state, "boot\nwait 600\n"); }
BENCHMARK(BM_ScriptTenMinutesIdle)->Unit(benchmark::kMillisecond);

void BM_ScriptTenMinutesWithChecks(benchmark::State& state) {
  std::string script = "boot\n";
  for (int s = 0; s < 600; ++s) {
    script += "wait 1\nexpect frame >= " + std::to_string(s * 60) + "\n";
    if (s % 10 == 0) script += "tap 667 375\ndrag 100 100 1200 600 5\n";
  }
  runTenMinutes(state, script);
}
BENCHMARK(BM_ScriptTenMinutesWithChecks)->Unit(benchmark::kMillisecond);

}  // namespace
