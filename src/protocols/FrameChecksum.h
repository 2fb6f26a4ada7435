#pragma once

#include <cstddef>
#include <cstdint>

// Closes a command frame of n bytes: byte n - 1 becomes the two's complement of
// the 8-bit sum of bytes 0 .. n - 2, so that all n bytes sum to 0 modulo 256.
// Does nothing when n is 0.
void FrameChecksum(std::uint8_t* frame, std::size_t n);

// True when the n bytes of a received frame sum to 0 modulo 256 (n > 0).
bool FrameChecksumValid(const std::uint8_t* frame, std::size_t n);
