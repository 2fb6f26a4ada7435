/*
 * Gives the fuzz targets a check that prints the failed property and aborts, and one scratch file
 * per process, named after the process id in the temporary directory. InputFile creates that file
 * on its first call, and on every call truncates it and writes the input whole. The file is
 * removed when static objects are destroyed.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// The process's input file, removed again when the process ends normally.
struct ScratchFile {
    ScratchFile()
        : Name((std::filesystem::temp_directory_path() / ("zelmo-fuzz-" + std::to_string(getpid())))
                   .string()) {}
    ~ScratchFile() { std::remove(Name.c_str()); }
    const std::string Name;
};

} // namespace

void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", property);
        std::abort();
    }
}

const std::string& InputFile(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file;
    std::FILE* stream = std::fopen(file.Name.c_str(), "wb");
    Require(stream != nullptr, "the input file can be written");
    Require(size == 0 || std::fwrite(data, 1, size, stream) == size, "the input is written whole");
    std::fclose(stream);
    return file.Name;
}
