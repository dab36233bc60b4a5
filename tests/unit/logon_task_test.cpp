// The log-on task's definition as text: wine stores a registered task but keeps neither its trigger nor
// its principal nor its command, so the definition itself is checked here, exactly.

#include "runtime/logon_task.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

// How often xml holds the element of that name with exactly that text.
size_t Count(std::u16string_view xml, std::u16string_view name, std::u16string_view text) {
    std::u16string element;
    element.append(u"<").append(name).append(u">").append(text).append(u"</").append(name).append(u">");
    size_t count = 0;
    for (size_t at = xml.find(element); at != std::u16string_view::npos; at = xml.find(element, at + 1))
        ++count;
    return count;
}

TEST(LogonTaskXml, DefinesALogonTaskWithTheHighestRightsThatRunsTheProgram) {
    EXPECT_EQ(Narrow(LogonTaskXml(u"PC\\tom", u"C:\\Program Files\\orvane\\orvane.exe")),
              "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
              "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
              "  <RegistrationInfo>\n"
              "    <Author>PC\\tom</Author>\n"
              "  </RegistrationInfo>\n"
              "  <Triggers>\n"
              "    <LogonTrigger>\n"
              "      <Enabled>true</Enabled>\n"
              "      <UserId>PC\\tom</UserId>\n"
              "    </LogonTrigger>\n"
              "  </Triggers>\n"
              "  <Principals>\n"
              "    <Principal id=\"Author\">\n"
              "      <UserId>PC\\tom</UserId>\n"
              "      <LogonType>InteractiveToken</LogonType>\n"
              "      <RunLevel>HighestAvailable</RunLevel>\n"
              "    </Principal>\n"
              "  </Principals>\n"
              "  <Settings>\n"
              "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
              "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
              "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
              "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
              "    <Enabled>true</Enabled>\n"
              "  </Settings>\n"
              "  <Actions Context=\"Author\">\n"
              "    <Exec>\n"
              "      <Command>C:\\Program Files\\orvane\\orvane.exe</Command>\n"
              "    </Exec>\n"
              "  </Actions>\n"
              "</Task>\n");
}

// Every place a text goes is escaped, and only the five markup characters change: letters outside
// ASCII, backslashes and blanks stay as they are.
TEST(LogonTaskXml, EscapesTheUserAndThePathWhereverTheyGo) {
    struct Case {
        std::u16string_view raw, escaped;
    };
    const Case cases[] = {
        {u"C:\\Tom & Jerry\\orvane.exe", u"C:\\Tom &amp; Jerry\\orvane.exe"},
        {u"PC\\o'brien", u"PC\\o&apos;brien"},
        {u"C:\\a<b>\\\"c\".exe", u"C:\\a&lt;b&gt;\\&quot;c&quot;.exe"},
        {u"&amp;", u"&amp;amp;"},
        {u"C:\\Zoë\\时钟 1.exe", u"C:\\Zoë\\时钟 1.exe"},
    };
    for (const Case& c : cases) {
        const std::u16string asPath = LogonTaskXml(u"PC\\tom", c.raw);
        EXPECT_EQ(Count(asPath, u"Command", c.escaped), 1u) << Narrow(c.raw);
        // The user is the author and is named by the trigger and by the principal.
        const std::u16string asUser = LogonTaskXml(c.raw, u"C:\\orvane.exe");
        EXPECT_EQ(Count(asUser, u"Author", c.escaped), 1u) << Narrow(c.raw);
        EXPECT_EQ(Count(asUser, u"UserId", c.escaped), 2u) << Narrow(c.raw);
    }
}

}  // namespace
}  // namespace rt
