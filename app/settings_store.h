#pragma once
// Where the program keeps its options: registry paths under HKEY_LOCAL_MACHINE (key path, a backslash,
// the value name), the name of the log-on task and the program's full path that the task runs.

#include "runtime/system.h"
#include "runtime/text.h"

namespace app {

// Automatic-calibration delay in seconds, as the delay box showed it (text).
inline constexpr char kDelayValuePath[] = "SYSTEM\\kmvt\\qdxz";
// Automatic exit (DWORD 1; only its presence counts).
inline constexpr char kAutoExitValuePath[] = "SYSTEM\\kmvt\\zdtc";
// The bare full path of the copy of the program that registered the start at log-on.
inline constexpr char kStartPathValuePath[] = "SYSTEM\\kmvt\\启动路径";
// The log-on entry: a scheduled task that starts the program's full path at the user's log-on with
// the highest rights, so that it may set the clock without a prompt.
inline constexpr char kLogonTaskName[] = "Network 自动校时";
// Earlier versions started at log-on from this Run value (the full path in double quotation marks);
// unchecking the box removes it as well.
inline constexpr char kOldLogonRunValuePath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Network 自动校时";

// The program's folder, "\" and its file name.
inline rt::Text ProgramFullPath(rt::System& sys) {
    return rt::ConcatText({sys.ProgramDirectory(), "\\", sys.ProgramFileName()});
}

}  // namespace app
