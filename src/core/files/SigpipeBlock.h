#pragma once

#include <signal.h>

// While it lives, a write into a pipe whose reader has gone fails with EPIPE on this thread
// instead of ending the whole process with SIGPIPE. A SIGPIPE raised meanwhile is taken back
// before the old signal mask returns, so it is never delivered late.
class SigpipeBlock {
public:
    SigpipeBlock();
    ~SigpipeBlock();
    SigpipeBlock(const SigpipeBlock &) = delete;
    SigpipeBlock &operator=(const SigpipeBlock &) = delete;

private:
    sigset_t m_previousMask;
    bool m_blockedHere = false; // false when the thread had it blocked already
};
