#pragma once
// Web addresses taken apart the one way that every user of them shares: the HTTP clients and the check
// before an address is handed to the shell. Texts are code page 936 bytes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text.h"

namespace rt {

struct WebAddress {
    bool secure = false;  // https
    Text host;            // as written; an IP literal keeps its brackets
    uint16_t port = 0;    // as written, else 80 for http and 443 for https
    Text target;          // path and query as written, "/" when both are empty; the fragment is left out
};

// An absolute http:// or https:// address (scheme in any letter case) with a host and, after a colon,
// a port of digits from 1 to 65535 or none; nothing for any other text. A user name before "@" is
// passed over. The text ends at its first zero byte, as the system sees it; a lead byte of code page
// 936 takes the next byte with it, so a second byte that reads as '@', '[' or ']' is not taken for one.
// The characters themselves are not checked here.
std::optional<WebAddress> SplitWebAddress(std::string_view address);

}  // namespace rt
