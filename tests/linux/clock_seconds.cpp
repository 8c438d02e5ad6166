// Prints the clock in whole seconds as the program reads it: through time(),
// which reads the kernel's coarse clock. `date +%s` reads the precise clock,
// which time() lags until the kernel's next timer tick (docs/security.md), so
// a window taken from it can start a second after the one the program saw.

#include <cstdio>
#include <ctime>

int main()
{
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        std::perror("clock_seconds: time");
        return 1;
    }
    if (std::printf("%lld\n", static_cast<long long>(now)) < 0 || std::fflush(stdout) != 0) {
        std::perror("clock_seconds: standard output");
        return 1;
    }
    return 0;
}
