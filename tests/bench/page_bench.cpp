// The version page reader on a 1 MB page whose fields stand at its end (tests/bench/bench_page.h), and
// the Date header parser.

#include <benchmark/benchmark.h>

#include <string>

#include "tests/bench/bench_page.h"
#include "timesync/http_date.h"
#include "update/page_decode.h"
#include "update/version_page.h"

namespace {

using bench::MakePage;

// The page decode alone, the figure that bench_page.py sets beside the shipped decode under wine.
void DecodeOnly(benchmark::State& state) {
    // Built before the loop, so the time of assembling the page is not counted.
    const std::string page = MakePage();
    for (auto _ : state) benchmark::DoNotOptimize(update::Utf8ToLocalText(page));
    // Counts the UTF-8 input, not the decoded text. Both factors are widened before the
    // multiplication because 2048 rounds of a page just over 2^20 bytes already pass 2^31.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);

void DecodeAndTakeFiveFields(benchmark::State& state) {
    const std::string page = MakePage();
    // The pairs stand in the order of the fields on the page; the views point at string literals,
    // which outlive the loop.
    const std::string_view markers[5][2] = {
        {"##校验A##", "##校验Z##"}, {"##最新版A##", "##最新版Z##"},     {"##下载地址A##", "##下载地址Z##"},
        {"##公告A##", "##公告Z##"}, {"##直接下载A##", "##直接下载Z##"},
    };
    for (auto _ : state) {
        // Decoded anew in each round, once for all five lookups, so a round costs one decode plus
        // five searches.
        rt::Text text = update::Utf8ToLocalText(page);
        for (const auto& pair : markers)
            benchmark::DoNotOptimize(update::TextBetweenMarkers(text, pair[0], pair[1]));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(DecodeAndTakeFiveFields)->Unit(benchmark::kMillisecond);

void TakeFiveFieldsOnly(benchmark::State& state) {
    // Decoded once outside the loop, which leaves only the searches in the time; the gap to
    // DecodeAndTakeFiveFields is roughly the decode.
    const rt::Text text = update::Utf8ToLocalText(MakePage());
    for (auto _ : state) {
        benchmark::DoNotOptimize(update::TextBetweenMarkers(text, "##校验A##", "##校验Z##"));
        benchmark::DoNotOptimize(update::TextBetweenMarkers(text, "##最新版A##", "##最新版Z##"));
        benchmark::DoNotOptimize(update::TextBetweenMarkers(text, "##下载地址A##", "##下载地址Z##"));
        benchmark::DoNotOptimize(update::TextBetweenMarkers(text, "##公告A##", "##公告Z##"));
        benchmark::DoNotOptimize(update::TextBetweenMarkers(text, "##直接下载A##", "##直接下载Z##"));
    }
}
BENCHMARK(TakeFiveFieldsOnly)->Unit(benchmark::kMillisecond);

void ParseDateHeader(benchmark::State& state) {
    rt::DateTime value = 0;
    for (auto _ : state) {
        // 6 November 2011 was a Sunday, so the weekday agrees with the date.
        benchmark::DoNotOptimize(timesync::ParseHttpDate("Sun, 06 Nov 2011 08:49:37 GMT", &value));
    }
}
BENCHMARK(ParseDateHeader);

}  // namespace
