// The version record of an executable on disk, which may be any file: reading it never
// fails, and a file without a well-formed record leaves the numbers as they were.
#include "FuzzCheck.h"
#include "support/Func.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint16_t Untouched = 0xBEEF;
    std::uint16_t major = Untouched, minor = Untouched, release = Untouched, build = Untouched;
    if (!GetFileVersion(InputFile(data, size), major, minor, release, build)) {
        Require(major == Untouched && minor == Untouched && release == Untouched &&
                    build == Untouched,
                "a file without a version record leaves the numbers untouched");
    }
    return 0;
}
