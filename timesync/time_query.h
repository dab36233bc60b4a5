#pragma once
// One HTTP time query: a HEAD request to a web server, whose Date header gives the server's time.

#include "context/program.h"
#include "runtime/text.h"

namespace timesync {

// Sends HEAD for the server text followed by "/123.123" (redirects not followed) and reads the answer's
// Date header. True: serverTime holds the server's time as local time and serverTimeUtc the same instant
// as UTC, both plus the whole seconds the exchange took. False (no request object, no answer, no usable Date
// header): nothing changed.
bool QueryServerTime(ctx::Program& program, const rt::Text& server);

}  // namespace timesync
