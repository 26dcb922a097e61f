#pragma once
// libcurl's process-wide state, shared by every libcurl client of the program (the e-mail
// sender, the HTTP tunnel): set up once before the first transfer, released at exit.
//
// Threads: safe to call from any thread (a function-local static). Secrets: none.

#include <QString>

// Sets up libcurl's global state on the first call; answers an empty text, or libcurl's reason
// when it could not be set up (every later call answers the same).
QString EnsureCurlInitialized();
