#pragma once
// The definition of the start-at-log-on task as Task Scheduler XML, built as text so that the same
// definition is registered on every Windows and can be checked exactly without one.

#include <string>
#include <string_view>

namespace rt {

// A task that starts programPath (the program's full path, without arguments) at the log-on of userId
// ("DOMAIN\name"), in that user's session with the highest rights the user holds, without a run time
// limit, on battery as on mains, and not a second time while it runs. Both texts are XML-escaped.
std::u16string LogonTaskXml(std::u16string_view userId, std::u16string_view programPath);

}  // namespace rt
