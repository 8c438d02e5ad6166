#include "randgen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <thread>

namespace
{

// The seed whose next draw is d: the state after the step must be d << 16, so
// the seed is (d << 16 - 12345) times the inverse of 1103515245 modulo 2^32.
// The inverse comes from Newton's iteration, which doubles the correct low
// bits each round (an odd multiplier is its own inverse modulo 8).
std::uint32_t SeedFor(int d)
{
    const std::uint32_t a = 1103515245U;
    std::uint32_t inv = a;
    for (int i = 0; i < 5; i++) {
        inv *= 2U - a * inv;
    }
    return ((static_cast<std::uint32_t>(d) << 16U) - 12345U) * inv;
}

TEST(RawGenerator, SeedOneGivesTheKnownSequence)
{
    RawSeed(1);
    for (const int expected : {16838, 5758, 10113, 17515, 31051}) {
        EXPECT_EQ(RawDraw(), expected);
    }
}

TEST(RawGenerator, SeedZeroFirstDrawsZero)
{
    RawSeed(0);
    EXPECT_EQ(RawDraw(), 0);
}

TEST(RawGenerator, SeedForHitsTheExtremeDraws)
{
    // Checks the test helper and the generator's 15-bit mask together.
    for (const int d : {0, 1, 16838, 32767}) {
        RawSeed(SeedFor(d));
        EXPECT_EQ(RawDraw(), d) << "wanted draw " << d;
    }
}

TEST(RawGenerator, EachThreadStartsUnseeded)
{
    RawSeed(12345);
    int first = -1;
    std::thread([&first] { first = RawDraw(); }).join();
    EXPECT_EQ(first, 16838);  // a fresh state word is 1, as if seeded with 1
}

TEST(RandGenTest, SecondObjectDoesNotReseed)
{
    RandGen first;  // seeds from the clock if nothing did before
    RawSeed(1);
    RandGen second;
    EXPECT_EQ(second.RandInt(6, 16), 11);
    EXPECT_EQ(first.RandInt(32768), 5758);  // both objects share the sequence
}

TEST(RandGenTest, RandRealCoversZeroToJustBelowOne)
{
    RandGen rnd;
    RawSeed(SeedFor(0));
    EXPECT_EQ(rnd.RandReal(), 0.0);
    RawSeed(SeedFor(32767));
    EXPECT_EQ(rnd.RandReal(), 32767.0 / 32768.0);
    RawSeed(1);
    EXPECT_EQ(rnd.RandReal(), 16838.0 / 32768.0);
}

// RandInt(max) is (draw * max) / 32768 truncated toward zero.
struct MaxCase {
    int draw;
    int max;
    int expected;
};

std::ostream& operator<<(std::ostream& os, const MaxCase& c)
{
    return os << "draw " << c.draw << " max " << c.max;
}

class RandIntMax : public testing::TestWithParam<MaxCase>
{};

TEST_P(RandIntMax, ScalesOneDraw)
{
    const MaxCase c = GetParam();
    RandGen rnd;
    RawSeed(SeedFor(c.draw));
    EXPECT_EQ(rnd.RandInt(c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    RandIntMax,
    testing::Values(MaxCase{16838, 11, 5},  // 185218 / 32768 = 5.65
                    MaxCase{0, 11, 0},
                    MaxCase{32767, 11, 10},
                    MaxCase{10922, 3, 0},  // result 1 starts at ceil(32768 / 3) = 10923
                    MaxCase{10923, 3, 1},
                    MaxCase{21845, 3, 1},  // result 2 starts at ceil(65536 / 3) = 21846
                    MaxCase{21846, 3, 2},
                    MaxCase{32767, 1, 0},
                    MaxCase{32767, 0, 0},     // max 0 always gives 0
                    MaxCase{0, -10, 0},       // a negative max gives max + 1 to 0
                    MaxCase{16838, -10, -5},  // -168380 / 32768 = -5.14
                    MaxCase{32767, -10, -9},
                    MaxCase{32767, INT_MAX, 2147418111}));  // 32767 * 2^16 - 0.99997

struct RangeCase {
    int draw;
    int min;
    int max;
    int expected;
};

std::ostream& operator<<(std::ostream& os, const RangeCase& c)
{
    return os << "draw " << c.draw << " range " << c.min << ".." << c.max;
}

class RandIntRange : public testing::TestWithParam<RangeCase>
{};

TEST_P(RandIntRange, AddsTheScaledDrawToMin)
{
    const RangeCase c = GetParam();
    RandGen rnd;
    RawSeed(SeedFor(c.draw));
    EXPECT_EQ(rnd.RandInt(c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    RandIntRange,
    testing::Values(RangeCase{16838, 6, 16, 11},  // 6 + 5
                    RangeCase{0, 6, 16, 6},
                    RangeCase{32767, 6, 16, 16},
                    RangeCase{32767, 5, 5, 5},
                    RangeCase{0, 0, 1, 0},
                    RangeCase{32767, 0, 1, 1},
                    RangeCase{16838, 5, 3, 5},  // min > max: 5 + RandInt(-1)
                    // Spans past INT_MAX: 2^32 and 2^31 elements.
                    RangeCase{0, INT_MIN, INT_MAX, INT_MIN},
                    RangeCase{32767, INT_MIN, INT_MAX, 2147352576},  // INT_MIN + 32767 * 2^17
                    RangeCase{32767, 0, INT_MAX, 2147418112}));      // 32767 * 2^16

TEST(RandGenTest, EveryCallMakesExactlyOneDraw)
{
    RandGen rnd;
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"RandReal()", [&rnd] { rnd.RandReal(); }},
        {"RandInt(11)", [&rnd] { rnd.RandInt(11); }},
        {"RandInt(0)", [&rnd] { rnd.RandInt(0); }},
        {"RandInt(6, 16)", [&rnd] { rnd.RandInt(6, 16); }},
        {"RandInt(5, 5)", [&rnd] { rnd.RandInt(5, 5); }},
        {"RandInt(INT_MIN, INT_MAX)", [&rnd] { rnd.RandInt(INT_MIN, INT_MAX); }},
    };
    for (const auto& c : calls) {
        RawSeed(1);
        c.call();
        EXPECT_EQ(RawDraw(), 5758) << c.name;  // the second draw after seed 1
    }
}

}  // namespace
