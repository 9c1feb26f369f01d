/*
 * Checks the multi-byte readers on streams held in memory, where the first byte is the most
 * significant. A byte missing at the end of the stream counts as -1 in a value, while read_bytes
 * stores it as 255.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/byte_input.h"

namespace {

TEST(ByteInput, ReadersTakeBytesMostSignificantFirst) {
    struct row {
        std::vector<std::uint8_t> bytes;
        int n;
        std::int32_t as_unsigned, as_signed;
    };
    // Each missing byte is added as -1, so two of them give -1 * 256 - 1 = -257, and 0x01 with one
    // missing gives 256 - 1 = 255. Four bytes fill the result, so 255 four times is -1 even when
    // read unsigned.
    const std::vector<row> rows = {
        {{255}, 1, 255, -1},
        {{128}, 1, 128, -128},
        {{127}, 1, 127, 127},
        {{128, 0}, 2, 32768, -32768},
        {{128, 0, 0}, 3, 8388608, -8388608},
        {{255, 255, 254}, 3, 16777214, -2},
        {{255, 255, 255, 255}, 4, -1, -1},
        {{0x12, 0x34, 0x56, 0x78}, 4, 0x12345678, 0x12345678},
        {{}, 1, -1, -1},
        {{}, 2, -257, -257},
        {{}, 3, -65793, -65793},
        {{}, 4, -16843009, -16843009},
        {{0x01}, 2, 255, 255},  // a value cut short has -1 for the missing byte
    };
    for (const auto& r : rows) {
        // Reading uses up the bytes, so each reader gets a stream of its own.
        auto a = platform::memory_stream(r.bytes);
        auto b = platform::memory_stream(r.bytes);
        EXPECT_EQ(read_unsigned(*a, r.n), r.as_unsigned) << r.n << " bytes";
        EXPECT_EQ(read_signed(*b, r.n), r.as_signed) << r.n << " bytes";
    }
}

TEST(ByteInput, ReadBytesStoresEndOfFileAs255AndSkipsNonPositiveCounts) {
    auto s = platform::memory_stream({0x41, 0x42});
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    read_bytes(*s, buffer, 0);
    read_bytes(*s, buffer, -3);
    EXPECT_EQ(s->tell(), 0);
    EXPECT_EQ(buffer[0], 1);
    read_bytes(*s, buffer, 3);
    EXPECT_EQ(buffer[0], 0x41);
    EXPECT_EQ(buffer[1], 0x42);
    EXPECT_EQ(buffer[2], 255);
    EXPECT_EQ(buffer[3], 4);
}

}  // namespace
