// Runs natively and, in the Windows build, under the real conversion functions: the expectations are the
// same for both.

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "update/page_decode.h"

namespace rt {
namespace {

// A u8 literal keeps its UTF-8 bytes whatever code page the compiler uses for narrow literals. Its
// char8_t elements cannot initialise a std::string directly, so they are copied one by one.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// Utf8ToUtf16 returns bytes, not units, so expected texts are laid out the same way, low byte
// first: U+6821 becomes 21 68.
Bytes Le(std::u16string_view units) {
    Bytes bytes;
    for (char16_t u : units) {
        bytes.push_back(char(u & 0xFF));
        bytes.push_back(char(u >> 8));
    }
    return bytes;
}

TEST(Utf8ToLocalText, ConvertsThePageToCodePage936) {
    // The input is an owning string because several cases join temporaries from Utf8(), which a
    // view would outlive.
    struct Case {
        const char* name;
        std::string utf8;
        // Expected bytes are escaped, so they do not depend on how the compiler encodes literals.
        // The A after \xE6 is written \x41 because a hex escape would otherwise swallow it as a
        // further digit.
        std::string_view local;
    } const cases[] = {
        {"empty", "", ""},
        {"ASCII passes unchanged", "Hello <b>*</b>\r\n\t~", "Hello <b>*</b>\r\n\t~"},
        {"three bytes become two", Utf8(u8"校验"), "\xD0\xA3\xD1\xE9"},
        {"a marker", Utf8(u8"##最新版A##3.0"), "##\xD7\xEE\xD0\xC2\xB0\xE6\x41##3.0"},
        {"full-width forms", Utf8(u8"！０Ａｚ＃　☆★"),
         "\xA3\xA1\xA3\xB0\xA3\xC1\xA3\xFA\xA3\xA3\xA1\xA1\xA1\xEE\xA1\xEF"},
        {"the euro sign is one byte", Utf8(u8"€"), "\x80"},
        {"a zero character ends the text", std::string("ab\0cd", 5), "ab"},
        {"a byte-order mark is kept as a character", "\xEF\xBB\xBFz", "?z"},
        {"malformed byte in the middle", Utf8(u8"校") + "\xFF" + Utf8(u8"验"), "\xD0\xA3?\xD1\xE9"},
        {"cut sequence before ASCII", "a\xE6\x9Cz", "a?z"},
        {"cut sequence at the end", "a\xE6\x9C", "a?"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"a character 936 lacks", Utf8(u8"가"), "?"},
        {"combining mark joined", "e\xCC\x81", "\xA8\xA6"},
        {"combining mark after a precomposed letter", Utf8(u8"ü") + "\xCC\x84", "\xA8\xB5"},
        {"combining mark without a precomposed letter", "x\xCC\x81", "x?"},
    };
    for (const Case& c : cases) EXPECT_EQ(update::Utf8ToLocalText(c.utf8), c.local) << c.name;
}

// The number of U+FFFD units matters as well as their place. A sequence cut short gives one (E6 9C
// before z), a lead byte with an impossible second byte takes that byte with it (ED A0 80 gives
// two), and F8, which starts nothing, gives one for itself and one for each byte after it.
TEST(Utf8ToUtf16, ReplacesMalformedSequencesAndGoesOn) {
    struct Case {
        std::string_view utf8;
        std::u16string units;
    } const cases[] = {
        {"", u""},
        {"a", u"a"},
        {"\xE6\xA0\xA1", u"\u6821"},
        {"\xEF\xBB\xBFz", u"\uFEFFz"},
        {std::string_view("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xEF\xBF\xBF", u"\xFFFF"},
        {"a\xFFz", u"a\xFFFDz"},
        {"a\xC0\x80z", u"a\xFFFD\xFFFDz"},
        {"a\xE6\x9Cz", u"a\xFFFDz"},
        {"a\xF0\x9F\x98z", u"a\xFFFDz"},
        {"\xE6\x9C\x80\x80", u"\u6700\xFFFD"},
        {"\xE1\x80\xC0", u"\xFFFD\xFFFD"},
        {"\xED\xA0\x80", u"\xFFFD\xFFFD"},            // a surrogate
        {"\xE0\x80\x80", u"\xFFFD\xFFFD"},            // overlong
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(update::Utf8ToUtf16(c.utf8), Le(c.units)) << c.utf8;
}

TEST(Utf16ToLocalText, ReadsWholeUnitsOnlyAndStopsAtAZeroUnit) {
    // Five bytes hold two whole units, 61 00 and 62 00; the odd last byte is dropped.
    EXPECT_EQ(update::Utf16ToLocalText(std::string_view("a\0b\0c", 5)), "ab");
    EXPECT_EQ(update::Utf16ToLocalText("a"), "");
    EXPECT_EQ(update::Utf16ToLocalText(""), "");
    EXPECT_EQ(update::Utf16ToLocalText(std::string_view("a\0\0\0b\0", 6)), "a");
    EXPECT_EQ(update::Utf16ToLocalText(Le(u"\u6821\u9A8C")), "\xD0\xA3\xD1\xE9");
}

// A null destination of size 0 asks for the length needed. A destination that is too small gives
// 0, so callers can measure first and then convert.
TEST(CodePageCalls, MeasureConvertAndRefuseTooSmallDestinations) {
    char16_t units[4] = {0, 0, 0, 0x7777};
    EXPECT_EQ(Utf8ToWideUnits("abc", 3, nullptr, 0), 3);
    EXPECT_EQ(Utf8ToWideUnits("abc", 3, units, 3), 3);
    EXPECT_EQ(std::u16string_view(units, 3), u"abc");
    EXPECT_EQ(Utf8ToWideUnits("abcd", 4, units, 3), 0);
    EXPECT_EQ(units[3], 0x7777);  // nothing written beyond the destination
    EXPECT_EQ(Utf8ToWideUnits("abc", 0, nullptr, 0), 0);
    // A negative length gives 0; it does not mean "up to the terminator" as it does for the
    // Windows conversion calls.
    EXPECT_EQ(Utf8ToWideUnits("abc", -1, nullptr, 0), 0);
    // Size 0 measures only together with a null pointer; with a real buffer it counts as too
    // small.
    EXPECT_EQ(Utf8ToWideUnits("abc", 3, units, 0), 0);

    char bytes[4] = {0, 0, 0, 'x'};
    const char16_t twice[] = {0x6821, 0x6821};
    // Each of the two characters takes two bytes, so 4 are needed and 3 are refused, while one
    // character fits in 3.
    EXPECT_EQ(WideUnitsToGbk(twice, 2, nullptr, 0), 4);
    EXPECT_EQ(WideUnitsToGbk(twice, 2, bytes, 3), 0);
    EXPECT_EQ(bytes[3], 'x');
    EXPECT_EQ(WideUnitsToGbk(twice, 1, bytes, 3), 2);
    EXPECT_EQ(std::string_view(bytes, 2), "\xD0\xA3");
    EXPECT_EQ(WideUnitsToGbk(twice, 0, nullptr, 0), 0);
}

TEST(WideTexts, ConvertBothWaysWithoutComposition) {
    EXPECT_EQ(GbkToUtf16("\xD0\xA3\xD1\xE9Z"), u"\u6821\u9A8CZ");
    EXPECT_EQ(Utf16ToGbk(u"\u6821\u9A8CZ"), "\xD0\xA3\xD1\xE9Z");
    EXPECT_EQ(GbkToUtf16(""), u"");
    EXPECT_EQ(Utf16ToGbk(u""), "");
    EXPECT_EQ(GbkToUtf16("\x80"), u"\u20AC");
    EXPECT_EQ(Utf16ToGbk(u"\u20AC"), "\x80");
    EXPECT_EQ(GbkToUtf16("a\x81"), u"a?");  // a lead byte without its second byte
    // The accent stays a separate character here and is lost, whereas Utf8ToLocalText joins the
    // same pair into A8 A6.
    EXPECT_EQ(Utf16ToGbk(u"e\u0301"), "e?");
    EXPECT_EQ(Utf16ToGbk(u"\uAC00"), "?");
}

// Every double-byte code of 936 against the Windows table: a fingerprint of what each code decodes to
// (the user-defined areas, which Windows maps to private-use characters, count as "?"), and the way back.
TEST(WideTexts, MatchTheWindowsTableForEveryDoubleByteCharacter) {
    uint32_t hash = 0x811C9DC5u;
    int characters = 0;
    // 126 lead bytes times 190 trail bytes (0x7F is left out) make 23940 codes to try.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char code[2] = {char(lead), char(trail)};
            std::u16string units = GbkToUtf16(std::string_view(code, 2));
            // The loop takes references so that a private-use unit turned into "?" is also seen as
            // "?" by the test that skips the way back.
            for (char16_t& u : units) {
                if (u >= 0xE000 && u <= 0xF8FF) u = u'?';
                // Low byte first, and every code enters the hash, undecodable ones included, so a
                // wrongly filled gap changes the result too.
                for (int b : {u & 0xFF, u >> 8}) hash = (hash ^ uint32_t(b)) * 0x01000193u;
            }
            if (units.size() != 1 || units[0] == u'?') continue;
            ++characters;
            // ASSERT stops at the first mismatch instead of reporting thousands. Lead and trail
            // both print as two hex digits, so they read as one code such as 8140.
            ASSERT_EQ(Utf16ToGbk(units), std::string_view(code, 2)) << std::hex << lead << trail;
        }
    }
    EXPECT_EQ(characters, 21791);
    EXPECT_EQ(hash, 0xCC1897CAu);
}

}  // namespace
}  // namespace rt
