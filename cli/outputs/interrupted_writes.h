// The temporary files in the making, removed when the process gets SIGINT, SIGTERM, SIGHUP or
// SIGQUIT, after which it ends as the signal would have ended it. A file created while the
// handler runs would escape it: so files are created only inside a CreationWindow, which the
// handler waits out and which no thread enters once a signal has arrived.
#pragma once

#include <signal.h>

namespace cli {

// While one exists, this thread may create temporary files and guard their names. The fatal
// signals wait while it is open, so that the handler never runs on a thread it waits for.
// Entered once a signal has arrived, it never returns: the process is ending.
class CreationWindow {
public:
    CreationWindow();
    ~CreationWindow();
    CreationWindow(const CreationWindow&) = delete;
    CreationWindow& operator=(const CreationWindow&) = delete;

    // Has a fatal signal remove the file at `path` until released; returns the guard's number,
    // or -1 when the path is too long or every guard is taken (the file is written all the
    // same, unguarded).
    int guard(const char* path);

private:
    sigset_t previousMask_;
};

void releaseGuard(int guard);

// Installs the handler, once, at the start of a command that writes files. A signal that was
// ignored when the process started (as under nohup) stays ignored.
void removeTemporaryFilesOnInterrupt();

}  // namespace cli
