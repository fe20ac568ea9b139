#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input; a violation ends the run as a finding, with the
// input saved by the fuzzer.
#define FUZZ_REQUIRE(condition)                                                                    \
    ((condition) ? void() : fuzzPropertyFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void fuzzPropertyFailed(const char *condition, const char *file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}
