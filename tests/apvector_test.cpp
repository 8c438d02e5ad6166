#include "apvector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

// Two vectors must never share one array.
static_assert(!std::is_copy_constructible<apvector<char>>::value, "apvector is not copied");
static_assert(!std::is_copy_assignable<apvector<char>>::value, "apvector is not assigned");

namespace
{

TEST(ApvectorTest, EveryValidIndexReadsBackWhatWasWritten)
{
    apvector<char> v(16);
    for (int k = 0; k < 16; k++) {
        v[k] = static_cast<char>('a' + k);
    }
    for (int k = 0; k < 16; k++) {
        EXPECT_EQ(v[k], 'a' + k) << "index " << k;
    }
    v[15] = 'Z';  // the last valid index is mySize - 1
    EXPECT_EQ(v[15], 'Z');
    EXPECT_EQ(v[14], 'o');
}

TEST(ApvectorTest, HoldsOtherElementTypes)
{
    apvector<long long> v(3);
    v[2] = LLONG_MIN;
    v[0] = 7;
    EXPECT_EQ(v[2], LLONG_MIN);
    EXPECT_EQ(v[0], 7);
}

TEST(ApvectorTest, EmptyVectorConstructsAndReleases)
{
    const apvector<char> v(0);  // the sanitizer build checks the release
    SUCCEED();
}

struct FaultCase {
    int size;
    int index;
    const char* line;  // the exact fault line, without its line end
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c)
{
    return os << "index " << c.index << " of " << c.size;
}

class ApvectorFault : public testing::TestWithParam<FaultCase>
{};

TEST_P(ApvectorFault, PrintsOneLineAndExitsWithOne)
{
    const FaultCase c = GetParam();
    apvector<char> v(c.size);
    EXPECT_EXIT(v[c.index] = 'x', testing::ExitedWithCode(1), std::string("^") + c.line + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    ApvectorFault,
    testing::Values(FaultCase{16, 16, "Illegal vector index: 16 max index = 15"},
                    FaultCase{16, -1, "Illegal vector index: -1 max index = 15"},
                    FaultCase{16, INT_MIN, "Illegal vector index: -2147483648 max index = 15"},
                    FaultCase{1, INT_MAX, "Illegal vector index: 2147483647 max index = 0"},
                    FaultCase{0, 0, "Illegal vector index: 0 max index = -1"},
                    FaultCase{0, -1, "Illegal vector index: -1 max index = -1"}));

TEST(ApvectorDeath, NegativeSizeIsFatalLikeABadIndex)
{
    EXPECT_EXIT(
        const apvector<char> v(-1), testing::ExitedWithCode(1), "^Illegal vector size: -1\n$");
}

}  // namespace
