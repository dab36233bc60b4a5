/*
 * Checks the byte-string functions of rt: splitting, searching, cutting, comparing, folding, and
 * converting numbers to and from text. In these texts a byte from 0x80 up begins a two-byte
 * character, so many rows turn on whether a byte starts a character or is the second half of one.
 * The tests mostly walk a local table with EXPECT, so a wrong row is reported with its input and
 * the rows after it still run. The locale test changes state of the whole process and puts it back
 * before it ends.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>

namespace rt {
namespace {

// The name is what a failure prints to identify the row. The pieces are compared as a whole
// vector, so a missing or surplus empty piece fails as surely as a wrong one.
struct SplitCase {
    const char* name;
    std::string_view text;
    std::string_view separator;
    std::vector<Text> pieces;
};

// A separator at the very end closes the last piece without opening another: "a " gives one piece,
// "a" followed by two spaces gives "a" and "". In "\xB0 x y" the first space belongs to the
// character begun by B0, so the cut falls at byte index 3. C4 C4 EA C4 is the two characters C4C4
// and EAC4, so the C4 EA in its middle straddles both and does not split.
TEST(SplitText, FollowsEveryRuleOfTheSplit) {
    const SplitCase cases[] = {
        {"empty text gives no pieces", "", " ", {}},
        {"no separator", "abc", " ", {"abc"}},
        {"plain", "a b c", " ", {"a", "b", "c"}},
        {"leading separator", " a", " ", {"", "a"}},
        {"adjacent separators", "a  b", " ", {"a", "", "b"}},
        {"one trailing separator adds nothing", "a ", " ", {"a"}},
        {"two trailing separators add one empty piece", "a  ", " ", {"a", ""}},
        {"separator alone", " ", " ", {""}},
        {"space after a lead byte does not split", "\xB0 x y", " ", {"\xB0 x", "y"}},
        {"lead byte at the end", "a \xB0", " ", {"a", "\xB0"}},
        {"double-byte separator", "x\xC4\xEAy\xC4\xEA", "\xC4\xEA", {"x", "y"}},
        {"separator inside two characters", "\xC4\xC4\xEA\xC4", "\xC4\xEA", {"\xC4\xC4\xEA\xC4"}},
        {"empty separator", "abc", "", {"abc"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitText(c.text, c.separator), c.pieces) << c.name;
}

TEST(FindInText, FindsTheFirstMatchThatStartsACharacter) {
    struct Case {
        std::string_view text, needle;
        // One-based and counted in bytes, not characters: in "y\xB0xx" the match is the third
        // character but the fourth byte. No match and an empty needle both give -1.
        int position;
    } const cases[] = {
        {"abcabc", "bc", 2},
        {"abc", "x", -1},
        {"", "a", -1},
        {"abc", "", -1},
        {"abc", "abcd", -1},
        {"\xC4\xC4\xEA", "\xC4\xEA", -1},  // the match would start on a second byte
        {"\xC4\xC4\xC4\xEA", "\xC4\xEA", 3},
        {"y\xB0xx", "x", 4},  // the first x is the second byte of a character
        {"\xB0###", "##", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindInText(c.text, c.needle), c.position) << c.text << " / " << c.needle;
    }
}

// The search moves by byte pairs and judges the character starts by the runs of lead bytes before a
// match; compare it with a plain walk over random texts of short and long runs.
TEST(FindInText, AgreesWithACharacterWalkOnRandomTexts) {
    // Steps over two bytes after a lead byte, else one, so i rests only on character starts. The
    // cast matters where char is signed: 0xB0 would be negative there and never reach 0x80. Near
    // the end substr returns a shorter piece, which cannot equal the needle. An empty needle would
    // match at once here, while FindInText gives -1, so the loop below draws needles of at least
    // one byte.
    auto reference = [](std::string_view text, std::string_view needle) {
        for (size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
            if (text.substr(i, needle.size()) == needle) return int(i) + 1;
        }
        return -1;
    };
    // The fixed seed and the plain remainders repeat the same texts on each run; the output of the
    // standard distributions may differ between libraries.
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        // Drawn anew for each text: a low percentage gives isolated lead bytes, one near 99 gives
        // long runs of them.
        const unsigned leadPercent = random() % 100;
        Text text;
        const int length = int(random() % 200);
        for (int i = 0; i < length; ++i) {
            text.push_back(random() % 100 < leadPercent ? '\xB0' : (random() % 8 ? 'a' : '#'));
        }
        Text needle;
        const int needleLength = 1 + int(random() % 4);
        // The needle may begin with a lead byte or end in half a character, as the bytes are drawn
        // independently.
        for (int i = 0; i < needleLength; ++i) needle.push_back("a#\xB0"[random() % 3]);
        // ASSERT stops at the first disagreement instead of printing thousands of texts.
        ASSERT_EQ(FindInText(text, needle), reference(text, needle)) << text;
    }
}

// The start is one-based and a count past the end is clipped: six bytes from start 6 with count 5
// give "f". The INT_MAX rows cover arguments whose sum with the other does not fit an int.
TEST(MidText, CutsAtTheEndAndRefusesOutOfRangeStarts) {
    struct Case {
        std::string_view text;
        int start, count;
        std::string_view result;
    } const cases[] = {
        {"abcdef", 2, 3, "bcd"}, {"abcdef", 1, 6, "abcdef"},
        {"abcdef", 6, 5, "f"},   {"abcdef", 1, INT_MAX, "abcdef"},
        {"abcdef", 0, 3, ""},    {"abcdef", -1, 3, ""},
        {"abcdef", 7, 1, ""},    {"abcdef", INT_MAX, 1, ""},
        {"abcdef", 1, 0, ""},    {"abcdef", 1, -2, ""},
        {"", 1, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidText(c.text, c.start, c.count), c.result) << c.start << "," << c.count;
    }
}

TEST(CompareText, ComparesBytesUnsignedAndCaseSensitive) {
    EXPECT_EQ(CompareText("GMT", "GMT"), 0);
    EXPECT_EQ(CompareText("", ""), 0);
    EXPECT_NE(CompareText("GMT", "gmt"), 0);
    EXPECT_EQ(CompareText("a", "b"), -1);
    EXPECT_EQ(CompareText("ab", "a"), 1);
    // 0x80 is 128 and 'a' is 97; compared as signed chars the first would be -128 and the order
    // would reverse.
    EXPECT_EQ(CompareText("\x80", "a"), 1);
}

// After a lead byte A3 the second byte loses 0x80: A3 B0 becomes 30, which is "0". The A1 forms
// follow no such offset: A1 A1 gives a space, A1 EE and A1 EF both give an asterisk. In D0 A3 D1
// E9 the A3 is a second byte and must stay.
TEST(FoldFullWidth, FoldsFullWidthFormsWhereACharacterStarts) {
    struct Case {
        std::string_view text, folded;
    } const cases[] = {
        {"\xA3\xB0\xA3\xB9", "09"},
        {"\xA3\xA1\xA3\xC1\xA3\xFA\xA3\xFE", "!Az~"},
        {"\xA1\xA1x", " x"},
        {"\xA1\xEE\xA1\xEF", "**"},
        {"\xD0\xA3\xD1\xE9", "\xD0\xA3\xD1\xE9"},  // other characters stay
        {"\xB0\xA3\xB0", "\xB0\xA3\xB0"},          // A3 B0 here is no character
        {"ab\xA3", "ab\xA3"},                      // a lead byte at the end stays
    };
    for (const Case& c : cases) EXPECT_EQ(FoldFullWidth(c.text), c.folded) << c.text;
}

// White space may precede the sign, but nothing may stand between sign and digits, so "- 5" reads
// as 0. The digit after A1 A1 is written \x33 because a plain 3 would be taken into the hex escape
// before it.
TEST(TextToInteger, ReadsLeadingDigitsAndClampsToThe32BitRange) {
    struct Case {
        std::string_view text;
        int32_t value;
    } const cases[] = {
        {"06", 6},
        {"2011x", 2011},
        {"Nov", 0},
        {"", 0},
        {" \t\r\n15", 15},
        {"+5", 5},
        {"-5", -5},
        {"--5", 0},
        {"- 5", 0},
        {"1.9", 1},
        {"0x10", 0},
        {"\xA3\xB1\xA3\xB5", 15},  // full-width digits
        {"\xA3\xAD\xA3\xB5", -5},  // full-width minus
        {"\xA1\xA1\x33", 3},       // ideographic space
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToInteger(c.text), c.value) << c.text;
    // The length alone must not matter: the value has to stay clamped while the remaining digits
    // are read.
    EXPECT_EQ(TextToInteger(Text(100000, '9')), INT32_MAX);
}

// An exponent without digits is left unread, so "1e+" gives 1. The comparison is exact, with no
// tolerance, and infinity equals itself.
TEST(TextToNumber, ReadsTheLongestLeadingDecimalNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string_view text;
        double value;
    } const cases[] = {
        {"2.5", 2.5},
        {" 15", 15},
        {"abc", 0},
        {"", 0},
        {"12abc", 12},
        {"+3", 3},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"1e", 1},
        {"1e+", 1},
        {"1e-2", 0.01},
        {"2E3x", 2000},
        {"1,5", 1},
        {"0x1A", 0},
        {"1e308", 1e308},
        {"1e309", inf},
        {"-1e309", -inf},
        {"1e-400", 0},
        {"1e999999999999999999999", inf},
        {"inf", 0},
        {"-inf", 0},
        {"nan", 0},
        {"\xA3\xB2\xA3\xAE\xA3\xB5", 2.5},  // full-width digits and point
        {"\xA1\xA1\x37", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
}

TEST(TextToNumber, ReadsLongNumbersExactly) {
    EXPECT_EQ(TextToNumber("1" + Text(300, '0')), 1e300);
    EXPECT_EQ(TextToNumber("1" + Text(400, '0')), std::numeric_limits<double>::infinity());
    // The 1 stands at the 400th decimal place, so the value is 1e-400 times 1e400. Neither factor
    // fits a double; the two exponents have to be combined before any conversion.
    EXPECT_EQ(TextToNumber("0." + Text(399, '0') + "1e400"), 1.0);
    EXPECT_EQ(TextToNumber(Text(100000, '0') + "1"), 1.0);
}

// Forms the C library reads but this reader refuses or reads only in part, and the edges of the double
// range where rounding decides between two neighbours, 0 and infinity.
TEST(TextToNumber, RoundsCorrectlyAtTheEdgesAndReadsOnlyDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    const double minSubnormal = std::numeric_limits<double>::denorm_min();
    const double max = std::numeric_limits<double>::max();
    struct Case {
        std::string_view text;
        double value;
    } const cases[] = {
        {"0x1p3", 0},
        {"1p3", 1},
        {"infinity", 0},
        {"+inf", 0},
        {"NAN(1)", 0},
        {"+.5e1", 5},
        {"+ 3", 0},
        {"- 3", 0},
        {"\t\n\v\f\r 3", 3},
        {"++3", 0},
        {".e5", 0},
        {"9007199254740993", 9007199254740992.0},  // halfway: to even
        {"9007199254740993.0000000000000001", 9007199254740994.0},
        {"0.10000000000000001", 0.1},
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},  // exactly halfway
        {"1.000000000000000111022302462515654042363166809082031251", std::nextafter(1.0, 2.0)},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},  // the largest subnormal
        {"1e-310", 1e-310},
        {"4.9406564584124654e-324", minSubnormal},
        {"2.4703282292062328e-324", minSubnormal},  // just above half the smallest subnormal
        {"2.4703282292062327e-324", 0},             // just below it
        {"-1e-400", -0.0},
        {"1.7976931348623158e308", max},
        {"1.7976931348623159e308", inf},
        {"179769313486231580793728971405301e276", max},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
    // -0.0 equals 0, so the table cannot see the sign; signbit can.
    EXPECT_TRUE(std::signbit(TextToNumber("-1e-400")));
    EXPECT_EQ(TextToNumber("0." + Text(330, '0') + "5e330"), 0.5);
}

// Doubles carry at most 13 significant digits without trailing zeros: 0.1 + 0.2 prints as 0.3.
// 9999999999999 still fits in plain form, while 1e13 needs a fourteenth digit and takes an
// exponent.
TEST(ValueToText, WritesIntegersAndDoublesTheSameOnEverySystem) {
    EXPECT_EQ(IntegerToText(0), "0");
    EXPECT_EQ(IntegerToText(-5), "-5");
    EXPECT_EQ(IntegerToText(INT32_MIN), "-2147483648");
    struct Case {
        double value;
        std::string_view text;
    } const cases[] = {
        {0, "0"},
        {2, "2"},
        {-1, "-1"},
        {1.5, "1.5"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.3333333333333"},
        {9999999999999, "9999999999999"},
        {1e13, "1e+13"},
        {123456789012345, "1.234567890123e+14"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1e308, "1e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-0.0, "-0"},
        {1000000000000.5, "1000000000000"},  // exact ties round to even
        {1000000000001.5, "1000000000002"},
        {0.15, "0.15"},
        {std::numeric_limits<double>::max(), "1.797693134862e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.940656458412e-324"},
        {1e-310, "1e-310"},
    };
    // Comparing texts also tells -0 from 0 and can match nan, which equals no value.
    for (const Case& c : cases) EXPECT_EQ(DoubleToText(c.value), c.text);
}

// The C library writes and reads numbers with the locale's decimal point; the program never sets a
// locale, but the texts must not change if something in the process did.
TEST(ValueToText, IgnoreTheLocalesDecimalPoint) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "German"};
    // A null name only queries. The result is copied because later setlocale calls may overwrite
    // the string it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool set = false;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_NUMERIC, name)) {
            set = true;
            break;
        }
    }
    // Nothing needs restoring here, since a failed setlocale leaves the locale as it was.
    if (!set) GTEST_SKIP() << "no locale with a decimal comma";
    // Read while the new locale is active, but checked after the restore.
    const bool comma = std::localeconv()->decimal_point[0] == ',';
    // These stay EXPECT: a failing ASSERT would return before the restore and leave the comma to
    // later tests.
    EXPECT_EQ(DoubleToText(2.5), "2.5");
    EXPECT_EQ(DoubleToText(-1.0 / 3), "-0.3333333333333");
    EXPECT_EQ(DoubleToText(1.5e20), "1.5e+20");
    EXPECT_EQ(TextToNumber("2.5"), 2.5);
    EXPECT_EQ(TextToNumber("2,5"), 2);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(comma);
}

TEST(TextAndBytes, StopAtTheFirstZeroByte) {
    // The explicit length keeps the zero byte and "cd"; built from the literal alone, the string
    // would end at "ab".
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(BytesToText(withZero), "ab");
    EXPECT_EQ(TextToBytes(withZero), "ab");
    EXPECT_EQ(BytesToText("abc"), "abc");
    EXPECT_EQ(BytesToText(""), "");
    EXPECT_EQ(TextToBytes(""), "");
    EXPECT_EQ(ConcatText({"a", "", "b", "c"}), "abc");
    EXPECT_EQ(ConcatText({}), "");
}

}  // namespace
}  // namespace rt
