#pragma once
// The operating-system services the handlers use, behind one interface: Win32 for the program, in-memory
// for the tests. Texts and paths are code page 936 bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datetime.h"
#include "runtime/text.h"

namespace rt {

// An HTTP request object with the five members the time query uses, called in this order:
// SetTimeouts, SetOption, Open, Send, GetResponseHeader. Every failure is silent; it shows only as an
// empty header.
class TimeRequest {
public:
    virtual ~TimeRequest() = default;
    virtual void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
    virtual bool SetOption(int option, int value) = 0;  // option 6: follow redirects
    virtual void Open(std::string_view method, std::string_view address, bool async) = 0;
    virtual void Send() = 0;
    virtual Text GetResponseHeader(std::string_view name) = 0;  // "" when there is no answer or header
};

// Registry values are addressed by a path under HKEY_LOCAL_MACHINE: the key path, a backslash, the
// value name.
struct RegistryValue {
    enum class Type { Text, Dword } type = Type::Text;
    Text text;
    uint32_t dword = 0;
    static RegistryValue OfText(std::string_view t) { return {Type::Text, Text(t), 0}; }
    static RegistryValue OfDword(uint32_t d) { return {Type::Dword, {}, d}; }
};

class System {
public:
    virtual ~System() = default;

    // Time.
    virtual DateTime CurrentDateTime() = 0;  // local time, whole seconds
    virtual uint32_t TickCount() = 0;        // milliseconds since start-up, wrapping at 2^32
    // The server's GMT time as local time by the machine's own time-zone rules for that instant.
    virtual DateTime GmtToLocal(DateTime gmt) = 0;
    // Rounds the UTC instant to the nearest second and sets the clock to it; true only when the system
    // accepted it. UTC, so the setting never depends on which side of a daylight-saving change the
    // machine's clock is.
    virtual bool SetSystemClockUtc(DateTime utc) = 0;

    // The program file, fixed at start: folder without trailing backslash, and file name.
    virtual Text ProgramDirectory() = 0;
    virtual Text ProgramFileName() = 0;

    // Files. A missing or unreadable file reads as no bytes.
    virtual Bytes ReadWholeFile(std::string_view path) = 0;
    // Makes the file hold the blocks' bytes in order. A file that already holds exactly them is left
    // untouched. Otherwise the bytes go to a file beside it that then replaces it in one step, so a stop
    // at any moment leaves the old bytes or the new ones; where that cannot be done, the file is created
    // or emptied, opened for writing without sharing, and written in place.
    virtual bool WriteWholeFile(std::string_view path, std::initializer_list<std::string_view> blocks) = 0;

    // Registry under HKEY_LOCAL_MACHINE.
    virtual bool RegistryItemExists(std::string_view path) = 0;
    virtual Text ReadRegistryText(std::string_view path) = 0;  // "" unless a string value
    virtual bool WriteRegistryValue(std::string_view path, const RegistryValue& value) = 0;
    virtual bool DeleteRegistryItem(std::string_view path) = 0;

    // The start at log-on: a scheduled task of that name that starts the program at the log-on of the
    // current user, with the user's highest rights and no prompt. Registering replaces a task of the
    // same name and refuses a program path that names no existing file. Deleting a task that does not
    // exist counts as deleted: the program then no longer starts at log-on, which is what was asked.
    virtual bool RegisterLogonTask(std::string_view name, std::string_view programPath) = 0;
    virtual bool DeleteLogonTask(std::string_view name) = 0;

    // The bytes of a picture or icon file built into the program (ids in resources/picture_ids.h);
    // no bytes when there is none.
    virtual Bytes ResourceBytes(int id) = 0;

    // Network and shell.
    virtual std::unique_ptr<TimeRequest> CreateTimeRequest() = 0;  // nullptr when there is no client
    virtual Bytes HttpGet(std::string_view address) = 0;           // the body as far as it was read
    // Makes the time requests' client ready in the background, so that the first request does not wait
    // for it to load; the calling thread goes on at once. A request made before the client is ready
    // waits for it, or readies it itself. Only the first call does anything.
    virtual void PrepareTimeRequests() = 0;
    // Opens an absolute http:// or https:// address in the user's browser; anything else is ignored.
    virtual void OpenWebAddress(std::string_view address) = 0;
};

// The most of a body that HttpGet keeps: the version page is a few lines, and an endless or huge body
// must not fill the memory. Reading stops there, and the bytes so far are the body.
inline constexpr size_t kMaxPageBytes = 4u << 20;

// The key path and value name of a registry path: split at the last backslash that is not the second
// byte of a double-byte character. Without a backslash the key path is empty.
struct RegistryPath {
    Text key;
    Text valueName;
};
RegistryPath SplitRegistryPath(std::string_view path);

// True for an absolute http:// or https:// address (scheme in any letter case) with a host, all of whose
// characters a web address may contain: RFC 3986's unreserved and reserved characters, valid %XX
// escapes and the double-byte characters of code page 936. A blank, a quotation mark, a control
// character, a backslash or one of "<>{}|^`" anywhere refuses the text, so that an address cannot carry
// extra arguments to the program that opens it. The text ends at its first zero byte.
bool IsWebAddress(std::string_view address);

}  // namespace rt
