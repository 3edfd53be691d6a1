// GetText runs from well over a thousand places, many of them every frame: a range test for the
// built-in corrections and one array access. FormatText and FormatNumber compose most visible texts.
#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct LoadedTexts {
    LoadedTexts()
    {
        std::string lines;
        for (int n = 2; n < 5000; n += 3)
            lines += std::to_string(n) + " \"text number " + std::to_string(n) + "\"\r\n";
        gptLanguageFile = ParseLanguageText(lines.data(), int32_t(lines.size()));
    }
    ~LoadedTexts()
    {
        gptLanguageFile->Free();
        DestroyObject(gptLanguageFile);
    }
};

void BM_GetText(benchmark::State& state)
{
    LoadedTexts texts;
    int32_t number = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetText(number));
        number = number < 4990 ? number + 7 : 2;
    }
}
BENCHMARK(BM_GetText);

void BM_FormatText(benchmark::State& state)
{
    char out[300];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FormatText(out, sizeof out, "%1 paid %2 to %3 for %s", "Company", "$1,234", "Rival", "track"));
}
BENCHMARK(BM_FormatText);

void BM_FormatMoney(benchmark::State& state)
{
    char out[64];
    double value = 123456789.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumber(out, sizeof out, 9, value, 10, 0, 0));
        value += 1.0;
    }
}
BENCHMARK(BM_FormatMoney);

} // namespace
