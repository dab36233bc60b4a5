#include "update/update_check.h"

#include <vector>

#include "resources/main_layout.h"
#include "resources/update_layout.h"
#include "runtime/text.h"
#include "update/page_decode.h"
#include "update/page_fields.h"

namespace update {
namespace {

constexpr char kListDelimiter[] = "*";
constexpr char kParagraphBreak[] = "\r\n";

// The page proves itself genuine by the check text that the publisher writes on it.
bool IsGenuinePage(const ctx::Values& v) {
    return rt::CompareText(v.update.checkText, kBuiltInCheckText) == 0;
}

// Shows the window when the published version differs in any byte from the running one, as the two
// captions hold them.
void ShowWhenAnotherVersion(ctx::Program& program) {
    ui::Ui& ui = program.ui;
    const ui::Unit current = updatewin::U(updatewin::透签_当前版本);
    const ui::Unit newest = updatewin::U(updatewin::透签_最新版本);
    ui.SetText(current, kRunningVersion);
    ui.SetText(newest, PageFieldText(program.v.update.pageText, PageField::NewestVersion));
    if (rt::CompareText(ui.GetText(current), ui.GetText(newest)) != 0) {
        ui.SetVisible(ui::WindowId::Update, true);
    } else {
        ui.CloseProgramWindow(ui::WindowId::Update);
    }
}

// The first address as edit text and list entry; the second, when there is one, as a list entry too.
void FillDownloadAddresses(ctx::Program& program) {
    ctx::Values& v = program.v;
    v.update.downloadListText = PageFieldText(v.update.pageText, PageField::DownloadList);
    v.update.downloadAddresses = rt::SplitText(v.update.downloadListText, kListDelimiter);
    const ui::Unit box = updatewin::U(updatewin::组合框_下载地址);
    if (!v.update.downloadAddresses.empty()) {
        program.ui.SetText(box, v.update.downloadAddresses[0]);
        program.ui.ComboAddItem(box, v.update.downloadAddresses[0]);
        if (v.update.downloadAddresses.size() >= 2) {
            program.ui.ComboAddItem(box, v.update.downloadAddresses[1]);
        }
    }
}

// Every notice element in a paragraph of its own, each after an empty line.
void FillNotice(ctx::Program& program) {
    const std::vector<rt::Text> notice =
        rt::SplitText(PageFieldText(program.v.update.pageText, PageField::Notice), kListDelimiter);
    const ui::Unit box = updatewin::U(updatewin::编辑框_更新介绍);
    for (const rt::Text& element : notice) {
        program.ui.EditAppendText(box, kParagraphBreak);
        program.ui.EditAppendText(box, kParagraphBreak);
        program.ui.EditAppendText(box, element);
    }
}

}  // namespace

void OnUpdateDelayTimer(ctx::Program& program) {
    program.ui.LoadWindow(ui::WindowId::Update);
    program.ui.SetTimerInterval(mainwin::U(mainwin::时钟2), 0);
}

void OnUpdateWindowCreated(ctx::Program& program) {
    ctx::Values& v = program.v;
    program.ui.SetVisualStyle(3);
    // Blocks the one thread until the page has arrived or the fetch has failed.
    v.update.pageText = Utf8ToLocalText(program.sys.HttpGet(kVersionPageAddress));
    v.update.checkText = PageFieldText(v.update.pageText, PageField::Check);
    if (IsGenuinePage(v)) {
        ShowWhenAnotherVersion(program);
    } else {
        program.ui.CloseProgramWindow(ui::WindowId::Update);
    }
    // A closed window is still filled: it is destroyed only after this handler and the load return.
    FillDownloadAddresses(program);
    FillNotice(program);
}

}  // namespace update
