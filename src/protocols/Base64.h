#pragma once

#include <cstddef>
#include <string_view>

// Encodes bytes into out as base64 text with "=" padding, NUL-terminated. The
// second and third byte of each group of three are taken as signed values, as
// the devices do: below 0x80 this is standard base64, above it differs (bytes
// 41 C3 A9 give "QMKp"). Returns false with out holding the empty text (when
// outSize > 0) when the text and its NUL do not fit, that is when
// 4 * ceil(n / 3) is not smaller than outSize.
bool Base64Encode(std::string_view bytes, char* out, std::size_t outSize);

// Decodes standard base64 text into out followed by a NUL, and stores the count
// of decoded bytes (without the NUL) in decodedLength when it is given. Returns
// false with out holding the empty text (when outSize > 0) when the length is
// not a multiple of 4, a character is outside the alphabet, a "=" stands
// anywhere but in the last two places or is followed by anything but "=", or
// the decoded bytes and the NUL do not fit. The empty text decodes to the empty
// text.
bool Base64Decode(std::string_view text, char* out, std::size_t outSize,
                  std::size_t* decodedLength = nullptr);
