#pragma once

#include <array>
#include <cstdint>
#include <span>

using Md5Digest = std::array<std::uint8_t, 16>;

// The MD5 digest of bytes. Returns false (digest unchanged) only when the
// crypto library fails.
bool Md5(std::span<const std::uint8_t> bytes, Md5Digest& digest);
