// The version page reader on a 1 MB page whose fields stand at its end, behind Chinese and ASCII text
// full of number signs (each one a candidate for the markers), and the Date header parser.

#include <benchmark/benchmark.h>

#include <string>

#include "timesync/http_date.h"
#include "update/page_decode.h"
#include "update/version_page.h"

namespace {

// In C++20 a u8 literal is made of char8_t and does not convert to std::string, so its bytes are
// copied one by one, unchanged.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string MakePage() {
    const std::string filler = Utf8(u8"版本说明：这是一个测试页面。 Notes <p>#1 * ## </p>\r\n");
    // Whole filler lines are added until the size reaches 2^20 bytes, so no character is cut and
    // the filler overshoots by less than one line.
    std::string page;
    while (page.size() < (1u << 20)) page += filler;
    // The fields come last, so a search from the start of the page must pass all the filler first.
    page += Utf8(
        u8"##校验A##正式版本##校验Z####最新版A##3.1##最新版Z##"
        u8"##下载地址A##http://a/1*http://b/2##下载地址Z####公告A##第一行*第二行##公告Z##"
        u8"##直接下载A##http://d/x.exe##直接下载Z##");
    return page;
}

void DecodeAndTakeFiveFields(benchmark::State& state) {
    const std::string page = MakePage();
    const std::string_view markers[5][2] = {
        {"##校验A##", "##校验Z##"}, {"##最新版A##", "##最新版Z##"},     {"##下载地址A##", "##下载地址Z##"},
        {"##公告A##", "##公告Z##"}, {"##直接下载A##", "##直接下载Z##"},
    };
    // The page is built before the loop and stays out of the timing; decoding runs anew in each
    // iteration.
    for (auto _ : state) {
        rt::Text text = update::Utf8ToLocalText(page);
        for (const auto& pair : markers)
            benchmark::DoNotOptimize(update::TextBetweenMarkers(text, pair[0], pair[1]));
    }
    // Counts the UTF-8 input once per iteration, however often the five lookups pass over the
    // decoded text.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(DecodeAndTakeFiveFields)->Unit(benchmark::kMillisecond);

void TakeFiveFieldsOnly(benchmark::State& state) {
    // Decoded once, outside the timing, so the gap to DecodeAndTakeFiveFields is roughly the cost
    // of decoding.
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
        // DoNotOptimize keeps the compiler from discarding the otherwise unused result.
        benchmark::DoNotOptimize(timesync::ParseHttpDate("Sun, 06 Nov 2011 08:49:37 GMT", &value));
    }
}
BENCHMARK(ParseDateHeader);

}  // namespace
