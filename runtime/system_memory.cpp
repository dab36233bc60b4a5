#include "runtime/system_memory.h"

#include <string>

namespace rt {
namespace {

// ASCII letters in lower case; the second byte of a double-byte character stays as it is, since it may
// fall in the ASCII letter range.
Text FoldCase(std::string_view text) {
    Text folded(text);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(folded[i]);
        if (c >= 0x80) {
            // Steps over the second byte: in 0x81 0x41 the 0x41 is no letter A, and lowering it
            // would make another character. A lone first byte at the end just ends the loop.
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// The 0-based positions of the backslashes that start a character.
std::vector<size_t> Backslashes(std::string_view path) {
    // Walks the bytes as SplitRegistryPath does, so that parent keys are cut at the same
    // backslashes as value paths.
    std::vector<size_t> found;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c >= 0x80) {
            ++i;
        } else if (c == '\\') {
            found.push_back(i);
        }
    }
    return found;
}

// Lowest byte first, as Windows stores a DWORD: 0x12345678 becomes 78 56 34 12.
Bytes DwordBytes(uint32_t value) {
    Bytes bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

// The request object of the fake network: it records what the program asked for in the system's list
// and asks the scripted time server when it is sent.
class FakeTimeRequest : public TimeRequest {
public:
    FakeTimeRequest(MemorySystem& system, size_t record) : system_(system), record_(record) {}

    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override {
        RequestRecord& r = Record();
        r.resolve = resolveMs;
        r.connect = connectMs;
        r.send = sendMs;
        r.receive = receiveMs;
    }

    bool SetOption(int option, int value) override {
        if (option != 6) return false;
        Record().option6 = value;
        return true;
    }

    void Open(std::string_view method, std::string_view address, bool async) override {
        // This reference is good only while the list does not grow, so it is not held across a
        // call to the time server or Block.
        RequestRecord& r = Record();
        r.method = std::string(method);
        r.address = std::string(address);
        r.async = async;
        opened_ = true;
    }

    void Send() override {
        // Sending before Open leaves no mark in the record and takes no time.
        if (!opened_) return;
        Record().sent = true;
        FakeAnswer answer;
        answer.answered = false;
        if (system_.timeServer) answer = system_.timeServer(Record().address);
        // The wait comes before the date is stored, so code run by Block still sees the header as
        // it was before. An unanswered request takes its time too.
        system_.Block(answer.durationMs);
        if (answer.answered) date_ = answer.date;
    }

    Text GetResponseHeader(std::string_view name) override {
        return EqualsIgnoringAsciiCase(name, "Date") ? date_ : Text();
    }

private:
    // Looked up afresh at each use. Entries must not be removed from the list while a request
    // lives, or the index would point at another record or past the end.
    RequestRecord& Record() { return system_.requests[record_]; }

    MemorySystem& system_;
    size_t record_;  // an index: the list may grow while this object lives (nested walks)
    bool opened_ = false;
    Text date_;
};

}  // namespace

MemorySystem::MemorySystem(VirtualClock& clock, std::function<void(uint64_t)> block)
    : clock_(clock), block_(std::move(block)) {
    // Keys present from the start. The second call also creates each parent, from "Software" down.
    CreateKey("SYSTEM");
    CreateKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

void MemorySystem::Block(uint64_t ms) {
    if (ms == 0) return;
    // A given function takes over the waiting entirely, including any move of the clock; without
    // one the clock jumps ahead at once.
    if (block_) {
        block_(ms);
    } else {
        clock_.now += ms;
    }
}

DateTime MemorySystem::CurrentDateTime() {
    // Splitting and rebuilding rounds the start to a whole second. Elapsed time is cut down to
    // full seconds, so 1999 ms adds 1.
    CalendarFields start = SplitDateTime(startLocalTime);
    DateTime whole = startLocalTime;
    MakeDateTime(start, &whole);
    return AddToDateTime(whole, DateUnit::Second, static_cast<double>(clock_.now / 1000));
}

uint32_t MemorySystem::TickCount() { return clock_.TickCount(); }

DateTime MemorySystem::GmtToLocal(DateTime gmt) {
    // Without a conversion function local time is GMT plus 8 hours: 20:00 becomes 04:00 of the
    // next day.
    return gmtToLocal ? gmtToLocal(gmt) : AddToDateTime(gmt, DateUnit::Hour, 8);
}

bool MemorySystem::SetSystemClockUtc(DateTime utc) {
    clockSets.push_back(utc);
    return clockAccepts && SplitDateTime(utc).year >= 1601;
}

Text MemorySystem::ProgramDirectory() { return programDirectory; }
Text MemorySystem::ProgramFileName() { return programFileName; }

Bytes MemorySystem::ReadWholeFile(std::string_view path) {
    // Paths are compared byte for byte; unlike registry paths, their letter case counts.
    auto found = files.find(Text(path));
    return found == files.end() ? Bytes() : found->second;
}

bool MemorySystem::WriteWholeFile(std::string_view path, std::initializer_list<std::string_view> blocks) {
    if (path.empty()) return false;
    Bytes content;
    for (std::string_view block : blocks) content.append(block);
    auto found = files.find(Text(path));
    if (found != files.end() && found->second == content) return true;
    if (!filesWritable) return false;
    files[Text(path)] = std::move(content);
    ++fileWrites;
    return true;
}

const MemorySystem::Key* MemorySystem::FindKey(std::string_view keyPath) const {
    auto found = keys_.find(FoldCase(keyPath));
    return found == keys_.end() ? nullptr : &found->second;
}

MemorySystem::Key& MemorySystem::CreateKey(std::string_view keyPath) {
    // Indexing creates a missing key and leaves an existing one with its values: "a\b\c" makes "a"
    // and "a\b" here, then itself below.
    for (size_t backslash : Backslashes(keyPath)) keys_[FoldCase(keyPath.substr(0, backslash))];
    return keys_[FoldCase(keyPath)];
}

bool MemorySystem::KeyExists(std::string_view keyPath) const {
    return keyPath.empty() || FindKey(keyPath) != nullptr;
}

size_t MemorySystem::ValueCount(std::string_view keyPath) const {
    const Key* key = FindKey(keyPath);
    return key ? key->values.size() : 0;
}

void MemorySystem::PutRegistryRaw(std::string_view path, uint32_t type, Bytes data) {
    RegistryPath split = SplitRegistryPath(path);
    // Creates missing keys and replaces a value of the same name, whatever its type.
    // refuseRegistryWrites is not consulted here, so values can be planted while the program's own
    // writes are refused.
    CreateKey(split.key).values[FoldCase(split.valueName)] = {type, std::move(data)};
}

std::optional<std::pair<uint32_t, Bytes>> MemorySystem::RegistryRaw(std::string_view path) const {
    RegistryPath split = SplitRegistryPath(path);
    const Key* key = FindKey(split.key);
    if (!key) return std::nullopt;
    auto found = key->values.find(FoldCase(split.valueName));
    if (found == key->values.end()) return std::nullopt;
    return std::make_pair(found->second.type, found->second.data);
}

// Looks for a value only; a path that names just a key gives false.
bool MemorySystem::RegistryItemExists(std::string_view path) { return RegistryRaw(path).has_value(); }

Text MemorySystem::ReadRegistryText(std::string_view path) {
    auto raw = RegistryRaw(path);
    // There is no environment here: an expandable string reads as stored.
    if (!raw || (raw->first != kRegSz && raw->first != kRegExpandSz)) return {};
    return BytesToText(raw->second);
}

bool MemorySystem::WriteRegistryValue(std::string_view path, const RegistryValue& value) {
    if (refuseRegistryWrites) return false;
    if (value.type == RegistryValue::Type::Dword) {
        PutRegistryRaw(path, kRegDword, DwordBytes(value.dword));
    } else {
        PutRegistryRaw(path, kRegSz, TextToBytes(value.text) + '\0');
    }
    return true;
}

bool MemorySystem::DeleteRegistryItem(std::string_view path) {
    if (refuseRegistryDeletes) return false;
    RegistryPath split = SplitRegistryPath(path);
    auto key = keys_.find(FoldCase(split.key));
    // A value goes before a key of the same path: if both exist, the first call removes the value
    // and a second one the key.
    if (key != keys_.end() && key->second.values.erase(FoldCase(split.valueName)) > 0) return true;
    // Else the key of the whole path, which the system deletes only when it has no subkeys.
    if (path.empty()) return false;
    Text whole = FoldCase(path);
    auto found = keys_.find(whole);
    if (found == keys_.end()) return false;
    Text subkeyPrefix = whole + '\\';
    // Keys are sorted, so the first one not below "a\" is a subkey of "a" if there is any. The
    // backslash in the prefix keeps a sibling such as "ab" from counting.
    auto subkey = keys_.lower_bound(subkeyPrefix);
    if (subkey != keys_.end() && subkey->first.compare(0, subkeyPrefix.size(), subkeyPrefix) == 0)
        return false;
    keys_.erase(found);
    return true;
}

bool MemorySystem::RegisterLogonTask(std::string_view name, std::string_view programPath) {
    const bool isProgram = programPath == ConcatText({programDirectory, "\\", programFileName});
    const bool exists = isProgram ? !programFileMissing : files.count(Text(programPath)) > 0;
    if (refuseTaskRegistration || !exists) return false;
    logonTasks[Text(name)] = Text(programPath);
    return true;
}

bool MemorySystem::DeleteLogonTask(std::string_view name) {
    if (refuseTaskDeletion) return false;
    logonTasks.erase(Text(name));
    return true;
}

Bytes MemorySystem::ResourceBytes(int id) {
    auto found = resources.find(id);
    return found == resources.end() ? Bytes() : found->second;
}

std::unique_ptr<TimeRequest> MemorySystem::CreateTimeRequest() {
    if (!timeServer) return nullptr;
    // Each request gets its own new record, whose index stays right as later ones are appended.
    requests.emplace_back();
    return std::make_unique<FakeTimeRequest>(*this, requests.size() - 1);
}

void MemorySystem::PrepareTimeRequests() {
    if (!timeRequestsPreparedAt) timeRequestsPreparedAt = clock_.now;
}

Bytes MemorySystem::HttpGet(std::string_view address) {
    fetched.emplace_back(address);
    Block(webDurationMs);
    Bytes body = web ? web(fetched.back()) : Bytes();
    if (body.size() > kMaxPageBytes) body.resize(kMaxPageBytes);
    return body;
}

void MemorySystem::OpenWebAddress(std::string_view address) {
    if (IsWebAddress(address)) opened.emplace_back(address);
}

}  // namespace rt
