// The program's own work per tick (clock redraw included) and for the update check after its fetch,
// in the in-memory build.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../unit/program_fixture.h"
#include "app/tick.h"
#include "ui/ui.h"

namespace {

// One tick with the server time running, as after a successful query.
void BM_Tick(benchmark::State& state) {
    apptest::ProgramFixture f;
    if (!f.Start()) {
        state.SkipWithError("the main window was not built");
        return;
    }
    f.program.v.serverTimeValid = true;
    f.program.v.serverTime = apptest::Date(2012, 9, 29, 13, 5, 20);
    for (auto _ : state) {
        app::OnClockTimer(f.program);
    }
}
BENCHMARK(BM_Tick);

// A genuine 1 MB page naming another version, with two addresses and a notice of many elements:
// decoding, the fields, and filling the window.
std::string MegabytePage() {
    std::string filler;
    while (filler.size() < 1'000'000) {
        filler += apptest::Utf8(u8"<p>更新内容 update text, 更多的说明文字。</p>\n");
    }
    std::string notice;
    for (int i = 0; i < 200; ++i) {
        notice += apptest::Utf8(u8"第") + std::to_string(i) + apptest::Utf8(u8"条公告*");
    }
    return filler + apptest::GenuinePage(
                        u8"3.1", apptest::PageField(u8"下载地址", u8"http://a.cn/1.zip*http://b.cn/2.zip") +
                                     apptest::Utf8(u8"##公告A##") + notice + apptest::Utf8(u8"##公告Z##"));
}

void BM_UpdateCheckAfterFetch1MB(benchmark::State& state) {
    const std::string page = MegabytePage();
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<apptest::ProgramFixture>();
        f->ServePage(page);
        if (!f->Start()) {
            state.SkipWithError("the main window was not built");
            return;
        }
        state.ResumeTiming();
        f->ui.LoadWindow(ui::WindowId::Update);  // the fetch itself costs nothing in memory
        state.PauseTiming();
        if (!f->ui.IsVisible(ui::WindowId::Update)) {
            state.SkipWithError("the update window was not shown");
            return;
        }
        f.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_UpdateCheckAfterFetch1MB)->Unit(benchmark::kMillisecond);

}  // namespace
