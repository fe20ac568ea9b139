#pragma once

#include "cli/Job.h"

// "plotfinch geocode": the rows of an address list asked by the window's engine, with the same
// preferences, answer store, requests and retries, then the list saved with what the run wrote.
// A run that was cancelled (Ctrl+C) or failed saves the rows done so far all the same.
class GeocodeCommand {
public:
    explicit GeocodeCommand(const Job &job) : m_job(job) {}

    // Blocks in an event loop until the run has ended and the list is saved; the exit status.
    int run();

private:
    const Job &m_job;
};
