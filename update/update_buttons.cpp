#include "update/update_buttons.h"

#include "resources/update_layout.h"
#include "update/page_fields.h"

namespace update {

// The addresses come from a page fetched over plain HTTP: OpenWebAddress opens only absolute http and
// https addresses, so a page cannot make the shell start a program or open a local file.
void OnDirectDownloadClick(ctx::Program& program) {
    program.sys.OpenWebAddress(PageFieldText(program.v.update.pageText, PageField::DirectDownload));
}

void OnGoToDownloadSiteClick(ctx::Program& program) {
    program.sys.OpenWebAddress(program.ui.GetText(updatewin::U(updatewin::组合框_下载地址)));
}

// The balloon stays until a key or mouse press, and a new focus gain places it afresh.
void OnDownloadAddressFocus(ctx::Program& program) {
    const ui::Point pointer = program.ui.CursorPos();
    program.ui.ShowBalloonTip(updatewin::U(updatewin::气球提示框1), pointer.x, pointer.y,
                              "你可以手动复制此下载地址到IE窗口打开！", 0, false);
}

}  // namespace update
