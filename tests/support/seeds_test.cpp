// The one reading of a seed that --seed, the analyses' base seed and the
// window's seed boxes share: decimal digits only, within 32 bits.
#include "support/seeds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torv {
namespace {

struct SeedCase {
  const char* Name;
  const char* Text;
  std::optional<uint32_t> Seed;
};

class SeedText : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedText, IsReadAsDecimalDigitsWithin32Bits) { EXPECT_EQ(ParseSeed(GetParam().Text), GetParam().Seed); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SeedText,
    ::testing::Values(SeedCase{"Zero", "0", 0u}, SeedCase{"Largest", "4294967295", 4294967295u},
                      SeedCase{"LeadingZeroIsDecimal", "010", 10u}, SeedCase{"PastLargest", "4294967296", std::nullopt},
                      SeedCase{"Empty", "", std::nullopt}, SeedCase{"Plus", "+5", std::nullopt},
                      SeedCase{"Minus", "-1", std::nullopt}, SeedCase{"LeadingBlank", " 5", std::nullopt},
                      SeedCase{"TrailingBlank", "5 ", std::nullopt}, SeedCase{"Exponent", "1e3", std::nullopt},
                      SeedCase{"Hex", "0x10", std::nullopt}),
    [](const ::testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
