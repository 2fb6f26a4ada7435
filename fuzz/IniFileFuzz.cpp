// A settings file anyone may have edited: reading it never fails, every key reads back
// as it was read, and a value written into it is there when the file is read again.
#include "FuzzCheck.h"
#include "support/Fastini.h"

#include <string>

namespace {

// A value no file line can hold, to tell a missing key from any value.
const std::string Missing = "\n";

void CheckLookups(const TFastIniFile& ini) {
    for (int s = 0; s < ini.SectionCount(); ++s) {
        const TIniSection* section = ini.GetSection(s);
        Require(section != nullptr, "every section index gives a section");
        if (ini.FindSection(section->Name()) != section) {
            continue;
        }
        for (int p = 0; p < section->ParamsCount(); ++p) {
            const TIniParam* param = section->GetParam(p);
            Require(param != nullptr, "every entry index gives an entry");
            if (param->Name().empty() || section->FindParam(param->Name()) != param) {
                continue;
            }
            Require(ini.ReadString(section->Name(), param->Name(), Missing) == param->Value(),
                    "the first entry of a key is what a read gives");
        }
    }
    Require(ini.GetSection(ini.SectionCount()) == nullptr && ini.GetSection(-1) == nullptr,
            "an index out of range gives no section");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = InputFile(data, size);
    {
        TFastIniFile ini(path);
        CheckLookups(ini);
        ini.WriteString("Fuzz", "Key", "written value");
        ini.WriteInteger("Fuzz", "Number", -42);
    }
    const TFastIniFile again(path);
    CheckLookups(again);
    Require(again.ReadString("Fuzz", "Key", Missing) == "written value" &&
                again.ReadInteger("Fuzz", "Number", 0) == -42,
            "written values read back from the saved file");
    return 0;
}
