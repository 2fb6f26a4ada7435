#pragma once

#include <cstdint>
#include <string_view>

// Reads a number by the C atol rules: leading white space is skipped, then one
// optional sign, then decimal digits up to the first other character. No digits give
// 0. There is no range check: the result is the low 32 bits of the number, without
// undefined behaviour however long the digits run.
std::int32_t AtolLow32(std::string_view text);
