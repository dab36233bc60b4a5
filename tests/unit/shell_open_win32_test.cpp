// Opening web addresses for real, with a stand-in browser (tests/e2e/browser) registered as the open
// command of the http and https schemes the way browsers register themselves ("browser.exe" "%1"):
// the stand-in records the command line that each start got.

#include <windows.h>
// After windows.h, which it builds on.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/links.h"
#include "runtime/com_win32.h"
#include "runtime/shell_open_win32.h"
#include "runtime/system_win32.h"

namespace {

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

// The open command of one scheme under HKEY_CLASSES_ROOT, replaced for the test's life and put back.
class SchemeCommand {
public:
    SchemeCommand(const wchar_t* scheme, const std::wstring& command)
        : key_(std::wstring(scheme) + L"\\shell\\open\\command") {
        HKEY h;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h,
                            nullptr) != ERROR_SUCCESS) {
            return;
        }
        DWORD size = 0;
        if (RegQueryValueExW(h, nullptr, nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
            old_.assign(size, '\0');
            hadOld_ = RegQueryValueExW(h, nullptr, nullptr, &oldType_, reinterpret_cast<BYTE*>(old_.data()),
                                       &size) == ERROR_SUCCESS;
        }
        set_ = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                              DWORD((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(h);
    }
    SchemeCommand(const SchemeCommand&) = delete;
    SchemeCommand& operator=(const SchemeCommand&) = delete;
    ~SchemeCommand() {
        HKEY h;
        if (!set_ || RegOpenKeyExW(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS)
            return;
        if (hadOld_) {
            RegSetValueExW(h, nullptr, 0, oldType_, reinterpret_cast<const BYTE*>(old_.data()),
                           DWORD(old_.size()));
        } else {
            RegDeleteValueW(h, nullptr);
        }
        RegCloseKey(h);
    }
    bool set() const { return set_; }

private:
    std::wstring key_;
    std::string old_;
    DWORD oldType_ = REG_SZ;
    bool hadOld_ = false;
    bool set_ = false;
};

class WebAddressOpening : public ::testing::Test {
protected:
    void SetUp() override {
        // On Windows the user's own choice of browser comes before the scheme's command: the page
        // would open in the real browser.
        if (!UnderWine()) GTEST_SKIP() << "replaces the browser of the whole system; run under wine";
#ifndef ORVANE_STANDIN_BROWSER
        FAIL() << "built without the stand-in browser (tests/e2e/browser)";
#else
        // A folder of its own with a copy of the stand-in, whose records start empty.
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"orvane-browser-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        std::wstring source = Utf8ToWide(ORVANE_STANDIN_BROWSER);
        for (wchar_t& c : source) {
            if (c == L'/') c = L'\\';
        }
        std::wstring browser = folder_ + L"browser.exe";
        ASSERT_TRUE(CopyFileW(source.c_str(), browser.c_str(), FALSE))
            << "no stand-in browser at " << ORVANE_STANDIN_BROWSER;
        DeleteFileW(Records().c_str());
        std::wstring command = L"\"" + browser + L"\" \"%1\"";
        http_ = std::make_unique<SchemeCommand>(L"http", command);
        https_ = std::make_unique<SchemeCommand>(L"https", command);
        ASSERT_TRUE(http_->set() && https_->set());
#endif
    }
    void TearDown() override {
        http_.reset();
        https_.reset();
        if (folder_.empty()) return;
        // The stand-in may still be ending.
        for (int i = 0; i < 50 && !DeleteFileW((folder_ + L"browser.exe").c_str()); ++i) Sleep(100);
        DeleteFileW(Records().c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    std::wstring Records() const { return folder_ + L"command_lines.txt"; }

    struct Start {
        DWORD parent = 0;                     // the process that started the browser
        std::vector<std::wstring> arguments;  // its command line's words after the program
    };

    // The starts recorded so far.
    std::vector<Start> Starts() const {
        std::vector<Start> starts;
        HANDLE file = CreateFileW(Records().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return starts;
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
        CloseHandle(file);
        for (size_t begin = 0, end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1) {
            std::string line = bytes.substr(begin, end - begin);
            size_t tab = line.find('\t');
            Start start;
            start.parent = DWORD(std::stoul(line.substr(0, tab)));
            int count = 0;
            wchar_t** words = CommandLineToArgvW(Utf8ToWide(line.substr(tab + 1)).c_str(), &count);
            for (int i = 1; i < count; ++i) start.arguments.emplace_back(words[i]);
            LocalFree(words);
            starts.push_back(start);
        }
        return starts;
    }

    // The starts once there are `count` of them, or after 20 seconds; then `settle` more milliseconds
    // for starts that should not come.
    std::vector<Start> WaitForStarts(size_t count, int settle = 0) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Starts().size() < count && std::chrono::steady_clock::now() < deadline) Sleep(50);
        Sleep(settle);
        return Starts();
    }

    rt::Win32System sys;
    std::wstring folder_;
    std::unique_ptr<SchemeCommand> http_, https_;
};

std::wstring ProcessName(DWORD id) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    std::wstring name;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == id) name = entry.szExeFile;
    }
    CloseHandle(snapshot);
    return name;
}

// Each address reaches the browser whole, as its one argument, and the browser is started by the
// desktop shell rather than by this process (which may run elevated).
TEST_F(WebAddressOpening, AnAcceptedAddressIsTheBrowsersOneArgument) {
    struct Case {
        const char* address;
        const wchar_t* argument;
    };
    const Case cases[] = {
        {app::messagePageAddress, L"http://blog.orvane.com/guestbook.html"},
        {app::contactLinkAddress, L"http://wpa.qq.com/msgrd?v=3&uin=10086&site=qq&menu=yes"},
        {app::moreSoftwareAddress, L"http://www.orvane.com/soft/list.html"},
        {"http://www.orvane.com/down/自动校时.rar", L"http://www.orvane.com/down/自动校时.rar"},
        {"http://www.orvane.com/down/Orvane%20Clock.rar#top",
         L"http://www.orvane.com/down/Orvane%20Clock.rar#top"},
        {"HTTPS://[::1]:8443/zdjs.zip?from=update", L"HTTPS://[::1]:8443/zdjs.zip?from=update"},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        sys.OpenWebAddress(c.address);
        std::vector<Start> starts = WaitForStarts(++count);
        ASSERT_EQ(starts.size(), count) << c.address;
        EXPECT_EQ(starts.back().arguments, std::vector<std::wstring>{c.argument}) << c.address;
        EXPECT_NE(starts.back().parent, GetCurrentProcessId()) << c.address;
    }
}

TEST_F(WebAddressOpening, ARefusedAddressStartsNothing) {
    for (const char* refused :
         {"http://www.orvane.com/\" --new-window \"file:///C:/", "http://x.com/a b",
          "file:///C:/windows/system32/notepad.exe", "C:\\windows\\system32\\notepad.exe"}) {
        sys.OpenWebAddress(refused);
    }
    sys.OpenWebAddress("http://www.orvane.com/after");  // the one start to wait for
    std::vector<Start> starts = WaitForStarts(1, 1000);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, std::vector<std::wstring>{L"http://www.orvane.com/after"});
}

// The way through the desktop shell on its own: the shell's process starts the browser.
TEST_F(WebAddressOpening, TheDesktopShellStartsTheBrowser) {
    ASSERT_TRUE(rt::EnsureComOnUiThread());
    ASSERT_TRUE(rt::OpenThroughDesktopShell(L"http://www.orvane.com/shell"));
    std::vector<Start> starts = WaitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, std::vector<std::wstring>{L"http://www.orvane.com/shell"});
    EXPECT_EQ(CharLowerW(ProcessName(starts[0].parent).data()), std::wstring(L"explorer.exe"));
}

}  // namespace
