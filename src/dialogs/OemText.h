#pragma once

#include <string>
#include <string_view>

// Text in the OEM code page of a console (code page 437) as UTF-16: every byte becomes
// one character; bytes below 0x80 are ASCII.
std::u16string OemToWide(std::string_view text);
