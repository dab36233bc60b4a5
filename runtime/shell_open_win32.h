#pragma once
// Opening a document through the desktop shell, the user's own Explorer, so that what it starts runs
// with the user's rights even when this program runs elevated.

namespace rt {

// Hands `address` to the desktop shell's ShellExecute (verb "open", no arguments, no folder, normal
// window), reached through the shell window list: the desktop's browser, its active view, the view's
// background object and that object's Shell application object. The browser or program that opens it
// is then started by the shell, not by this process. False when no desktop shell is running (no window
// list, or no desktop window in it), or when a step on the way or the call itself fails. COM must be
// initialised on the calling thread, apartment-threaded (EnsureComOnUiThread).
bool OpenThroughDesktopShell(const wchar_t* address);

}  // namespace rt
