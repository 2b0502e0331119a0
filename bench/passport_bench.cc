// How long the passport's logic takes: the identifier, the checks, one file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "passport/passport.h"

namespace {

using passport::WorkPassport;

WorkPassport Complete() {
  WorkPassport p;
  p.ID = "550000";
  p.Title = "Title";
  p.rsub3 = true;
  p.descr1 = std::string(200, 'd');
  p.descr2 = "how";
  p.pubemail = "a@b";
  p.rind = true;
  p.indf = p.indi = "x";
  p.tchf = p.tchi = p.tcho = p.tchjob = p.tchindex = p.tchaddress = "t";
  p.schname = p.schdir = p.schindex = p.schaddress = "s";
  return p;
}

void BM_ParseInt32(benchmark::State& state) {
  const std::string_view texts[] = {"550000", "   +0550000", "-$FFF79B90", "2147483648", "55 00"};
  for (auto _ : state) {
    for (std::string_view text : texts) benchmark::DoNotOptimize(passport::ParseInt32(text));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ParseInt32);

void BM_ValidateComplete(benchmark::State& state) {
  const WorkPassport p = Complete();
  for (auto _ : state) benchmark::DoNotOptimize(passport::ValidatePassport(p));
}
BENCHMARK(BM_ValidateComplete);

void BM_ValidateEmpty(benchmark::State& state) {
  const WorkPassport p;
  for (auto _ : state) benchmark::DoNotOptimize(passport::ValidatePassport(p));
}
BENCHMARK(BM_ValidateEmpty);

void BM_WritePassportFile(benchmark::State& state) {
  const auto previous = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() /
                   ("passport-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directory(dir);
  std::filesystem::current_path(dir);
  const WorkPassport p = Complete();
  for (auto _ : state) passport::WritePassportFile(p);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WritePassportFile);

void BM_Utf16ToCp1251(benchmark::State& state) {
  const std::u16string text(static_cast<std::size_t>(state.range(0)), u'ж');
  for (auto _ : state) benchmark::DoNotOptimize(passport::cp1251::FromUtf16(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Utf16ToCp1251)->Arg(1 << 10)->Arg(10 << 20);

}  // namespace

BENCHMARK_MAIN();
