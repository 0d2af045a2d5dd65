// SHA-256 against the published test vectors, whole and split in awkward places, and moved.
#include <random>

#include <gtest/gtest.h>

#include "engine/catalog/Sha256.h"

namespace kp::test {
namespace {

// Checks that Sha256 gives the known digests however the input is cut into Update calls, and that
// one object can be used again after finishing or being replaced. The first test takes its inputs
// and lower-case hex digests from Vectors(), and the second borrows the entry for "abc". The last
// needs no table, as it compares a hash made in two pieces with Sha256::Of over the same bytes.
struct Vector {
  std::string input;
  const char* digest;
};

// Built once, on the first call. The order matters, since another test reads the digest of "abc"
// as entry 1.
const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> vectors = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"The quick brown fox jumps over the lazy dog",
       "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return vectors;
}

TEST(Sha256, MatchesThePublishedDigests) {
  for (const Vector& v : Vectors()) {
    Sha256 whole;
    whole.Update(v.input);
    EXPECT_EQ(whole.FinishHex(), v.digest) << "input of " << v.input.size() << " bytes";
    // Byte by byte crosses every block boundary with a partly filled buffer.
    if (v.input.size() > 200) continue;
    Sha256 pieces;
    for (char c : v.input) pieces.Update(&c, 1);
    EXPECT_EQ(pieces.FinishHex(), v.digest);
  }
}

TEST(Sha256, StartsAfreshAfterFinishAndWhenReplaced) {
  Sha256 sha;
  sha.Update("garbage");
  // The digest is dropped on purpose; without the reset that Finish brings, "garbage" would still
  // count towards the next hash.
  sha.Finish();
  sha.Update("abc");
  EXPECT_EQ(sha.FinishHex(), Vectors()[1].digest);
  sha.Update("more garbage");
  sha = Sha256();
  sha.Update("abc");
  EXPECT_EQ(sha.FinishHex(), Vectors()[1].digest);
  EXPECT_EQ(Sha256::Of("abc"), Vectors()[1].digest);
}

TEST(Sha256, EveryLengthAndSplitAgreesWithTheWholeText) {
  std::mt19937 random(12345);
  std::string data(4096 + 77, '\0');
  for (char& c : data) c = static_cast<char>(random());
  // The lengths sit around the edges of the 64-byte block: 55 bytes still leave room for the
  // padding byte and the 8-byte length, while 56 need another block.
  for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 4096u + 77u}) {
    // Length 1000 splits into 333 and 667, so the second call begins with 13 bytes already
    // buffered. Lengths 0 and 1 make the first piece empty.
    size_t split = length / 3;
    Sha256 pieces;
    pieces.Update(data.data(), split);
    pieces.Update(data.data() + split, length - split);
    EXPECT_EQ(pieces.FinishHex(), Sha256::Of(std::string_view(data.data(), length))) << "length " << length;
  }
}

}  // namespace
}  // namespace kp::test
