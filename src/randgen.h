#ifndef RANDGEN_H
#define RANDGEN_H

#include <cstdint>

// The raw generator beneath RandGen: a 15-bit linear congruential generator
// with one state word per thread. Plain functions, so tests can seed it.
void RawSeed(std::uint32_t seed);
int RawDraw();  // 0 to 32767

// Random integers in a range and reals in [0, 1). Every call of RandReal or
// RandInt makes exactly one draw of the raw generator.
class RandGen
{
  public:
    RandGen();  // seeds the raw generator from the clock, once per process

    double RandReal();              // 0 to 32767/32768
    int RandInt(int max);           // 0 to max - 1 when max >= 1
    int RandInt(int min, int max);  // min to max when min <= max

  private:
    static int ourInitialized;
};

#endif
