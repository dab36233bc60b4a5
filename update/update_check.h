#pragma once
// The update check: two seconds after start the version page is read once, and a genuine page naming
// another version shows the update window.

#include "context/program.h"

// The version page; builds for tests point it elsewhere.
#ifndef ORVANE_VERSION_PAGE_URL
#define ORVANE_VERSION_PAGE_URL "http://www.orvane.com/ver/zdjs.txt"
#endif

namespace update {

inline constexpr char kVersionPageAddress[] = ORVANE_VERSION_PAGE_URL;
// What the publisher writes between the check markers of the genuine page: four GBK characters.
inline constexpr char kBuiltInCheckText[] = "奥文校时";
inline constexpr char kRunningVersion[] = "3.0";

// First tick of 时钟2: loads the update window (its created handler runs the check) and stops the timer.
void OnUpdateDelayTimer(ctx::Program& program);
// Created event of the update window, while it is still hidden: fetches and reads the version page,
// then shows the window or closes it, and fills its address and notice boxes either way.
void OnUpdateWindowCreated(ctx::Program& program);

}  // namespace update
