// What the input policy takes of a megabyte paste: a text in another
// script (every character left out and counted in the note), a text of
// accented Latin letters and signs (every one spelt), and the word
// processor's annotation of the tests. Run: build/default/bench/input_policy_bench
#include <benchmark/benchmark.h>

#include <string>

#include "window/input_cases.h"
#include "window/input_policy.h"

namespace {

constexpr std::size_t kMiB = 1 << 20;

std::u16string Repeated(std::u16string_view unit) {
  std::u16string text;
  text.reserve(kMiB + unit.size());
  while (text.size() < kMiB) text += unit;
  return text;
}

void Judge(benchmark::State& state, const std::u16string& text) {
  for (auto _ : state) {
    const input::Entry entry = input::Admit({text, input::Arrival::kPasted, input::Box::kMemo});
    benchmark::DoNotOptimize(entry.note.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void BM_AnotherScript(benchmark::State& state) {
  // Georgian, Armenian and Chinese words with blanks and digits between.
  static const std::u16string text = Repeated(u"საქართველო 12 Հայաստան 34 中华人民共和国 56 ");
  Judge(state, text);
}
BENCHMARK(BM_AnotherScript)->Unit(benchmark::kMillisecond);

void BM_AccentsAndSigns(benchmark::State& state) {
  static const std::u16string text =
      Repeated(u"Łódź Müller café 2×3 ½ 10² ≤ ≥ → ₽ ");
  Judge(state, text);
}
BENCHMARK(BM_AccentsAndSigns)->Unit(benchmark::kMillisecond);

void BM_Annotation(benchmark::State& state) {
  static const std::u16string text = Repeated(input_cases::kAnnotationParagraph);
  Judge(state, text);
}
BENCHMARK(BM_Annotation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
