/*
 * Computes the SHA-256 digest of a byte string and returns it as 32 raw bytes, not as hexadecimal
 * text. digestOf runs the whole 64-byte blocks through digestBlock, then pads the remainder and
 * runs that too; the eight-word state carries the result from block to block, so the blocks must
 * go in order.
 */
#include "digest.h"

#include <array>
#include <cstdint>

namespace storedRoad {

namespace {

constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must lie between 1 and 31, since a shift by 32 is undefined. Rotating 1 by 7 gives
// 0x02000000.
std::uint32_t rotatedRight(std::uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

void digestBlock(std::array<std::uint32_t, 8> &state, const unsigned char *block)
{
    std::array<std::uint32_t, 64> words{};
    // Words are read with the first byte highest on every machine: 01 02 03 04 becomes 0x01020304.
    // Each byte is widened before its shift, so the top one cannot overflow a signed int.
    for (int i = 0; i < 16; ++i)
        words[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
                   std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotatedRight(words[i - 15], 7) ^ rotatedRight(words[i - 15], 18) ^ (words[i - 15] >> 3);
        const std::uint32_t s1 =
            rotatedRight(words[i - 2], 17) ^ rotatedRight(words[i - 2], 19) ^ (words[i - 2] >> 10);
        // The formula looks back up to 16 words, hence the start at 16. Sums here and in the
        // rounds wrap modulo 2^32, as the algorithm requires.
        words[i] = words[i - 16] + s0 + words[i - 7] + s1;
    }
    // The rounds work on a copy because the old state is added to their result at the end.
    std::array<std::uint32_t, 8> v = state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotatedRight(v[4], 6) ^ rotatedRight(v[4], 11) ^ rotatedRight(v[4], 25);
        // Takes the bit of v[5] where v[4] has a one, and that of v[6] where it has a zero.
        const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + choice + roundConstants[i] + words[i];
        const std::uint32_t s0 = rotatedRight(v[0], 2) ^ rotatedRight(v[0], 13) ^ rotatedRight(v[0], 22);
        const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        const std::uint32_t t2 = s0 + majority;
        // The right side is evaluated in full before the assignment, so each slot receives an old
        // value of its neighbour.
        v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i)
        state[i] += v[i];
}

} // namespace

std::string digestOf(const std::string &bytes)
{
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Read as unsigned, because a signed byte such as 0x80 would spread its sign over the upper
    // bits of the word.
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    // For 150 bytes this is 128, which leaves 22 for the tail. An empty input has only a tail.
    const std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64)
        digestBlock(state, data + at);
    // The rest, the end mark and the length in bits fill one or two last blocks.
    unsigned char tail[128] = {0};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = data[whole + i];
    tail[rest] = 0x80;
    // The mark and the length need nine bytes: a rest of 55 just fills one block, a rest of 56
    // needs a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    // The length goes into the last eight bytes, lowest byte last; for a 3-byte input the final
    // byte is 24.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailSize; at += 64)
        digestBlock(state, tail + at);
    std::string digest(32, '\0');
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<char>(state[i] >> (24 - 8 * b));
    return digest;
}

} // namespace storedRoad
