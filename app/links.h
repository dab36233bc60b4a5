#pragma once
// The web-link items of the pop-up menu.

#include "context/program.h"

namespace app {

// The maker's message page (the guest book of the maker's web log).
inline constexpr char messagePageAddress[] = "http://blog.orvane.com/guestbook.html";
// The instant-messaging web link that opens a conversation with the maker's account.
inline constexpr char contactLinkAddress[] = "http://wpa.qq.com/msgrd?v=3&uin=10086&site=qq&menu=yes";
// The download site's page that lists the maker's other programs.
inline constexpr char moreSoftwareAddress[] = "http://www.orvane.com/soft/list.html";

void OnLeaveMessageMenu(ctx::Program& program);
void OnContactMenu(ctx::Program& program);
void OnMoreSoftwareMenu(ctx::Program& program);

}  // namespace app
