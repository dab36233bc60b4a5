// The version resource as Explorer reads it: the tests carry the program's resources, so their own
// file's version information is the program's.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/dynamic_win32.h"

namespace {

// The pointer types come from the header's declarations through decltype, which calls nothing, so
// the signatures match while the functions themselves are found at run time.
struct VersionFunctions {
    decltype(&GetFileVersionInfoSizeW) size = nullptr;
    decltype(&GetFileVersionInfoW) info = nullptr;
    decltype(&VerQueryValueW) query = nullptr;
};

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the library is loaded once and stays for the later tests, while each fixture
        // resolves its own pointers. A failed ASSERT in here skips the test body, which can
        // therefore rely on f_ and data_ being filled.
        static const rt::DynamicLibrary version(L"version.dll");
        ASSERT_TRUE(version.Resolve(f_.size, "GetFileVersionInfoSizeW") &&
                    version.Resolve(f_.info, "GetFileVersionInfoW") &&
                    version.Resolve(f_.query, "VerQueryValueW"));
        wchar_t path[MAX_PATH];
        // A null module means the running executable, so the path is that of the test program
        // itself.
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        DWORD handle = 0;
        DWORD size = f_.size(path, &handle);
        ASSERT_GT(size, 0u) << "no version resource";
        data_.resize(size);
        ASSERT_TRUE(f_.info(path, 0, size, data_.data()));
    }
    // The result points into data_ and is valid only as long as that buffer; null means there is
    // no such entry.
    const void* Query(const std::wstring& what, UINT* length) {
        void* value = nullptr;
        return f_.query(data_.data(), what.c_str(), &value, length) ? value : nullptr;
    }
    // The block name joins language 0804 and code page 04B0 in hex, which is 1200 in decimal, the
    // same pair the Translation entry must hold. A missing text gives a marker that fails the
    // comparison legibly.
    std::wstring Text(const wchar_t* name) {
        UINT length = 0;
        auto* text =
            static_cast<const wchar_t*>(Query(std::wstring(L"\\StringFileInfo\\080404B0\\") + name, &length));
        return text ? std::wstring(text) : L"(missing)";
    }

    VersionFunctions f_;
    std::vector<char> data_;
};

TEST_F(VersionResource, NumbersAreThreePointZero) {
    UINT length = 0;
    auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major number and the low word the minor: 0x00030000 is 3.0, and the
    // zero LS half completes 3.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00030000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00030000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
}

// One Chinese (PRC) block of UTF-16 texts, whose Chinese names come out unchanged.
TEST_F(VersionResource, TextsAreChineseInUtf16) {
    UINT length = 0;
    auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    // One language and code page pair is two WORDs, 4 bytes; a second pair would make it 8.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);
    EXPECT_EQ(Text(L"ProductName"), L"Orvane自动校时");
    EXPECT_EQ(Text(L"CompanyName"), L"Orvane工作室");
    EXPECT_EQ(Text(L"FileVersion"), L"3.0.0.0");
    EXPECT_EQ(Text(L"ProductVersion"), L"3.0.0.0");
    EXPECT_EQ(Text(L"OriginalFilename"), L"orvane.exe");
    EXPECT_NE(Text(L"FileDescription").find(L"自动校时"), std::wstring::npos);
}

}  // namespace
