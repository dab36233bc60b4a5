#pragma once
// The server walk: asks the servers of 组合框1 one after the other until one gives its time, and
// remembers the server shown at the end in fwq.ini beside the program.

#include "context/program.h"

namespace timesync {

// The clicked event of 图形按钮_获取时间, also started by the automatic-calibration countdown. Attempt 1
// asks the edit text of 组合框1; attempt k >= 2 writes list item k - 2 into the edit field and asks it.
// It stops at the first success (setting the clock at once while 选择框_自动校准 is checked), at the
// first failure while 选择框_自动尝试下一服务器 is unchecked, or after the last list item. Its waits
// dispatch the program's messages, so other handlers, even a second walk, run inside it.
void OnGetTimeButtonClick(ctx::Program& program);

}  // namespace timesync
