// Preloaded into Debian's 32-bit wine, whose clock libfaketime cannot set:
// wine reads it through glibc's 64-bit-time entry point __clock_gettime64,
// which libfaketime does not replace. With FAKETIME set to a count of
// seconds since the epoch, the real-time clocks stand still at that second;
// every other clock, and every process without FAKETIME, reads the real one.
// Built for i386 with _TIME_BITS=64, under which glibc's headers name
// clock_gettime __clock_gettime64.

#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);

// glibc's declaration names the parameters with reserved identifiers.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int clock_gettime(clockid_t clock, struct timespec* ts)
{
    const char* fake = getenv("FAKETIME");
    if (fake != NULL && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        char* end = NULL;
        errno = 0;
        const long long second = strtoll(fake, &end, 10);
        if (errno == 0 && end != fake && *end == '\0') {
            ts->tv_sec = (time_t)second;
            ts->tv_nsec = 0;
            return 0;
        }
    }
    static ClockGettime real;
    if (real == NULL) {
        // POSIX's way to take a function from dlsym in ISO C.
        *(void**)&real = dlsym(RTLD_NEXT, "__clock_gettime64");
        if (real == NULL) {
            errno = ENOSYS;
            return -1;
        }
    }
    return real(clock, ts);
}
