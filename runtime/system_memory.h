#pragma once
// The system services in memory, for the tests: a clock on the shared virtual milliseconds, files and a
// registry in maps, and scripted answers for the network. Everything the program asks for is recorded.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/datetime.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/virtual_clock.h"

namespace rt {

// What the fake time server does with one request: answer after durationMs with the Date header (""
// gives an answer without one), or give no answer at all after durationMs (an error or a time-out).
struct FakeAnswer {
    bool answered = true;
    Text date;
    uint64_t durationMs = 0;
};

// One request object as the program used it; -1 marks a value that was never set.
struct RequestRecord {
    int resolve = -1, connect = -1, send = -1, receive = -1;
    int option6 = -1;
    std::string method, address;
    bool async = false;
    bool sent = false;
};

// Registry value types, as the system numbers them.
enum : uint32_t { kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4 };

class MemorySystem : public System {
public:
    // block advances the clock without dispatching anything (a blocking call); without one the clock
    // is advanced directly.
    MemorySystem(VirtualClock& clock, std::function<void(uint64_t)> block);

    // Time. CurrentDateTime() is startLocalTime plus the whole virtual seconds.
    DateTime startLocalTime = 41181.0 + (13 * 3600 + 5 * 60 + 7) / 86400.0;  // 2012-09-29 13:05:07
    std::function<DateTime(DateTime)> gmtToLocal;  // unset: + 8 hours with AddToDateTime
    // SetSystemClockUtc records every UTC instant it is given; it accepts while clockAccepts is set and
    // the time, rounded to the second, lies in the year 1601 or later (the system refuses earlier ones).
    bool clockAccepts = true;
    std::vector<DateTime> clockSets;

    // The program file.
    Text programDirectory = "C:\\Orvane", programFileName = "orvane.exe";

    // Files, paths compared byte for byte. While filesWritable is false every write fails and leaves
    // the file as it was. A write of the bytes a file already holds succeeds without touching it;
    // fileWrites counts the writes that did change a file.
    std::map<Text, Bytes> files;
    bool filesWritable = true;
    int fileWrites = 0;

    // Registry under HKEY_LOCAL_MACHINE: keys and value names compare ASCII-case-insensitively, like
    // Windows. The keys SYSTEM and Software\Microsoft\Windows\CurrentVersion\Run exist from the start.
    void PutRegistryRaw(std::string_view path, uint32_t type, Bytes data);  // creates missing keys
    // The type and the bytes as stored (a text as REG_SZ with its zero byte).
    std::optional<std::pair<uint32_t, Bytes>> RegistryRaw(std::string_view path) const;
    bool KeyExists(std::string_view keyPath) const;
    size_t ValueCount(std::string_view keyPath) const;
    bool refuseRegistryWrites = false, refuseRegistryDeletes = false;

    // Log-on tasks: the program path of each registered task, by name. The program file itself exists
    // unless programFileMissing is set (as a short path on a volume that keeps no short names); other
    // files exist while they are in `files`.
    std::map<Text, Text> logonTasks;
    bool programFileMissing = false;
    bool refuseTaskRegistration = false, refuseTaskDeletion = false;

    // Network. Without a time server there is no request object. The fake request calls timeServer
    // from Send and blocks for the answer's duration.
    std::function<FakeAnswer(const std::string& address)> timeServer;
    std::vector<RequestRecord> requests;
    // The virtual milliseconds of the first PrepareTimeRequests call; requests work without one.
    std::optional<uint64_t> timeRequestsPreparedAt;
    // HttpGet records the address, blocks for webDurationMs and gives web's bytes (none without web),
    // at most kMaxPageBytes of them.
    std::function<Bytes(const std::string& address)> web;
    uint64_t webDurationMs = 0;
    std::vector<std::string> fetched;
    std::vector<std::string> opened;  // OpenWebAddress calls that were handed to the shell

    std::map<int, Bytes> resources;

    DateTime CurrentDateTime() override;
    uint32_t TickCount() override;
    DateTime GmtToLocal(DateTime gmt) override;
    bool SetSystemClockUtc(DateTime utc) override;
    Text ProgramDirectory() override;
    Text ProgramFileName() override;
    Bytes ReadWholeFile(std::string_view path) override;
    bool WriteWholeFile(std::string_view path, std::initializer_list<std::string_view> blocks) override;
    bool RegistryItemExists(std::string_view path) override;
    Text ReadRegistryText(std::string_view path) override;
    bool WriteRegistryValue(std::string_view path, const RegistryValue& value) override;
    bool DeleteRegistryItem(std::string_view path) override;
    bool RegisterLogonTask(std::string_view name, std::string_view programPath) override;
    bool DeleteLogonTask(std::string_view name) override;
    Bytes ResourceBytes(int id) override;
    std::unique_ptr<TimeRequest> CreateTimeRequest() override;
    void PrepareTimeRequests() override;
    Bytes HttpGet(std::string_view address) override;
    void OpenWebAddress(std::string_view address) override;

    // Advances the clock without dispatching: what a blocking system call does.
    void Block(uint64_t ms);

private:
    struct Value {
        uint32_t type;
        Bytes data;
    };
    struct Key {
        std::map<Text, Value> values;  // by folded name
    };

    const Key* FindKey(std::string_view keyPath) const;
    Key& CreateKey(std::string_view keyPath);

    VirtualClock& clock_;
    std::function<void(uint64_t)> block_;
    std::map<Text, Key> keys_;  // by folded path
};

}  // namespace rt
