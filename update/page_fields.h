#pragma once
// The five fields of the version page, each the text between its pair of markers.

#include <string_view>

#include "runtime/text.h"
#include "update/version_page.h"

namespace update {

enum class PageField { Check, NewestVersion, DownloadList, Notice, DirectDownload };

struct MarkerPair {
    std::string_view start;
    std::string_view end;
};

// Indexed by PageField.
inline constexpr MarkerPair kPageMarkers[] = {
    {"##校验A##", "##校验Z##"},          // the publisher's check text
    {"##最新版A##", "##最新版Z##"},      // the newest version
    {"##下载地址A##", "##下载地址Z##"},  // download addresses, separated by "*"
    {"##公告A##", "##公告Z##"},          // notice lines, separated by "*"
    {"##直接下载A##", "##直接下载Z##"},  // the direct download address
};

inline rt::Text PageFieldText(std::string_view page, PageField field) {
    const MarkerPair& markers = kPageMarkers[static_cast<int>(field)];
    return TextBetweenMarkers(page, markers.start, markers.end);
}

}  // namespace update
