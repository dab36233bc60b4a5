// The Win32 system services against the real system (under wine in the cross build): the registry,
// files, the program file, the clock and time zone, and HTTP against a small server on 127.0.0.1.

// winsock2.h before windows.h, which would otherwise bring in the older socket header.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "runtime/dynamic_win32.h"
#include "runtime/system_win32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "resources/picture_ids.h"
#include "runtime/datetime.h"
#include "ui/icon_file.h"

namespace {

using rt::Win32System;

const char kTestKey[] = "SOFTWARE\\OrvaneSystemTest";
const wchar_t kTestKeyWide[] = L"SOFTWARE\\OrvaneSystemTest";

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

rt::DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    rt::DateTime value = rt::kEmptyDate;
    EXPECT_TRUE(rt::MakeDateTime({year, month, day, hour, minute, second}, &value));
    return value;
}

// The raw type and bytes of a value, through the wide function.
bool RawValue(const std::wstring& key, const std::wstring& name, DWORD* type, std::string* data) {
    HKEY h;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool ok = RegQueryValueExW(h, name.c_str(), nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        data->assign(size, '\0');
        ok = RegQueryValueExW(h, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(data->data()), &size) ==
             ERROR_SUCCESS;
    }
    RegCloseKey(h);
    return ok;
}

void PutRaw(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, kTestKeyWide, &h), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(h);
}

std::string Utf16Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

class Win32Registry : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTestKeyWide); }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTestKeyWide); }
    Win32System sys;
};

TEST_F(Win32Registry, TextsAndDwordsAreStoredAsTheAnsiFunctionsStoreThem) {
    // The value name's 乗 ends in the byte of a backslash: the split must not cut there.
    std::string path = std::string(kTestKey) + "\\新键\\深\\乗值";
    ASSERT_TRUE(sys.WriteRegistryValue(path, rt::RegistryValue::OfText("\"C:\\程序\\orvane.exe\"")));
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(RawValue(std::wstring(kTestKeyWide) + L"\\新键\\深", L"乗值", &type, &data));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(data, Utf16Bytes(L"\"C:\\程序\\orvane.exe\""));  // the units and the terminating zero
    EXPECT_TRUE(sys.RegistryItemExists(path));
    EXPECT_EQ(sys.ReadRegistryText(path), "\"C:\\程序\\orvane.exe\"");

    std::string dword = std::string(kTestKey) + "\\zdtc";
    ASSERT_TRUE(sys.WriteRegistryValue(dword, rt::RegistryValue::OfDword(1)));
    ASSERT_TRUE(RawValue(kTestKeyWide, L"zdtc", &type, &data));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(data, std::string("\x01\x00\x00\x00", 4));
    EXPECT_TRUE(sys.RegistryItemExists(dword));
    EXPECT_EQ(sys.ReadRegistryText(dword), "");  // no string

    // Writing again replaces; the empty text is a value of its own.
    ASSERT_TRUE(sys.WriteRegistryValue(dword, rt::RegistryValue::OfText("")));
    ASSERT_TRUE(RawValue(kTestKeyWide, L"zdtc", &type, &data));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(data, std::string(2, '\0'));
}

TEST_F(Win32Registry, ValuesOfAnyTypeAndShapeAreReadSafely) {
    std::wstring noZero = L"60";
    PutRaw(L"nozero", REG_SZ, noZero.data(), DWORD(noZero.size() * 2));
    PutRaw(L"odd", REG_SZ, "\x41\x00\x42", 3);
    PutRaw(L"binary", REG_BINARY, "\x01\x02", 2);
    PutRaw(L"empty", REG_SZ, "", 0);
    std::wstring expand = L"%SystemRoot%\\x";
    PutRaw(L"expand", REG_EXPAND_SZ, expand.c_str(), DWORD((expand.size() + 1) * 2));
    std::wstring inner = std::wstring(L"a\0b", 3);
    PutRaw(L"inner", REG_SZ, inner.c_str(), DWORD((inner.size() + 1) * 2));
    std::wstring large(100000, L'数');
    PutRaw(L"large", REG_SZ, large.c_str(), DWORD((large.size() + 1) * 2));

    std::string key = std::string(kTestKey) + "\\";
    EXPECT_EQ(sys.ReadRegistryText(key + "nozero"), "60");
    EXPECT_EQ(sys.ReadRegistryText(key + "odd"), "A");
    EXPECT_EQ(sys.ReadRegistryText(key + "binary"), "");
    EXPECT_TRUE(sys.RegistryItemExists(key + "binary"));
    EXPECT_EQ(sys.ReadRegistryText(key + "empty"), "");
    EXPECT_TRUE(sys.RegistryItemExists(key + "empty"));
    EXPECT_EQ(sys.ReadRegistryText(key + "inner"), "a");

    wchar_t root[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH), 0u);
    EXPECT_EQ(sys.ReadRegistryText(key + "expand"), rt::FromWide(root) + "\\x");

    std::string big = sys.ReadRegistryText(key + "large");
    ASSERT_EQ(big.size(), 200000u);
    EXPECT_EQ(big.substr(0, 4), "数数");

    EXPECT_FALSE(sys.RegistryItemExists(key + "missing"));
    EXPECT_EQ(sys.ReadRegistryText(key + "missing"), "");
    EXPECT_FALSE(sys.RegistryItemExists(std::string(kTestKey) + "\\nokey\\value"));
}

