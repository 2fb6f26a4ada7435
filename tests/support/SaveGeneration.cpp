#include "SaveGeneration.h"

namespace {

constexpr const char* Section = "Generation";
constexpr const char* NumberKey = "Number";
// About 20 KiB of settings, in few keys: the engine's key lookups grow with the square of
// the key count, and the saves should be quick enough to be hit hundreds of times.
constexpr int Keys = 100;

} // namespace

void WriteGeneration(TFastIniFile& ini, long generation) {
    const std::string mark = std::to_string(generation);
    ini.WriteString(Section, NumberKey, mark);
    for (int key = 0; key < Keys; ++key) {
        ini.WriteString("Settings", "Key" + std::to_string(key),
                        "generation " + mark + " of key " + std::to_string(key) +
                            std::string(160, 'x'));
    }
}

long GenerationOf(const TFastIniFile& ini) {
    return ini.ReadInteger(Section, NumberKey, -1);
}
