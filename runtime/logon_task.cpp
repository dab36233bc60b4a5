#include "runtime/logon_task.h"

namespace rt {
namespace {

// text with & < > " ' written as XML entities, fit for element text and attribute values alike.
std::u16string XmlEscaped(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\'':
                out += u"&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::u16string LogonTaskXml(std::u16string_view userId, std::u16string_view programPath) {
    const std::u16string user = XmlEscaped(userId);
    // Schema version 1.2 (Windows Vista and later) holds every element used here.
    return u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
           u"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
           u"  <RegistrationInfo>\n"
           u"    <Author>" +
           user +
           u"</Author>\n"
           u"  </RegistrationInfo>\n"
           u"  <Triggers>\n"
           u"    <LogonTrigger>\n"
           u"      <Enabled>true</Enabled>\n"
           u"      <UserId>" +
           user +
           u"</UserId>\n"
           u"    </LogonTrigger>\n"
           u"  </Triggers>\n"
           u"  <Principals>\n"
           u"    <Principal id=\"Author\">\n"
           u"      <UserId>" +
           user +
           u"</UserId>\n"
           u"      <LogonType>InteractiveToken</LogonType>\n"
           u"      <RunLevel>HighestAvailable</RunLevel>\n"
           u"    </Principal>\n"
           u"  </Principals>\n"
           u"  <Settings>\n"
           u"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
           u"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
           u"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
           u"    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
           u"    <Enabled>true</Enabled>\n"
           u"  </Settings>\n"
           u"  <Actions Context=\"Author\">\n"
           u"    <Exec>\n"
           u"      <Command>" +
           XmlEscaped(programPath) +
           u"</Command>\n"
           u"    </Exec>\n"
           u"  </Actions>\n"
           u"</Task>\n";
}

}  // namespace rt
