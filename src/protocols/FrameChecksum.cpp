/*
 * Computes and checks the 8-bit additive checksum that closes command frames.
 */
#include "protocols/FrameChecksum.h"

namespace {

std::uint8_t Sum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return static_cast<std::uint8_t>(sum);
}

} // namespace

void FrameChecksum(std::uint8_t* frame, std::size_t n) {
    if (n == 0) {
        return;
    }
    // Bytes summing to 0x37 give 0xC9. An empty sum gives 0x100, which is cut to 0.
    frame[n - 1] = static_cast<std::uint8_t>(0x100 - Sum(frame, n - 1));
}

bool FrameChecksumValid(const std::uint8_t* frame, std::size_t n) {
    return n > 0 && Sum(frame, n) == 0;
}
