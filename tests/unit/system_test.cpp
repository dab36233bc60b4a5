// The portable parts of the system services (the registry path split, the web address test) and the
// in-memory system that the other tests stand on.

#include "runtime/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/links.h"
#include "runtime/datetime.h"
#include "runtime/system_memory.h"
#include "runtime/virtual_clock.h"

namespace {

// Checks the registry path split and the web address test against tables of input, then puts
// rt::MemorySystem through registry, file, clock, shell and HTTP calls. Return values are compared
// along with what the system recorded. The fixture ties the system to a virtual clock, which moves
// when a test sets it or a fake transfer takes its time. Every test gets a fresh pair, but inside
// a test the steps build on each other, so their order matters.
TEST(SplitRegistryPath, SplitsAtTheLastBackslashThatStartsACharacter) {
    struct Case {
        std::string path, key, valueName;
    };
    // In "SYSTEM\kmvt\乗" a plain search for the last 0x5C would hit the second byte of 乗, leaving
    // half a character in the key and an empty value name. Without any separator the key is empty
    // and the whole path is the name; with a trailing one the name is empty.
    const Case cases[] = {
        {"SYSTEM\\kmvt\\qdxz", "SYSTEM\\kmvt", "qdxz"},
        {"SYSTEM\\kmvt\\启动路径", "SYSTEM\\kmvt", "启动路径"},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Network 自动校时",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Network 自动校时"},
        // 乗 is 0x81 0x5C: its second byte is no separator.
        {"SYSTEM\\kmvt\\乗", "SYSTEM\\kmvt", "乗"},
        {"SYSTEM\\乗\\值乗", "SYSTEM\\乗", "值乗"},
        {"qdxz", "", "qdxz"},
        {"乗", "", "乗"},
        {"SYSTEM\\", "SYSTEM", ""},
        {"\\qdxz", "", "qdxz"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        rt::RegistryPath split = rt::SplitRegistryPath(c.path);
        EXPECT_EQ(split.key, c.key) << c.path;
        EXPECT_EQ(split.valueName, c.valueName) << c.path;
    }
}

TEST(IsWebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHost) {
    // The scheme is compared without regard to case, one letter is enough as a host, and ports and
    // non-ASCII hosts pass.
    for (const char* yes : {"http://www.orvane.com/ver/zdjs.txt", "https://www.orvane.com", "HTTP://X.COM/a",
                            "HtTpS://x", "http://127.0.0.1:18080/version.txt", "http://下载.中国/软件.rar"}) {
        EXPECT_TRUE(rt::IsWebAddress(yes)) << yes;
    }
    // Local paths, program names, other schemes and addresses without a host are refused. The
    // scheme must start at the very first byte, so a leading blank is enough to fail.
    for (const char* no :
         {"", "http://", "https://", "http:///path", "http:", "http:/x.com", "file:///C:/x.exe",
          "C:\\Windows\\system32\\calc.exe", "calc.exe", "javascript:alert(1)", "ftp://x.com/a",
          "/relative/page.html", "www.orvane.com", " http://x.com", "mailto:a@b.c", "http:\\\\x.com"}) {
        EXPECT_FALSE(rt::IsWebAddress(no)) << no;
    }
    // The system sees a text up to its first zero byte.
    EXPECT_FALSE(rt::IsWebAddress(std::string("http://\0x.com", 13)));
    EXPECT_TRUE(rt::IsWebAddress(std::string("http://x.com\0calc.exe", 21)));
}

TEST(IsWebAddress, TheMenuLinksAndTypicalDownloadAddressesAreOpened) {
    for (const char* yes : {
             app::messagePageAddress,
             app::contactLinkAddress,
             app::moreSoftwareAddress,
             "http://www.orvane.com/down/zdjs.rar",
             "http://www.orvane.com/down/自动校时2.0.rar",
             "http://www.orvane.com/down/Orvane%20Clock%202.0%e7.rar",
             "http://www.orvane.com/down.php?id=12&name=zdjs&from=%E4%B8%8B#mirror-2",
             "https://dl.orvane.com:8443/soft/zdjs.zip",
             "http://[::1]:80/zdjs.rar",
             "http://[2001:db8::7]/",
             "http://[::ffff:127.0.0.1]",
             "http://guest:pw@www.orvane.com/",
             "http://x.com:/",                          // an empty port is still an address
             "http://x.com/a_b-c.d~e!$&'()*+,;=:@[]/",  // every unreserved and reserved character
             "http://x.com/乗",                         // 0x81 0x5C: a character, not a backslash
             "http://丂:80/",                           // 0x81 0x40: a character, not a user name's end
             "http://x.com/\x80",                       // the euro sign of code page 936
         }) {
        EXPECT_TRUE(rt::IsWebAddress(yes)) << yes;
    }
}

// What a page fetched over plain HTTP could put into an address to reach the browser's command line
// as further arguments, or into a text that is no address at all.
TEST(IsWebAddress, RefusesCharactersThatAWebAddressCannotHold) {
    for (const char* no : {
             "http://x.com/a b",
             "http://x.com/\" --new-window \"file:///C:/",
             "http://x.com/\"",
             "http://x.com/\ta",
             "http://x.com/\r\nb",
             "http://x.com/\x01",
             "http://x.com/\x7F",
             "http://x.com\\..\\calc.exe",
             "http://x.com/a\\b",
             "http://x.com/<script>",
             "http://x.com/{a}",
             "http://x.com/a|b",
             "http://x.com/a^b",
             "http://x.com/`a`",
             "http://x.com/100%",
             "http://x.com/%2",
             "http://x.com/%G0",
             "http://x.com/%%20",
             "http://x.com/\xB0\" a",  // a lead byte does not hide the quotation mark after it
             "http://x.com/\xB0 a",
             "http://x.com/\xB0",  // a lead byte without its trail byte
             "http://x .com/",
             "http:// x.com/",
         }) {
        EXPECT_FALSE(rt::IsWebAddress(no)) << no;
    }
}

TEST(IsWebAddress, RefusesAnAuthorityWithoutAHost) {
    for (const char* no : {"http://:80/", "http://guest@/", "http://guest@:80", "http://?q=1", "http://#top",
                           "http://[::1/", "http://[]/", "http://[::g]/", "http://[::1]x/", "http://x]/",
                           "http://a[b]/", "http://x.com:8o/", "http://x.com:80:80/", "httpx://x.com",
                           "http//x.com", "https:x.com"}) {
        EXPECT_FALSE(rt::IsWebAddress(no)) << no;
    }
}

class MemorySystemTest : public ::testing::Test {
protected:
    // Declared before sys because members are constructed in this order and sys is built on the
    // clock. Setting clock.now later changes the time that sys reports.
    rt::VirtualClock clock;
    // The second argument is the function called when a request blocks; these tests need none
    // except the one that builds its own system.
    rt::MemorySystem sys{clock, nullptr};
};

TEST_F(MemorySystemTest, RegistryNamesCompareIgnoringAsciiCaseOnly) {
    ASSERT_TRUE(sys.WriteRegistryValue("SYSTEM\\kmvt\\qdxz", rt::RegistryValue::OfText("60")));
    EXPECT_TRUE(sys.RegistryItemExists("system\\KMVT\\QDXZ"));
    EXPECT_EQ(sys.ReadRegistryText("System\\Kmvt\\Qdxz"), "60");
    // The stored form is the type and the raw bytes: OfText adds the terminating zero, so "60"
    // takes three bytes.
    EXPECT_EQ(sys.RegistryRaw("SYSTEM\\kmvt\\qdxz"),
              std::make_pair(uint32_t(rt::kRegSz), std::string("60\0", 3)));

    // 0x81 0x41 and 0x81 0x61 are two characters whose second bytes look like A and a: no case there.
    ASSERT_TRUE(sys.WriteRegistryValue("SYSTEM\\kmvt\\\x81\x41", rt::RegistryValue::OfDword(1)));
    // Folding case byte by byte would turn 0x61 into 0x41 and find the other character's value.
    EXPECT_FALSE(sys.RegistryItemExists("SYSTEM\\kmvt\\\x81\x61"));
    EXPECT_TRUE(sys.RegistryItemExists("SYSTEM\\kmvt\\\x81\x41"));
    EXPECT_EQ(sys.RegistryRaw("SYSTEM\\kmvt\\\x81\x41"),
              std::make_pair(uint32_t(rt::kRegDword), std::string("\x01\0\0\0", 4)));
    // Two values, qdxz and the two-byte name: the look-ups in other letter case have created
    // nothing.
    EXPECT_EQ(sys.ValueCount("SYSTEM\\kmvt"), 2u);
    EXPECT_EQ(sys.ReadRegistryText("SYSTEM\\kmvt\\\x81\x41"), "");  // not a string

    // Texts stop at their first zero byte, like every text handed to the system.
    ASSERT_TRUE(sys.WriteRegistryValue("SYSTEM\\kmvt\\z", rt::RegistryValue::OfText(std::string("a\0b", 3))));
    // "a\0b" is cut to "a" and then gets its own terminating zero, which makes two bytes.
    EXPECT_EQ(sys.RegistryRaw("SYSTEM\\kmvt\\z")->second, std::string("a\0", 2));
}

TEST_F(MemorySystemTest, RegistryWritesCreateKeysAndDeletesTakeTheValueElseAnEmptyKey) {
    // The Run key is there from the outset, whereas the program's own key appears with the first
    // write.
    EXPECT_TRUE(sys.KeyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    EXPECT_FALSE(sys.KeyExists("SYSTEM\\kmvt"));
    // One write creates each missing key on the way: kmvt, deep and er.
    ASSERT_TRUE(sys.WriteRegistryValue("SYSTEM\\kmvt\\deep\\er\\v", rt::RegistryValue::OfText("")));
    EXPECT_TRUE(sys.KeyExists("SYSTEM\\kmvt"));
    EXPECT_TRUE(sys.KeyExists("SYSTEM\\kmvt\\deep\\er"));

    EXPECT_TRUE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\deep\\er\\v"));
    // The value is gone and no key has this whole path, so neither meaning of the path finds
    // anything.
    EXPECT_FALSE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\deep\\er\\v"));
    EXPECT_TRUE(sys.KeyExists("SYSTEM\\kmvt\\deep\\er"));           // the empty key stays
    EXPECT_FALSE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\deep"));     // it has a subkey
    EXPECT_TRUE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\deep\\er"));  // a key of the whole path
    // With er removed, deep has no subkey left and can go. Key names ignore ASCII case here too,
    // and the parent kmvt stays.
    EXPECT_TRUE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\DEEP"));
    EXPECT_FALSE(sys.KeyExists("SYSTEM\\kmvt\\deep"));
    EXPECT_TRUE(sys.KeyExists("SYSTEM\\kmvt"));

    // A value without a single byte still exists, which matters to options that are switched by
    // existence alone.
    sys.PutRegistryRaw("SYSTEM\\kmvt\\zdtc", rt::kRegBinary, "");
    EXPECT_TRUE(sys.RegistryItemExists("SYSTEM\\kmvt\\zdtc"));
    // An expandable string counts as text and loses its terminating zero, but the in-memory system
    // returns %P% unexpanded.
    sys.PutRegistryRaw("SYSTEM\\kmvt\\x", rt::kRegExpandSz, std::string("%P%\0", 4));
    EXPECT_EQ(sys.ReadRegistryText("SYSTEM\\kmvt\\x"), "%P%");

    // Refused calls must report false and change nothing: qdxz is not created and zdtc survives.
    sys.refuseRegistryWrites = true;
    sys.refuseRegistryDeletes = true;
    EXPECT_FALSE(sys.WriteRegistryValue("SYSTEM\\kmvt\\qdxz", rt::RegistryValue::OfText("60")));
    EXPECT_FALSE(sys.DeleteRegistryItem("SYSTEM\\kmvt\\zdtc"));
    EXPECT_FALSE(sys.RegistryItemExists("SYSTEM\\kmvt\\qdxz"));
    EXPECT_TRUE(sys.RegistryItemExists("SYSTEM\\kmvt\\zdtc"));
}

TEST_F(MemorySystemTest, FilesClockAndShell) {
    EXPECT_EQ(sys.ReadWholeFile("C:\\Orvane\\fwq.ini"), "");
    EXPECT_TRUE(sys.WriteWholeFile("C:\\Orvane\\fwq.ini", {"a", "", std::string("b\0c", 3)}));
    EXPECT_EQ(sys.ReadWholeFile("C:\\Orvane\\fwq.ini"), std::string("ab\0c", 4));
    EXPECT_FALSE(sys.WriteWholeFile("", {"a"}));
    EXPECT_EQ(sys.fileWrites, 1);
    // The bytes the file holds already are not written again, even where nothing could be written.
    EXPECT_TRUE(sys.WriteWholeFile("C:\\Orvane\\fwq.ini", {"ab", std::string("\0c", 2)}));
    EXPECT_EQ(sys.fileWrites, 1);
    sys.filesWritable = false;
    EXPECT_TRUE(sys.WriteWholeFile("C:\\Orvane\\fwq.ini", {std::string("ab\0c", 4)}));
    EXPECT_FALSE(sys.WriteWholeFile("C:\\Orvane\\fwq.ini", {"new"}));
    EXPECT_FALSE(sys.WriteWholeFile("C:\\Orvane\\other.ini", {""}));  // a new empty file is a change
    EXPECT_EQ(sys.ReadWholeFile("C:\\Orvane\\fwq.ini"), std::string("ab\0c", 4));
    EXPECT_EQ(sys.fileWrites, 1);

    // The machine's time advances with whole virtual seconds.
    rt::DateTime start = rt::kEmptyDate;
    ASSERT_TRUE(rt::MakeDateTime({2012, 9, 29, 13, 5, 7}, &start));
    EXPECT_EQ(sys.CurrentDateTime(), start);
    clock.now = 2999;
    EXPECT_EQ(sys.CurrentDateTime(), rt::AddToDateTime(start, rt::DateUnit::Second, 2));

    // The clock takes nothing before 1601, as the system does.
    EXPECT_TRUE(sys.SetSystemClockUtc(start));
    EXPECT_FALSE(sys.SetSystemClockUtc(rt::kEmptyDate));
    sys.clockAccepts = false;
    EXPECT_FALSE(sys.SetSystemClockUtc(start));
    EXPECT_EQ(sys.clockSets, (std::vector<rt::DateTime>{start, rt::kEmptyDate, start}));

    sys.OpenWebAddress("http://www.orvane.com/");
    sys.OpenWebAddress("C:\\Windows\\notepad.exe");
    EXPECT_EQ(sys.opened, std::vector<std::string>{"http://www.orvane.com/"});

    sys.webDurationMs = 700;
    sys.web = [](const std::string& address) { return "page of " + address; };
    EXPECT_EQ(sys.HttpGet("http://a/"), "page of http://a/");
    EXPECT_EQ(clock.now, 2999u + 700u);
    EXPECT_EQ(sys.fetched, std::vector<std::string>{"http://a/"});
    // A body beyond the bound is cut there, as the real fetch stops reading.
    sys.web = [](const std::string&) { return std::string(rt::kMaxPageBytes + 1, 'x'); };
    EXPECT_EQ(sys.HttpGet("http://a/").size(), rt::kMaxPageBytes);
}

TEST_F(MemorySystemTest, TheFakeRequestBlocksForTheAnswerAndRecordsTheCalls) {
    // Without a timeServer there is no request object, so callers have to test for null.
    EXPECT_EQ(sys.CreateTimeRequest(), nullptr);  // no time server
    std::vector<uint64_t> blocked;
    // Stands in for the wait: it notes the duration and moves the clock on by as much.
    rt::MemorySystem blocking(clock, [&](uint64_t ms) {
        blocked.push_back(ms);
        clock.now += ms;
    });
    blocking.timeServer = [](const std::string& address) {
        // The failing answer carries "D" as well, so the test can show that the date of a failed
        // request is withheld.
        return address == "http://a/123.123" ? rt::FakeAnswer{true, "D", 1500}
                                             : rt::FakeAnswer{false, "D", 5000};
    };
    for (const char* address : {"http://a/123.123", "http://b/123.123"}) {
        std::unique_ptr<rt::TimeRequest> request = blocking.CreateTimeRequest();
        ASSERT_NE(request, nullptr);
        // Four different numbers, so that a mix-up between the time-outs would show in the record.
        request->SetTimeouts(1, 2, 3, 4);
        EXPECT_TRUE(request->SetOption(6, 0));
        request->Open("HEAD", address, false);
        EXPECT_EQ(request->GetResponseHeader("Date"), "");  // nothing before the answer
        request->Send();
        // Header names are matched without regard to case, and the failed request gives an empty
        // text rather than an error.
        EXPECT_EQ(request->GetResponseHeader("date"), std::string(address) == "http://a/123.123" ? "D" : "");
        EXPECT_EQ(request->GetResponseHeader("Server"), "");
    }
    // The failed request blocks for its full 5000 ms too.
    EXPECT_EQ(blocked, (std::vector<uint64_t>{1500, 5000}));
    ASSERT_EQ(blocking.requests.size(), 2u);
    // The second request failed and its object is already destroyed, yet its record remains
    // complete.
    const rt::RequestRecord& r = blocking.requests[1];
    EXPECT_EQ((std::vector<int>{r.resolve, r.connect, r.send, r.receive, r.option6}),
              (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(r.method, "HEAD");
    EXPECT_EQ(r.address, "http://b/123.123");
    EXPECT_FALSE(r.async);
    EXPECT_TRUE(r.sent);
}

}  // namespace
