#pragma once
// The 1 MB version page of the page benchmarks, the same for the native benchmark and the Windows one:
// Chinese and ASCII text full of number signs (each one a candidate for the markers), the fields at
// its end.

#include <string>
#include <string_view>

namespace bench {

inline std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

inline std::string MakePage() {
    const std::string filler = Utf8(u8"版本说明：这是一个测试页面。 Notes <p>#1 * ## </p>\r\n");
    std::string page;
    while (page.size() < (1u << 20)) page += filler;
    page += Utf8(
        u8"##校验A##正式版本##校验Z####最新版A##3.1##最新版Z##"
        u8"##下载地址A##http://a/1*http://b/2##下载地址Z####公告A##第一行*第二行##公告Z##"
        u8"##直接下载A##http://d/x.exe##直接下载Z##");
    return page;
}

}  // namespace bench
