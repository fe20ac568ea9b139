/*
 * Blocks SIGPIPE on the calling thread while the object lives, saving the old mask. On destruction
 * it drains any pending SIGPIPE, then restores that mask; build and destroy it on the same thread.
 */
#include "core/files/SigpipeBlock.h"

#include <pthread.h>

#include <ctime>

namespace {

sigset_t sigpipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

} // namespace

SigpipeBlock::SigpipeBlock() {
    const sigset_t pipe = sigpipeOnly();
    if (pthread_sigmask(SIG_BLOCK, &pipe, &m_previousMask) == 0)
        m_blockedHere = !sigismember(&m_previousMask, SIGPIPE);
}

SigpipeBlock::~SigpipeBlock() {
    if (!m_blockedHere)
        return;
    const sigset_t pipe = sigpipeOnly();
    const timespec noWait{};
    // A zero timeout makes each wait return at once when nothing is pending.
    while (sigtimedwait(&pipe, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}
