#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

using AesKey = std::array<std::uint8_t, 16>;
using AesBlock = std::array<std::uint8_t, 16>;

// AES-128 block size in bytes.
inline constexpr std::size_t AesBlockSize = 16;

// AES-128-CBC without padding. input and output have the same size, a whole
// number of 16-byte blocks, and may be the same range. Each call starts a fresh
// chain from iv. Returns false (output unspecified) when the sizes differ or
// are not whole blocks, or when the crypto library fails.
bool AesCbcEncrypt(const AesKey& key, const AesBlock& iv, std::span<const std::uint8_t> input,
                   std::span<std::uint8_t> output);
bool AesCbcDecrypt(const AesKey& key, const AesBlock& iv, std::span<const std::uint8_t> input,
                   std::span<std::uint8_t> output);
