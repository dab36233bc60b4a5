// Web addresses taken apart for the HTTP clients and the shell check.

#include "runtime/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rt::SplitWebAddress;

struct SplitCase {
    // A std::string, not a C string, so that a case can carry a zero byte inside the address.
    std::string address;
    bool secure;
    // Letter case is kept, and so are the brackets of an IPv6 address.
    std::string host;
    int port;
    std::string target;
};

TEST(WebAddress, SplitsSchemeHostPortAndTarget) {
    // A missing or empty port falls back to the scheme's, 80 or 443. The target always starts with
    // a slash, even before a bare query, and ends ahead of the first '#'. User names go up to the
    // last '@', so a@b@h leaves h. The last address is built with its full length of 16 to keep
    // the zero byte, at which the target must stop.
    const SplitCase cases[] = {
        {"http://www.baidu.com/123.123", false, "www.baidu.com", 80, "/123.123"},
        {"HTTPS://Host", true, "Host", 443, "/"},
        {"http://127.0.0.1:18080/version.txt", false, "127.0.0.1", 18080, "/version.txt"},
        {"https://h:65535", true, "h", 65535, "/"},
        {"http://h:/p", false, "h", 80, "/p"},
        {"http://h?x=1&y=2#part", false, "h", 80, "/?x=1&y=2"},
        {"http://h/a/b?q#f#g", false, "h", 80, "/a/b?q"},
        {"http://user:secret@h:8080/p", false, "h", 8080, "/p"},
        {"http://a@b@h/", false, "h", 80, "/"},
        {"http://[::1]:8080/x", false, "[::1]", 8080, "/x"},
        {"http://[2001:db8::7]", false, "[2001:db8::7]", 80, "/"},
        // 丂 is 0x81 0x40: its second byte reads as '@' and must not end a user name.
        {"http://\x81\x40:81/\xb0\xe6", false, "\x81\x40", 81, "/\xb0\xe6"},
        {std::string("http://h/p\0/evil", 16), false, "h", 80, "/p"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.address);
        const auto parts = SplitWebAddress(c.address);
        // Fatal, because the lines below dereference the result.
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->secure, c.secure);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->target, c.target);
    }
}

TEST(WebAddress, RefusesWhatIsNoAbsoluteWebAddressWithAHost) {
    // Ports run from 1 to 65535, so 0 and 65536 mark both edges, and 8x shows that digits must
    // fill the whole port. With user@ nothing is left as a host once the name is removed.
    const char* const refused[] = {
        "",
        "www.baidu.com",
        "ftp://h/",
        "http:/h",
        "http:h",
        "http://",
        "http:///p",
        "http://?q",
        "http://:80/",
        "http://h:0/",
        "http://h:65536/",
        "http://h:8x/",
        "http://h:123456/",
        "http://[]/",
        "http://[::1/",
        "http://[g::1]/",
        "http://[::1]x/",
        "http://a[b]/",
        "http://user@/",
        "file:///C:/x",
        "javascript://h",
    };
    for (const char* address : refused) {
        EXPECT_FALSE(SplitWebAddress(address).has_value()) << address;
    }
}

}  // namespace
