#pragma once
// Where the program keeps its options: registry paths under HKEY_LOCAL_MACHINE (key path, a backslash,
// the value name) and the program's full path that the log-on entry names.

#include "runtime/system.h"
#include "runtime/text.h"

namespace app {

// Automatic-calibration delay in seconds, as the delay box showed it (text).
inline constexpr char kDelayValuePath[] = "SYSTEM\\kmvt\\qdxz";
// Automatic exit (DWORD 1; only its presence counts).
inline constexpr char kAutoExitValuePath[] = "SYSTEM\\kmvt\\zdtc";
// The bare full path of the copy of the program that registered the start at log-on.
inline constexpr char kStartPathValuePath[] = "SYSTEM\\kmvt\\启动路径";
// The log-on entry: the full path in double quotation marks; the system starts it at every log-on.
inline constexpr char kLogonEntryPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Network 自动校时";

// The program's folder, "\" and its file name.
inline rt::Text ProgramFullPath(rt::System& sys) {
    return rt::ConcatText({sys.ProgramDirectory(), "\\", sys.ProgramFileName()});
}

}  // namespace app
