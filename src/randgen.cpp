#include "randgen.h"

#include <ctime>

namespace
{
thread_local std::uint32_t rawState = 1;

// One draw scaled to span: (d * span) / 32768, truncated toward zero. The
// 64-bit product is exact for any span up to 2^32, so callers can pass a
// span that does not fit in an int.
std::int64_t Scale(std::int64_t span)
{
    return static_cast<std::int64_t>(RawDraw()) * span / 32768;
}
}  // namespace

void RawSeed(std::uint32_t seed)
{
    rawState = seed;
}

int RawDraw()
{
    // Unsigned arithmetic wraps modulo 2^32, which is the recurrence.
    rawState = rawState * 1103515245U + 12345U;
    return static_cast<int>((rawState >> 16) & 0x7FFFU);
}

int RandGen::ourInitialized = 0;

RandGen::RandGen()
{
    if (ourInitialized == 0) {
        ourInitialized = 1;
        // Only the low 32 bits of the clock reading are kept.
        RawSeed(static_cast<std::uint32_t>(std::time(nullptr)));
    }
}

double RandGen::RandReal()
{
    return RawDraw() / 32768.0;
}

int RandGen::RandInt(int max)
{
    return static_cast<int>(Scale(max));
}

int RandGen::RandInt(int min, int max)
{
    // max - min + 1 can overflow an int (RandInt(INT_MIN, INT_MAX)), so the
    // span is taken in 64 bits. The result stays within min..max when
    // min <= max, and within int otherwise.
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    return static_cast<int>(min + Scale(span));
}
