// The story's number reader and the key-and-text table reader on a 10,000-line table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/TextAsset.h"
#include "framework/ExtensionMethods.h"
#include "framework/MathAndConversions.h"

namespace {

// Parameter texts as story rows carry them: both decimal separators, signs, exponents, junk.
const std::vector<std::string>& ParameterTexts() {
    static const std::vector<std::string> texts = {"1.5",    "-2,25", "0",   "12.75", "--3", "1 234,5",
                                                   "2.5e-1", "(4.5)", "abc", "-0,05", "7",   "  100.125 "};
    return texts;
}

// Goes round the twelve texts in turn, so the reported time is an average over the mix, not the
// cost of one form of number.
void BM_FloatParse(benchmark::State& state) {
    const auto& texts = ParameterTexts();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MathAndConversions::FloatParse(texts[i]));
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatParse);

engine::TextAsset Table(int lines) {
    engine::TextAsset asset{"fr", {}};
    for (int i = 0; i < lines; ++i) {
        // Each line carries semicolons beyond the one after the key, and a backslash followed by n
        // as two characters rather than a real line break, so the table still has one entry per
        // line.
        asset.text += "KEY_" + std::to_string(i) + ";Texte num\u00E9ro " + std::to_string(i) +
                      " avec <color=#FFFFFF>une couleur</color>; un second ;\\net une ligne de plus";
        asset.text += (i % 3 == 0) ? "\r\n" : "\n";
    }
    return asset;
}

void BM_ToLocalizationDictionary10000Lines(benchmark::State& state) {
    const engine::TextAsset asset = Table(10000);
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so the time includes freeing it; the
        // source text is built once, outside the loop.
        auto table = ExtensionMethods::ToLocalizationDictionary(asset);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(asset.text.size()));
}
BENCHMARK(BM_ToLocalizationDictionary10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
