// The signals that end a desktop program from outside (a logout or shutdown, kill, Ctrl+C, a
// closed terminal) are caught and turned into a readable pipe, so the program can save and end
// in its own way from its event loop instead of dying with its work unsaved.
#pragma once

namespace platform {

// Catches SIGTERM, SIGINT and SIGHUP for this process. Returns a descriptor that becomes
// readable when one of them arrives (read it with DrainTerminationSignals), or -1 when the
// pipe could not be made (the signals then keep their default action).
int CatchTerminationSignals();

// Reads what the signals wrote, so the descriptor is quiet again until the next one.
void DrainTerminationSignals(int fd);

// For a process without an event loop (a helper run): the first of SIGTERM, SIGHUP and SIGINT
// asks the run under way to give up (RequestRunCancel); a second one ends the process at once.
void CancelRunOnTerminationSignals();

// Under a file-size limit (ulimit -f) a write past it fails with EFBIG instead of SIGXFSZ
// ending the process. Programs it starts get the default back.
void IgnoreFileSizeLimitSignal();

}  // namespace platform
