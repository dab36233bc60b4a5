#include "runtime/system.h"

#include <algorithm>
#include <optional>
#include <string>

namespace rt {

RegistryPath SplitRegistryPath(std::string_view path) {
    // A byte of 0x80 or above starts a double-byte character whose second byte may be a backslash.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c >= 0x80) {
            ++i;
        } else if (c == '\\') {
            last = i;
        }
    }
    if (last == std::string_view::npos) return {Text(), Text(path)};
    return {Text(path.substr(0, last)), Text(path.substr(last + 1))};
}

namespace {

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f'); }
bool IsLeadByte(char c) { return Byte(c) >= 0x81 && Byte(c) <= 0xFE; }
bool IsTrailByte(char c) { return Byte(c) >= 0x40 && Byte(c) != 0x7F && Byte(c) != 0xFF; }

// ASCII characters that a web address may hold as they are: RFC 3986's unreserved and reserved ones.
// '%' is taken apart, as the start of an escape. Blanks, quotation marks, control characters, the
// backslash, "<>{}|^`" and DEL are not among them.
bool IsAddressCharacter(char c) {
    if ((LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z') || IsDigit(c)) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// The text with every character checked, or nothing when one is not a web address's: the ASCII ones
// above, '%' followed by two hex digits, and the characters of code page 936 beyond ASCII. A lead byte
// (0x81-0xFE) takes the next byte with it, as the conversion to UTF-16 does, so that byte must be a
// trail byte: a quotation mark or a blank after a lead byte is refused like any other. 0x80 and 0xFF
// stand alone. In the copy returned, the bytes of each non-ASCII character are 'x', so that a trail
// byte that looks like '@' or '[' is not taken for one when the authority is split.
std::optional<std::string> CheckedCharacters(std::string_view text) {
    std::string masked(text);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsLeadByte(c)) {
            if (i + 1 >= text.size() || !IsTrailByte(text[i + 1])) return std::nullopt;
            masked[i] = masked[i + 1] = 'x';
            ++i;
        } else if (Byte(c) >= 0x80) {
            masked[i] = 'x';
        } else if (c == '%') {
            if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) {
                return std::nullopt;
            }
            i += 2;
        } else if (!IsAddressCharacter(c)) {
            return std::nullopt;
        }
    }
    return masked;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

// The authority ("user@host:port") has a host: a bracketed IP literal, or a name that is not empty and
// holds no bracket; the port, when there is a colon, has digits only.
bool HasHost(std::string_view authority) {
    size_t at = authority.rfind('@');
    std::string_view hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (!hostAndPort.empty() && hostAndPort.front() == '[') {
        size_t close = hostAndPort.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        std::string_view literal = hostAndPort.substr(1, close - 1);
        bool literalOk = std::all_of(literal.begin(), literal.end(),
                                     [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; });
        std::string_view rest = hostAndPort.substr(close + 1);
        return literalOk && (rest.empty() || (rest.front() == ':' && AllDigits(rest.substr(1))));
    }
    size_t colon = hostAndPort.find(':');
    std::string_view host = hostAndPort.substr(0, colon);
    return !host.empty() && host.find_first_of("[]") == std::string_view::npos &&
           (colon == std::string_view::npos || AllDigits(hostAndPort.substr(colon + 1)));
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    // The system sees the text up to its first zero byte.
    address = address.substr(0, address.find('\0'));
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), LowerAscii);
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;
    std::optional<std::string> checked = CheckedCharacters(rest.substr(2));
    if (!checked) return false;
    std::string_view masked = *checked;
    return HasHost(masked.substr(0, masked.find_first_of("/?#")));
}

}  // namespace rt
