// A language file anyone may have edited: loading it and translating every text of the
// program never fails, and no translation is longer than the program's text limit.
#include "FuzzCheck.h"
#include "app/Str.h"

#include <cstddef>

namespace {

// Translations are bounded to this many UTF-16 units.
constexpr std::size_t MaxTranslation = 1023;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Require(LoadLanguage(InputFile(data, size)), "a language file that exists is loaded");
    for (const LANGUAGE_TEXT& text : LanguageTexts()) {
        Require(Translate(text.Key, text.Default).size() <= MaxTranslation,
                "a translation stays within the text limit");
    }
    UnloadLanguage();
    return 0;
}
