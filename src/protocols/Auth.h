#pragma once

#include "protocols/Aes.h"
#include "protocols/Zor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The random bytes of a router command that feed its key.
using RouterChallenge = std::array<std::uint8_t, 16>;

// The initialisation vector shared with the routers, the same for every command.
inline constexpr AesBlock RouterCommandIv = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// Size of the buffers the password text is encoded into and decoded from; the
// text itself is at most 124 characters.
inline constexpr std::size_t PasswordBufferSize = 128;
// Only this many leading bytes of a PasswordText feed a command key.
inline constexpr std::size_t PasswordKeyBytes = 96;

// The stored form of a password (PasswordText): base64 of "1:" and the password
// in UTF-8, after characters up to code 32 are trimmed from both ends. Returns
// the empty text when the UTF-8 form is longer than 255 bytes or invalid, or
// when the base64 text would not fit its 128-byte buffer.
std::string EncodePassword(const std::u16string& password);

// The decoded bytes of a PasswordText ("1:" and the UTF-8 password), up to the
// first NUL. Returns the empty text when the text is not valid base64 or does
// not fit a 128-byte buffer.
std::string DecodePassword(std::string_view passwordText);

// The key of a router command: MD5 of the first 96 bytes of passwordText
// followed by the challenge. Writes the lines "password>********" and "Rnd:"
// with the challenge in hexadecimal to the log (unstamped); the password itself
// never reaches the log. Returns false (key unchanged) only when the crypto
// library fails.
bool DeriveCommandKey(std::string_view passwordText, const RouterChallenge& challenge, AesKey& key);

// The same key as DeriveCommandKey, without any log line: for the device side,
// which must never write a password-derived value anywhere.
bool CommandKey(std::string_view passwordText, const RouterChallenge& challenge, AesKey& key);

// Seals a router command: fills bytes 7 to 22 with a fresh random challenge,
// derives the key from passwordText and that challenge, logs "Key:********",
// and encrypts bytes 23 to 150 in place with AES-128-CBC and RouterCommandIv.
// The checksum is left to the caller, after sealing. Returns false and leaves
// the frame untouched when no random bytes can be had or the crypto library
// fails.
bool SealRouterCommand(RouterCommandFrame& frame, std::string_view passwordText);
