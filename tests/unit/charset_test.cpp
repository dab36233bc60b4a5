// The program's texts are written in the sources as they stand and must reach the program as code page
// 936 bytes; a compiler that keeps UTF-8 (or converts to another code page) fails here.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0xF]);
    }
    return hex;
}

TEST(SourceCharset, NarrowLiteralsAreCodePage936Bytes) {
    struct Case {
        std::string_view literal;
        const char* hex;
    } const cases[] = {
        {"校时完成 ！", "d0a3cab1cdeab3c920a3a1"},
        {"年月日时分秒", "c4ead4c2c8d5cab1b7d6c3eb"},
        {"##校验A##", "2323d0a3d1e9412323"},
        {"##最新版Z##", "2323d7eed0c2b0e65a2323"},
        {"Orvane自动校时", "4f7276616e65d7d4b6afd0a3cab1"},
        {" 秒后自动退出", "20c3ebbaf3d7d4b6afcdcbb3f6"},
        {"☆★　", "a1eea1efa1a1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(c.literal), c.hex);
}

}  // namespace
