/*
 * Pins down how a field is cut out of a page by its two text markers, and how a list field is then
 * split at its stars. Both work on local text, where a lead byte takes the next byte with it, so a
 * marker or star that begins on such a second byte is not found.
 */
#include "update/version_page.h"

#include <gtest/gtest.h>

#include <string>

#include "update/page_decode.h"

namespace update {
namespace {

constexpr std::string_view kCheckA = "##校验A##";
constexpr std::string_view kCheckZ = "##校验Z##";

rt::Text CheckField(std::string_view page) { return TextBetweenMarkers(page, kCheckA, kCheckZ); }

TEST(TextBetweenMarkers, TakesTheBytesBetweenTheFirstOccurrences) {
    // Each marker counts at its first occurrence in the whole page. With ##校验Z## also standing in
    // front of the start marker, the later end marker is not tried, and the result is empty
    // instead of "abcd".
    struct Case {
        const char* name;
        std::string page;
        std::string_view field;
    } const cases[] = {
        {"a field inside other text", "<p>x##校验A##abcd##校验Z##y</p>", "abcd"},
        {"blanks, line breaks and markup are kept", "##校验A## a\r\n<b>b</b>\t##校验Z##", " a\r\n<b>b</b>\t"},
        {"end marker missing", "##校验A##abcd", ""},
        {"both markers missing", "abcd", ""},
        {"start marker missing", "abcd##校验Z##efgh", ""},
        {"end marker first before the start marker", "##校验Z##x##校验A##abcd##校验Z##", ""},
        {"end marker right after the start marker", "##校验A####校验Z##", ""},
        {"two pairs: the first one counts", "##校验A##one##校验Z####校验A##two##校验Z##", "one"},
        {"start marker twice", "##校验A##a##校验A##b##校验Z##", "a##校验A##b"},
        {"lower-case letters do not match", "##校验a##abcd##校验z##", ""},
        {"full-width number signs do not match", "＃＃校验A＃＃abcd＃＃校验Z＃＃", ""},
        {"a start marker only counts where a character starts", "\xB0##校验A##abcd##校验Z##", ""},
        {"an end marker only counts where a character starts", "##校验A##abcd\xB0##校验Z##", ""},
        {"empty page", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckField(c.page), c.field) << c.name;
}

TEST(TextBetweenMarkers, EndMarkerBeginningInsideTheStartMarkerGivesNothing) {
    // The first "B>" is at offset 2, before the field could begin at offset 4, so the one at
    // offset 6 does not count. An empty marker on either side gives an empty field too.
    EXPECT_EQ(TextBetweenMarkers("<AB>x B>", "<AB>", "B>"), "");
    EXPECT_EQ(TextBetweenMarkers("<AB>x", "<AB>", ""), "");
    EXPECT_EQ(TextBetweenMarkers("<AB>x", "", "x"), "");
}

TEST(TextBetweenMarkers, FindsTheFiveFieldsOfADecodedPageInAnyOrder) {
    const std::u8string page =
        u8"版本说明\n##直接下载A##http://d/x*y.exe##直接下载Z##\n"
        u8"##公告A##第一行*第二行*##公告Z##"
        u8"##最新版A##3.1##最新版Z##"
        u8"##下载地址A##http://a/1*http://b/2##下载地址Z##"
        u8"##校验A##正式版本##校验Z##尾";
    // The page is UTF-8 while the marker literals are local text, so the Chinese markers can match
    // only after this conversion.
    const rt::Text local =
        Utf8ToLocalText(std::string_view(reinterpret_cast<const char*>(page.data()), page.size()));
    EXPECT_EQ(TextBetweenMarkers(local, "##校验A##", "##校验Z##"), "正式版本");
    EXPECT_EQ(TextBetweenMarkers(local, "##最新版A##", "##最新版Z##"), "3.1");
    EXPECT_EQ(TextBetweenMarkers(local, "##下载地址A##", "##下载地址Z##"), "http://a/1*http://b/2");
    EXPECT_EQ(TextBetweenMarkers(local, "##公告A##", "##公告Z##"), "第一行*第二行*");
    EXPECT_EQ(TextBetweenMarkers(local, "##直接下载A##", "##直接下载Z##"), "http://d/x*y.exe");
}

TEST(VersionPageLists, CutAtEveryStarWithTheListRule) {
    struct Case {
        std::string_view field;
        std::vector<rt::Text> elements;
    } const cases[] = {
        {"", {}},
        {"http://a/1", {"http://a/1"}},
        {"a*b", {"a", "b"}},
        {"a*b*", {"a", "b"}},
        {"a**b", {"a", "", "b"}},
        {"*a", {"", "a"}},
        {"*", {""}},
        {" a * b ", {" a ", " b "}},
        {"第一行*第二行*", {"第一行", "第二行"}},
        {"\xB2*x*y", {"\xB2*x", "y"}},  // a star only counts where a character starts
    };
    // A final star opens no further element: "a*b*" gives two and "*" gives one empty one, while a
    // leading or doubled star does leave an empty element.
    for (const Case& c : cases) EXPECT_EQ(rt::SplitText(c.field, "*"), c.elements) << c.field;
}

}  // namespace
}  // namespace update
