#include "runtime/system.h"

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

bool IsWebAddress(std::string_view address) {
    // The system sees the text up to its first zero byte.
    address = address.substr(0, address.find('\0'));
    auto startsWithIgnoringCase = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    size_t hostStart;
    if (startsWithIgnoringCase("http://")) {
        hostStart = 7;
    } else if (startsWithIgnoringCase("https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= address.size()) return false;
    char first = address[hostStart];
    return first != '/' && first != '\\' && first != '?' && first != '#' && first != ':' &&
           static_cast<unsigned char>(first) > ' ';
}

}  // namespace rt
