// The SHA-256 that names a part's scenarios: the published test vectors, as
// sha256sum prints them, across the block boundaries of the padding.
#include "support/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace torv {
namespace {

struct Vector {
  const char* Name;
  // A std::string and not a char pointer, since the bytes may include zeros, at which a C string
  // would end.
  std::string Bytes;
  const char* Hex;
};

class Sha256 : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256, GivesThePublishedDigestInLowercaseHex) { EXPECT_EQ(Sha256Hex(GetParam().Bytes), GetParam().Hex); }

// "TwoBlocks" is 56 bytes: with the 0x80 byte and the 8-byte length that makes 65, one too many
// for a 64-byte block. A million bytes fill exactly 15625 blocks, so the padding gets a block of
// its own. The zero bytes are built by count, as a literal would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256,
    ::testing::Values(Vector{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      Vector{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      Vector{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                      Vector{"MillionA", std::string(1000000, 'a'),
                             "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
                      Vector{"ZeroBytes", std::string(3, '\0'),
                             "709e80c88487a2411e1ee4dfb9f22a861492d20c4765150c0c794abd70f8147c"}),
    [](const ::testing::TestParamInfo<Vector>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
