#include "runtime/system.h"

#include "runtime/web_address.h"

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

// Every character is one a web address may hold: the ASCII ones above, '%' followed by two hex digits,
// and the characters of code page 936 beyond ASCII. A lead byte (0x81-0xFE) takes the next byte with
// it, as the conversion to UTF-16 does, so that byte must be a trail byte: a quotation mark or a blank
// after a lead byte is refused like any other. 0x80 and 0xFF stand alone.
bool AllAddressCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsLeadByte(c)) {
            if (i + 1 >= text.size() || !IsTrailByte(text[i + 1])) return false;
            ++i;
        } else if (Byte(c) >= 0x80) {
            continue;
        } else if (c == '%') {
            if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!IsAddressCharacter(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    // The system sees the text up to its first zero byte.
    address = address.substr(0, address.find('\0'));
    const size_t colon = address.find(':');
    return colon != std::string_view::npos && AllAddressCharacters(address.substr(colon + 1)) &&
           SplitWebAddress(address).has_value();
}

}  // namespace rt