TEST_F(Win32Registry, DeleteRemovesTheValueElseTheKeyOfTheWholePath) {
    std::string key = std::string(kTestKey) + "\\kmvt";
    ASSERT_TRUE(sys.WriteRegistryValue(key + "\\qdxz", rt::RegistryValue::OfText("60")));
    EXPECT_TRUE(sys.DeleteRegistryItem(key + "\\qdxz"));
    EXPECT_FALSE(sys.RegistryItemExists(key + "\\qdxz"));
    EXPECT_FALSE(sys.DeleteRegistryItem(key + "\\qdxz"));  // nothing left to delete

    // The key stays when its last value is gone; a path that names a key deletes that key.
    HKEY h;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kTestKeyWide) + L"\\kmvt").c_str(), 0, KEY_READ, &h),
        ERROR_SUCCESS);
    RegCloseKey(h);
    EXPECT_TRUE(sys.DeleteRegistryItem(key));
    EXPECT_NE(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kTestKeyWide) + L"\\kmvt").c_str(), 0, KEY_READ, &h),
        ERROR_SUCCESS);
}

class Win32Files : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"orvane测试" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        folder = rt::FromWide(folder_);
    }
    void TearDown() override {
        for (const wchar_t* name :
             {L"\\fwq.ini", L"\\大.bin", L"\\locked.ini", L"\\fwq.ini.new", L"\\locked.ini.new"}) {
            SetFileAttributesW((folder_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((folder_ + name).c_str());
            RemoveDirectoryW((folder_ + name).c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }
    bool Exists(const wchar_t* name) const {
        return GetFileAttributesW((folder_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The file's identity on its volume and its last-write time.
    std::pair<uint64_t, uint64_t> IdentityAndTime(const wchar_t* name) const {
        HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        EXPECT_TRUE(GetFileInformationByHandle(file, &info));
        CloseHandle(file);
        return {uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
                uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime};
    }
    // Dates the file's last write back to 2001, so that any write shows.
    void Backdate(const wchar_t* name) const {
        HANDLE file = CreateFileW((folder_ + name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        SYSTEMTIME old{2001, 1, 1, 1, 0, 0, 0, 0};
        FILETIME time;
        SystemTimeToFileTime(&old, &time);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    }
    std::wstring folder_;
    std::string folder;
    Win32System sys;
};

TEST_F(Win32Files, WriteCreatesOrEmptiesAndReadGivesTheWholeFile) {
    std::string path = folder + "\\fwq.ini";
    EXPECT_EQ(sys.ReadWholeFile(path), "");
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://www.", "百度.com"}));
    EXPECT_EQ(sys.ReadWholeFile(path), "http://www.百度.com");
    ASSERT_TRUE(sys.WriteWholeFile(path, {"ab"}));
    EXPECT_EQ(sys.ReadWholeFile(path), "ab");
    ASSERT_TRUE(sys.WriteWholeFile(path, {""}));
    EXPECT_EQ(sys.ReadWholeFile(path), "");
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    ASSERT_TRUE(GetFileAttributesExW((folder_ + L"\\fwq.ini").c_str(), GetFileExInfoStandard, &attributes));
    EXPECT_EQ(attributes.nFileSizeLow, 0u);

    // Zero bytes inside a block are written; a large file is read to its end.
    std::string large(5 * 1024 * 1024 + 7, 'x');
    large[12345] = '\0';
    std::string bigPath = folder + "\\大.bin";
    ASSERT_TRUE(sys.WriteWholeFile(bigPath, {large, "end"}));
    EXPECT_EQ(sys.ReadWholeFile(bigPath), large + "end");

    // A file beyond 16 MiB is taken as unreadable rather than filling the address space.
    std::string huge((16u << 20) + 1, 'h');
    ASSERT_TRUE(sys.WriteWholeFile(bigPath, {huge}));
    EXPECT_EQ(sys.ReadWholeFile(bigPath), "");
}

TEST_F(Win32Files, WritesThatCannotHappenFailAndLeaveTheFile) {
    EXPECT_FALSE(sys.WriteWholeFile("", {"x"}));
    EXPECT_FALSE(sys.WriteWholeFile(folder + "\\missing\\fwq.ini", {"x"}));
    std::string path = folder + "\\locked.ini";
    ASSERT_TRUE(sys.WriteWholeFile(path, {"old"}));
    HANDLE other = CreateFileW((folder_ + L"\\locked.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(sys.WriteWholeFile(path, {"new"}));
    CloseHandle(other);
    EXPECT_EQ(sys.ReadWholeFile(path), "old");
    EXPECT_FALSE(Exists(L"\\locked.ini.new"));
}

TEST_F(Win32Files, TheSameBytesAreNotWrittenAgain) {
    std::string path = folder + "\\fwq.ini";
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://www.", "百度.com"}));
    Backdate(L"\\fwq.ini");
    auto before = IdentityAndTime(L"\\fwq.ini");
    EXPECT_TRUE(sys.WriteWholeFile(path, {"http://www.百度", ".com"}));
    EXPECT_EQ(IdentityAndTime(L"\\fwq.ini"), before);
    // Even a read-only file is "written" with the bytes it holds.
    ASSERT_TRUE(SetFileAttributesW((folder_ + L"\\fwq.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(sys.WriteWholeFile(path, {"http://www.百度.com"}));
    EXPECT_EQ(IdentityAndTime(L"\\fwq.ini"), before);
    EXPECT_FALSE(Exists(L"\\fwq.ini.new"));
}

TEST_F(Win32Files, NewBytesReplaceTheFileInOneStepAndLeaveNothingBeside) {
    std::string path = folder + "\\fwq.ini";
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://www.baidu.com"}));
    Backdate(L"\\fwq.ini");
    auto before = IdentityAndTime(L"\\fwq.ini");
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://a.cn"}));
    EXPECT_EQ(sys.ReadWholeFile(path), "http://a.cn");
    auto after = IdentityAndTime(L"\\fwq.ini");
    EXPECT_NE(after.first, before.first);  // another file took its place
    EXPECT_GT(after.second, before.second);
    EXPECT_FALSE(Exists(L"\\fwq.ini.new"));
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://b.cn"}));  // as long, one byte apart
    EXPECT_EQ(sys.ReadWholeFile(path), "http://b.cn");
    // A file left beside it by a stopped program is taken over and gone afterwards.
    HANDLE left = CreateFileW((folder_ + L"\\fwq.ini.new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(left, INVALID_HANDLE_VALUE);
    CloseHandle(left);
    ASSERT_TRUE(sys.WriteWholeFile(path, {""}));
    EXPECT_EQ(sys.ReadWholeFile(path), "");
    EXPECT_TRUE(Exists(L"\\fwq.ini"));
    EXPECT_FALSE(Exists(L"\\fwq.ini.new"));
}

TEST_F(Win32Files, WithoutRoomBesideTheFileIsWrittenInPlace) {
    // A folder holding the name of the file beside it: that file cannot be made.
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\fwq.ini.new").c_str(), nullptr));
    std::string path = folder + "\\fwq.ini";
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://www.baidu.com"}));
    Backdate(L"\\fwq.ini");
    auto before = IdentityAndTime(L"\\fwq.ini");
    ASSERT_TRUE(sys.WriteWholeFile(path, {"http://a.cn"}));
    EXPECT_EQ(sys.ReadWholeFile(path), "http://a.cn");
    auto after = IdentityAndTime(L"\\fwq.ini");
    EXPECT_EQ(after.first, before.first);  // the same file, emptied and written
    EXPECT_GT(after.second, before.second);
    EXPECT_EQ(GetFileAttributesW((folder_ + L"\\fwq.ini.new").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

TEST(Win32Program, DirectoryAndFileNameJoinToTheModulePath) {
    Win32System sys;
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    EXPECT_EQ(sys.ProgramDirectory() + "\\" + sys.ProgramFileName(), rt::FromWide(path));
    EXPECT_EQ(sys.ProgramDirectory().back() == '\\', false);
    EXPECT_EQ(sys.ProgramFileName().find('\\'), std::string::npos);
}

// The volume's own number of a file, so two paths can be told to name the same file.
uint64_t FileIndex(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
}

TEST(Win32Program, APathCodePage936CannotHoldGoesByItsShortForm) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = std::wstring(temp) + std::to_wstring(GetCurrentProcessId());
    const struct {
        const wchar_t* folder;
        bool heldBy936;
    } cases[] = {
        {L"plain", true}, {L"程序目录", true}, {L"Zoë", false}, {L"Søren", false}, {L"김민수", false},
    };
    for (const auto& c : cases) {
        std::wstring folder = base + c.folder, path = folder + L"\\orvane.exe";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);

        std::wstring chosen = rt::ProgramPathFor(path);
        wchar_t shortForm[MAX_PATH] = L"";
        GetShortPathNameW(path.c_str(), shortForm, MAX_PATH);
        if (c.heldBy936 || path == shortForm) {
            // Also a path with a short form of its own keeps its long one; and a volume that keeps no
            // short names gives nothing better.
            EXPECT_EQ(chosen, path) << rt::FromWide(path);
        } else {
            EXPECT_NE(chosen, path) << rt::FromWide(path);
            EXPECT_EQ(rt::ToWide(rt::FromWide(chosen)), chosen) << rt::FromWide(chosen);
            EXPECT_EQ(FileIndex(chosen), FileIndex(path)) << rt::FromWide(chosen);
            EXPECT_EQ(chosen.substr(chosen.rfind(L'\\')), L"\\orvane.exe");
        }
        DeleteFileW(path.c_str());
        // Without the file there is no short form: the path stays as it is.
        EXPECT_EQ(rt::ProgramPathFor(path), path);
        RemoveDirectoryW(folder.c_str());
    }
}

TEST(Win32Program, ResourceBytesAreTheBuiltInFiles) {
    Win32System sys;
    rt::Bytes icon = sys.ResourceBytes(PIC_PROGRAM_ICON);
    ASSERT_GT(icon.size(), 6u);
    EXPECT_EQ(icon.substr(0, 4), std::string("\0\0\1\0", 4));  // an icon file's header
    EXPECT_EQ(sys.ResourceBytes(65000), "");
    // The program icon is rebuilt from its icon group: a whole file, its images packed after the
    // directory, each of them a PNG or a bitmap header as in the file on disk.
    std::vector<ui::IconImageRef> images;
    ASSERT_TRUE(ui::ParseIconDirectory(icon, &images));
    ASSERT_EQ(images.size(), 12u);
    size_t end = 6 + 16 * images.size();
    for (const ui::IconImageRef& image : images) {
        EXPECT_EQ(image.offset, end);
        EXPECT_TRUE(icon.substr(image.offset, 4) == std::string("(\0\0\0", 4) ||
                    icon.substr(image.offset, 4) == "\x89PNG");
        end = image.offset + image.size;
    }
    EXPECT_EQ(end, icon.size());
}

// The zone conversion in the zones the tests are run in (TZ under wine): China Standard Time, a central
// European and a North American eastern zone with daylight saving, and UTC. Other zones are not checked.
TEST(Win32Time, GmtToLocalUsesTheOffsetInForceAtThatInstant) {
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    bool daylightSaving = zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0;
    int summerHours, winterHours;
    if (zone.Bias == -480 && !daylightSaving) {
        summerHours = winterHours = 8;
    } else if (zone.Bias == -60 && daylightSaving && zone.DaylightBias == -60 &&
               zone.DaylightDate.wMonth == 3) {
        summerHours = 2;
        winterHours = 1;
    } else if (zone.Bias == 300 && daylightSaving && zone.DaylightBias == -60 &&
               zone.DaylightDate.wMonth == 3) {
        summerHours = -4;
        winterHours = -5;
    } else if (zone.Bias == 0 && !daylightSaving) {
        summerHours = winterHours = 0;
    } else {
        GTEST_SKIP() << "no expectations for this time zone";
    }
    Win32System sys;
    EXPECT_EQ(sys.GmtToLocal(Date(2011, 7, 6, 8, 49, 37)), Date(2011, 7, 6, 8 + summerHours, 49, 37));
    EXPECT_EQ(sys.GmtToLocal(Date(2011, 11, 6, 8, 49, 37)), Date(2011, 11, 6, 8 + winterHours, 49, 37));
    EXPECT_EQ(sys.GmtToLocal(Date(2011, 12, 31, 20, 0, 0)),
              rt::AddToDateTime(Date(2011, 12, 31, 20), rt::DateUnit::Hour, winterHours));
    // The empty date cannot be converted by the system: the standard offset, added with the calendar.
    EXPECT_EQ(sys.GmtToLocal(rt::kEmptyDate),
              rt::AddToDateTime(rt::kEmptyDate, rt::DateUnit::Hour, winterHours));
}

TEST(Win32Time, CurrentDateTimeIsTheLocalTimeInWholeSeconds) {
    Win32System sys;
    SYSTEMTIME before;
    GetLocalTime(&before);
    rt::DateTime now = sys.CurrentDateTime();
    rt::CalendarFields f = rt::SplitDateTime(now);
    rt::DateTime whole = rt::kEmptyDate;
    ASSERT_TRUE(rt::MakeDateTime(f, &whole));
    EXPECT_EQ(now, whole);
    rt::DateTime expected =
        Date(before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute, before.wSecond);
    EXPECT_LE(now - expected, 1.0 / 86400 + 1e-9);
    EXPECT_GE(now, expected);
}

// Under wine the clock accepts a time within half a second of now and refuses the rest; on Windows it
// would really change the clock, so only the harmless cases run there.
TEST(Win32Time, SetSystemClockUtcReportsWhetherTheSystemAcceptedTheTime) {
    Win32System sys;
    EXPECT_FALSE(sys.SetSystemClockUtc(rt::kEmptyDate));  // before 1601
    if (!UnderWine()) GTEST_SKIP() << "changes the clock outside wine";

    // Wait for the start of a second, so that the whole second lies close to the clock.
    SYSTEMTIME now, local;
    for (int i = 0; i < 2000; ++i) {
        GetSystemTime(&now);
        if (now.wMilliseconds >= 50 && now.wMilliseconds < 250) break;
        Sleep(1);
    }
    GetLocalTime(&local);
    rt::DateTime current = Date(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    // 0.4 s later rounds back to the same second.
    EXPECT_TRUE(sys.SetSystemClockUtc(current + 0.4 / 86400));
    EXPECT_FALSE(sys.SetSystemClockUtc(rt::AddToDateTime(current, rt::DateUnit::Hour, 3)));
    // The time is taken as UTC: the local time is refused wherever it differs from UTC.
    rt::DateTime localNow =
        Date(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
    if (local.wHour != now.wHour || local.wDay != now.wDay) {
        EXPECT_FALSE(sys.SetSystemClockUtc(localNow));
    }
}

// A few Winsock functions, loaded at run time so that the test needs no library of its own.
struct Winsock {
    HMODULE dll = LoadLibraryW(L"ws2_32.dll");
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
    decltype(&::WSAStartup) startup = Get<decltype(&::WSAStartup)>("WSAStartup");
    decltype(&::socket) socket = Get<decltype(&::socket)>("socket");
    decltype(&::bind) bind = Get<decltype(&::bind)>("bind");
    decltype(&::listen) listen = Get<decltype(&::listen)>("listen");
    decltype(&::accept) accept = Get<decltype(&::accept)>("accept");
    decltype(&::recv) recv = Get<decltype(&::recv)>("recv");
    decltype(&::send) send = Get<decltype(&::send)>("send");
    decltype(&::closesocket) close = Get<decltype(&::closesocket)>("closesocket");
    decltype(&::getsockname) getsockname = Get<decltype(&::getsockname)>("getsockname");
    decltype(&::setsockopt) setsockopt = Get<decltype(&::setsockopt)>("setsockopt");
    decltype(&::shutdown) shutdown = Get<decltype(&::shutdown)>("shutdown");
    Winsock() {
        WSADATA data;
        startup(MAKEWORD(2, 2), &data);
    }
};

Winsock& Sockets() {
    static Winsock winsock;
    return winsock;
}

// A listening socket on 127.0.0.1 with a port of its own.
SOCKET Listen(int* port) {
    Winsock& ws = Sockets();
    SOCKET listener = ws.socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.S_un.S_un_b = {127, 0, 0, 1};
    ws.bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ws.listen(listener, 4);
    int length = sizeof address;
    ws.getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ((address.sin_port & 0xFF) << 8) | (address.sin_port >> 8);  // network byte order
    return listener;
}

// A request's head, up to the empty line; every receive times out after five seconds.
std::string ReadRequestHead(SOCKET client) {
    Winsock& ws = Sockets();
    DWORD timeout = 5000;
    ws.setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        int got = ws.recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, got);
    }
    return request;
}

std::string LocalUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// An HTTP server on 127.0.0.1 that answers each connection with the next scripted answer and records
// each request's head.
class TinyServer {
public:
    explicit TinyServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
        listener_ = Listen(&port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyServer() { Finish(); }

    // Stops the server (a pending accept ends when the listener closes) and gives the requests.
    std::vector<std::string> Finish() {
        if (thread_.joinable()) {
            Sockets().close(listener_);
            thread_.join();
        }
        return requests_;
    }

    std::string Url(const std::string& path) const { return LocalUrl(port, path); }

    int port = 0;

private:
    void Serve() {
        Winsock& ws = Sockets();
        for (const std::string& answer : answers_) {
            SOCKET client = ws.accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            requests_.push_back(ReadRequestHead(client));
            ws.send(client, answer.data(), int(answer.size()), 0);
            ws.shutdown(client, SD_SEND);
            char buffer[4096];
            while (ws.recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            ws.close(client);
        }
    }

    std::vector<std::string> answers_;
    std::vector<std::string> requests_;
    SOCKET listener_;
    std::thread thread_;
};

// A server for one connection that answers the request through `answer`, in as many pieces as it likes,
// and then closes the connection without further ado. The send function it is given reports false once
// the client has gone or ten seconds have passed, so that an endless answer ends by itself.
class PieceServer {
public:
    using Send = std::function<bool(std::string_view)>;
    explicit PieceServer(std::function<void(const Send&)> answer) : answer_(std::move(answer)) {
        listener_ = Listen(&port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PieceServer() {
        Sockets().close(listener_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return LocalUrl(port_, path); }

private:
    void Serve() {
        Winsock& ws = Sockets();
        SOCKET client = ws.accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        ReadRequestHead(client);
        BOOL noDelay = TRUE;  // each piece a segment of its own
        ws.setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                      sizeof noDelay);
        DWORD timeout = 1000;
        ws.setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
                      sizeof timeout);
        ULONGLONG end = GetTickCount64() + 10000;
        answer_([&](std::string_view piece) {
            return GetTickCount64() < end &&
                   ws.send(client, piece.data(), int(piece.size()), 0) == int(piece.size());
        });
        ws.close(client);
    }

    std::function<void(const Send&)> answer_;
    int port_ = 0;
    SOCKET listener_;
    std::thread thread_;
};

// A port on which nothing listens any more.
int ClosedPort() {
    TinyServer server({});
    return server.port;
}

std::string DateHeader(const std::string& date) { return "Date: " + date + "\r\n"; }

// One time query's calls on the request object, as the program makes them (its time-outs unless others
// are given: resolve, connect, send, receive).
rt::Text AskDate(Win32System& sys, const std::string& address,
                 std::array<int, 4> timeouts = {5000, 5000, 10000, 5000}) {
    std::unique_ptr<rt::TimeRequest> request = sys.CreateTimeRequest();
    if (!request) return "no request object";
    request->SetTimeouts(timeouts[0], timeouts[1], timeouts[2], timeouts[3]);
    request->SetOption(6, 0);
    request->Open("HEAD", address, false);
    request->Send();
    return request->GetResponseHeader("Date");
}

TEST(Win32Http, TheTimeRequestIsOneHeadWithoutBodyOrHeadersOfOurOwn) {
    std::string answer = "HTTP/1.1 404 Not Found\r\n" + DateHeader("Sun, 06 Nov 2011 08:49:37 GMT") +
                         "Content-Length: 0\r\nConnection: close\r\n\r\n";
    TinyServer server({answer});
    Win32System sys;
    std::string header = AskDate(sys, server.Url("/123.123"));
    std::vector<std::string> requests = server.Finish();
    EXPECT_EQ(header, "Sun, 06 Nov 2011 08:49:37 GMT");  // the status is not examined
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "HEAD /123.123 HTTP/1.1");
    EXPECT_EQ(request.size(), request.find("\r\n\r\n") + 4);  // no body
    // Only what the client adds by itself: host, user agent, connection handling.
    for (const char* ours : {"Content-Type", "Accept:", "Referer", "Cookie", "Range"}) {
        EXPECT_EQ(request.find(ours), std::string::npos) << ours << " in\n" << request;
    }
}

// All requests share one session: what one answer leaves there (a cookie) must not go out with the
// next request to the same server.
TEST(Win32Http, ACookieOfOneAnswerIsNotSentWithTheNext) {
    std::string tail = "Content-Length: 0\r\nConnection: close\r\n\r\n";
    std::string withCookie = "HTTP/1.1 200 OK\r\n" + DateHeader("Sun, 06 Nov 2011 08:49:37 GMT") +
                             "Set-Cookie: id=42; Path=/\r\n" + tail;
    std::string plain = "HTTP/1.1 200 OK\r\n" + DateHeader("Mon, 07 Nov 2011 01:02:03 GMT") + tail;
    TinyServer server({withCookie, plain});
    Win32System sys;
    EXPECT_EQ(AskDate(sys, server.Url("/123.123")), "Sun, 06 Nov 2011 08:49:37 GMT");
    EXPECT_EQ(AskDate(sys, server.Url("/123.123")), "Mon, 07 Nov 2011 01:02:03 GMT");
    std::vector<std::string> requests = server.Finish();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

// WinHTTP is made ready in the background on request; the first request works however far that has
// got: asked for at once, some milliseconds into the loading, when it has long finished, or never asked
// for. Each case runs in a process of its own, in which WinHTTP is not loaded yet.
TEST(Win32Http, TheFirstRequestWorksHoweverFarThePreparationHasGot) {
    const std::string date = "Sun, 06 Nov 2011 08:49:37 GMT";
    const std::string answer =
        "HTTP/1.1 200 OK\r\n" + DateHeader(date) + "Content-Length: 0\r\nConnection: close\r\n\r\n";
    struct Case {
        const char* name;
        bool prepare;
        DWORD waitMs;
    } cases[] = {
        {"at once", true, 0},
        {"during the loading", true, 3},
        {"after it", true, 1000},
        {"unprepared", false, 0},
    };
    for (const Case& c : cases) {
        auto firstRequest = [&] {
            TinyServer server({answer});
            Win32System sys;
            if (c.prepare) sys.PrepareTimeRequests();
            Sleep(c.waitMs);
            bool dated = AskDate(sys, server.Url("/123.123")) == date;
            std::exit(dated && server.Finish().size() == 1 ? 0 : 1);
        };
        EXPECT_EXIT(firstRequest(), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

TEST(Win32Http, RedirectsAreNotFollowedAndTheirOwnDateServes) {
    std::string redirect = "HTTP/1.1 302 Found\r\n" + DateHeader("Mon, 07 Nov 2011 01:02:03 GMT") +
                           "Location: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    std::string target = "HTTP/1.1 200 OK\r\n" + DateHeader("Tue, 08 Nov 2011 01:02:03 GMT") +
                         "Content-Length: 0\r\nConnection: close\r\n\r\n";
    TinyServer server({redirect, target});
    Win32System sys;
    EXPECT_EQ(AskDate(sys, server.Url("/123.123")), "Mon, 07 Nov 2011 01:02:03 GMT");
    EXPECT_EQ(server.Finish().size(), 1u);
}

TEST(Win32Http, FailuresGiveAnEmptyHeader) {
    Win32System sys;
    {
        TinyServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
        EXPECT_EQ(AskDate(sys, server.Url("/123.123")), "");  // no Date header
    }
    {
        TinyServer server({"\x01\x02garbage\r\n\r\n"});
        EXPECT_EQ(AskDate(sys, server.Url("/123.123")), "");
    }
    EXPECT_EQ(AskDate(sys, "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/123.123"), "");
    for (const char* address : {"/123.123", "", "ftp://127.0.0.1/123.123", "http:///123.123", "not a url"}) {
        EXPECT_EQ(AskDate(sys, address), "") << address;
    }
}

// Servers that go on sending without ever finishing the answer's headers: the query ends at the receive
// time-out, counted from the request (under wine, with the watchdog's margin of a second after it),
// however long they would go on (ten seconds here), and the answer is not used even though its Date
// came first.
TEST(Win32Http, HeadersThatNeverEndAreCutAtTheReceiveTimeout) {
    const std::string start = "HTTP/1.1 200 OK\r\n" + DateHeader("Sun, 06 Nov 2011 08:49:37 GMT");
    struct Case {
        const char* name;
        std::function<void(const PieceServer::Send&)> answer;
    } cases[] = {
        {"one endless header line",
         [&](const PieceServer::Send& send) {
             std::string more(65536, 'a');
             if (send(start + "X-Long: ")) {
                 while (send(more)) {
                 }
             }
         }},
        {"a header line every 100 ms",
         [&](const PieceServer::Send& send) {
             if (send(start)) {
                 while (send("X-Slow: a\r\n")) Sleep(100);
             }
         }},
    };
    Win32System sys;
    for (const Case& c : cases) {
        PieceServer server(c.answer);
        ULONGLONG started = GetTickCount64();
        EXPECT_EQ(AskDate(sys, server.Url("/123.123"), {500, 500, 500, 500}), "") << c.name;
        EXPECT_LT(GetTickCount64() - started, 2500u) << c.name;
    }
    // Nothing of the cut exchanges stays behind to spoil the next one.
    TinyServer good({"HTTP/1.1 200 OK\r\n" + DateHeader("Mon, 07 Nov 2011 01:02:03 GMT") +
                     "Content-Length: 0\r\nConnection: close\r\n\r\n"});
    EXPECT_EQ(AskDate(sys, good.Url("/123.123"), {500, 500, 500, 500}), "Mon, 07 Nov 2011 01:02:03 GMT");
}

// An answer may come in any number of pieces; one that the server cuts off before the end of its headers
// is no answer.
TEST(Win32Http, OnlyAnAnswerWithAllItsHeadersServes) {
    const std::string date = "Sun, 06 Nov 2011 08:49:37 GMT";
    const std::string whole = "HTTP/1.1 200 OK\r\n" + DateHeader(date) + "Content-Length: 0\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string expected;
    } cases[] = {
        {"split inside the status line, the name and the value",
         {"HTTP/1.", "1 200 OK\r\nDa", "te: Sun, 06 No", "v 2011 08:49:37 GMT\r",
          "\nContent-Length: 0\r\n\r\n"},
         date},
        {"one byte at a time", {}, date},
        {"cut inside the Date line", {whole.substr(0, whole.find("GMT"))}, ""},
        {"cut after the Date line", {whole.substr(0, whole.find("Content-Length"))}, ""},
        {"cut before the empty line", {whole.substr(0, whole.size() - 2)}, ""},
    };
    for (char byte : whole) cases[1].pieces.emplace_back(1, byte);
    Win32System sys;
    for (const Case& c : cases) {
        PieceServer server([&](const PieceServer::Send& send) {
            for (const std::string& piece : c.pieces) {
                if (!send(piece)) return;
                Sleep(c.pieces.size() > 10 ? 1 : 30);
            }
        });
        EXPECT_EQ(AskDate(sys, server.Url("/123.123")), c.expected) << c.name;
    }
}

// What other header lines hold does not matter, and the blanks around the Date value are not part of it
// (Windows strips them; wine keeps those at the end).
TEST(Win32Http, TheDateValueIsFoundWhateverTheOtherLinesHold) {
    const std::string date = "Sun, 06 Nov 2011 08:49:37 GMT";
    struct Case {
        const char* name;
        std::string lines;
    } cases[] = {
        {"a NUL byte in another header line", "X-Odd: a" + std::string(1, '\0') + "b\r\n" + DateHeader(date)},
        {"a NUL byte in a line after Date", DateHeader(date) + "X-Odd: " + std::string(1, '\0') + "\r\n"},
        {"blanks around the value", "Date:   " + date + "   \r\n"},
        {"tabs around the value", "Date:\t" + date + "\t \r\n"},
    };
    Win32System sys;
    for (const Case& c : cases) {
        TinyServer server(
            {"HTTP/1.1 200 OK\r\n" + c.lines + "Content-Length: 0\r\nConnection: close\r\n\r\n"});
        EXPECT_EQ(AskDate(sys, server.Url("/123.123")), date) << c.name;
    }
}

TEST(Win32Http, HttpGetIsOneHttp10GetAndGivesTheBodyAsFarAsItWasRead) {
    std::string page = std::string("##校验A##") + std::string(100000, 'p');
    std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) +
                        "\r\nConnection: close\r\n\r\n" + page;
    std::string cut = "HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nshort";
    Win32System sys;
    TinyServer server({whole, cut});
    EXPECT_EQ(sys.HttpGet(server.Url("/ver/zdjs.txt")), page);
    EXPECT_EQ(sys.HttpGet(server.Url("/cut")), "short");
    std::vector<std::string> requests = server.Finish();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /ver/zdjs.txt HTTP/1.0");
    EXPECT_NE(requests[0].find("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"),
              std::string::npos)
        << requests[0];

    EXPECT_EQ(sys.HttpGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"), "");
    EXPECT_EQ(sys.HttpGet(""), "");
}

// A body that never ends, or one that announces more than a version page could ever be, is read up to
// the bound and no further; what was read is the body.
TEST(Win32Http, HttpGetStopsReadingAtTheBound) {
    const std::string piece(64 * 1024, 'v');
    struct Case {
        const char* name;
        std::string head;
    } cases[] = {
        {"endless body without a length", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"},
        {"256 MiB announced", "HTTP/1.1 200 OK\r\nContent-Length: 268435456\r\nConnection: close\r\n\r\n"},
    };
    Win32System sys;
    for (const Case& c : cases) {
        PieceServer server([&](const PieceServer::Send& send) {
            if (!send(c.head + "##校验A##")) return;
            while (send(piece)) {
            }
        });
        ULONGLONG started = GetTickCount64();
        rt::Bytes body = sys.HttpGet(server.Url("/version.txt"));
        // Stopped at once: not after reading (or, under wine, draining) the rest of the body.
        EXPECT_LT(GetTickCount64() - started, 3000u) << c.name;
        EXPECT_EQ(body.size(), rt::kMaxPageBytes) << c.name;
        EXPECT_EQ(body.substr(0, 9), "##校验A##") << c.name;
        EXPECT_EQ(body.find_first_not_of('v', 9), std::string::npos) << c.name;
    }
}

}  // namespace

// Libraries loaded at first use come from the system folder; a missing library or export resolves to
// nothing, which its users take as the service being unavailable.
TEST(DynamicLibraryTest, ResolvesSystemExportsAndNothingElse) {
    using Function = int WINAPI();
    Function* function = nullptr;
    rt::DynamicLibrary winhttp(L"winhttp.dll");
    EXPECT_TRUE(winhttp.Resolve(function, "WinHttpOpen"));
    EXPECT_FALSE(winhttp.Resolve(function, "NoSuchExport"));
    EXPECT_EQ(function, nullptr);
    rt::DynamicLibrary missing(L"no-such-library-here.dll");
    EXPECT_FALSE(missing.Resolve(function, "WinHttpOpen"));
    EXPECT_EQ(function, nullptr);
}

// Libraries of the names below lie beside the test program (built with it), as a planted library would
// lie beside a downloaded program. Once the search is restricted, neither a load by name nor the import
// of a library loaded by its full path finds them. The restriction holds for the whole process, so it
// is made in a child process; this one shows that both are found without it.
TEST(LibrarySearchTest, LibrariesBesideTheProgramAreNotFoundOnceTheSearchIsRestricted) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.rfind(L'\\'));
    const std::wstring importer = folder + L"\\orvane_importer.dll";

    auto restricted = [&] {
        auto fail = [](int code, const char* what) {
            std::fprintf(stderr, "%s\n", what);
            std::exit(code);
        };
        if (!rt::RestrictLibrarySearchToSystemFolder()) {
            fail(2, "SetDefaultDllDirectories is missing or failed");
        }
        if (LoadLibraryW(L"orvane_planted.dll")) fail(3, "the planted library was loaded by name");
        if (LoadLibraryW(importer.c_str())) fail(4, "the planted library was loaded as an import");
        if (!LoadLibraryW(L"ws2_32.dll")) fail(5, "a system library was not found");
        std::exit(0);
    };
    EXPECT_EXIT(restricted(), ::testing::ExitedWithCode(0), "");

    HMODULE byName = LoadLibraryW(L"orvane_planted.dll");
    ASSERT_NE(byName, nullptr) << "orvane_planted.dll is not beside the test program";
    FreeLibrary(byName);
    HMODULE importing = LoadLibraryW(importer.c_str());
    ASSERT_NE(importing, nullptr);
    using Function = int (*)();
    auto call = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(importing, "ImporterCallsPlanted")));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call(), 42);
    FreeLibrary(importing);
}
