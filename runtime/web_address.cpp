#include "runtime/web_address.h"

#include <algorithm>
#include <string>

namespace rt {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f'); }
bool IsLeadByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// The position of the first of `stops` at or after `from` that is a character of its own (not the
// second byte of a double-byte character), or the end of the text.
size_t FindCharacter(std::string_view text, std::string_view stops, size_t from = 0) {
    for (size_t i = from; i < text.size(); ++i) {
        if (IsLeadByte(text[i])) {
            ++i;
        } else if (stops.find(text[i]) != std::string_view::npos) {
            return i;
        }
    }
    return text.size();
}

size_t FindLastCharacter(std::string_view text, char stop) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); i += IsLeadByte(text[i]) ? 2 : 1) {
        if (text[i] == stop) last = i;
    }
    return last;
}

// A port of 1 to 65535 digits' worth; an empty text keeps the default.
bool ReadPort(std::string_view digits, uint16_t& port) {
    if (digits.empty()) return true;
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
    const int value = std::stoi(std::string(digits));
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// "host", "host:port", "[literal]" or "[literal]:port".
bool ReadHostAndPort(std::string_view text, WebAddress& out) {
    size_t hostEnd;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        const std::string_view literal = text.substr(1, close - 1);
        if (!std::all_of(literal.begin(), literal.end(),
                         [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; }))
            return false;
        hostEnd = close + 1;
        if (hostEnd < text.size() && text[hostEnd] != ':') return false;
    } else {
        hostEnd = FindCharacter(text, ":");
        const std::string_view name = text.substr(0, hostEnd);
        if (name.empty() || FindCharacter(name, "[]") != name.size()) return false;
    }
    out.host = Text(text.substr(0, hostEnd));
    return hostEnd == text.size() || ReadPort(text.substr(hostEnd + 1), out.port);
}

}  // namespace

std::optional<WebAddress> SplitWebAddress(std::string_view address) {
    address = address.substr(0, address.find('\0'));
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), LowerAscii);
    WebAddress out;
    if (scheme == "https") {
        out.secure = true;
        out.port = 443;
    } else if (scheme == "http") {
        out.port = 80;
    } else {
        return std::nullopt;
    }
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return std::nullopt;
    rest.remove_prefix(2);
    const size_t authorityEnd = FindCharacter(rest, "/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    const size_t at = FindLastCharacter(authority, '@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!ReadHostAndPort(authority, out)) return std::nullopt;
    std::string_view target = rest.substr(authorityEnd);
    target = target.substr(0, FindCharacter(target, "#"));
    out.target = target.empty() || target.front() != '/' ? ConcatText({"/", target}) : Text(target);
    return out;
}

}  // namespace rt
