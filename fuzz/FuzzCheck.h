#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A property that must hold for every input: when it does not, the input is a finding.
// Says which property failed and aborts, so that libFuzzer keeps the input as a crash.
void Require(bool holds, const char* property);

// The input as the content of a file, for readers that take a file name. One file per
// process, rewritten for every input; its name is returned.
const std::string& InputFile(const std::uint8_t* data, std::size_t size);
