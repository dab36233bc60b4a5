// The version page's decode as the program ships it, timed under Windows or wine: update's
// Utf8ToLocalText (MultiByteToWideChar, then WideCharToMultiByte to code page 936) on the 1 MB page of
// the native page benchmark. Prints one line of JSON with the time of each round in milliseconds.
//
//   page_decode_bench.exe [ROUNDS]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/bench_page.h"
#include "update/page_decode.h"

namespace {

double NowMs() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string page = bench::MakePage();
    size_t sink = update::Utf8ToLocalText(page).size();  // the first round pays for the code page tables
    std::string times;
    for (int i = 0; i < rounds; ++i) {
        double started = NowMs();
        sink += update::Utf8ToLocalText(page).size();
        char item[32];
        std::snprintf(item, sizeof item, "%s%.3f", i ? "," : "", NowMs() - started);
        times += item;
    }
    std::printf("{\"bytes\":%zu,\"text\":%zu,\"ms\":[%s]}\n", page.size(), sink / size_t(rounds + 1),
                times.c_str());
    return 0;
}
