#pragma once

#include "support/Fastini.h"

#include <QString>

#include <memory>
#include <span>
#include <string>
#include <vector>

// The user-interface texts: every text has a numeric key and an English default, and an
// optional language file (an INI file with the section "LNG", one UTF-8 value per key)
// replaces the defaults.

// The loaded language file; none means English.
extern std::unique_ptr<TFastIniFile> LanguageStrings;

// One row of the key table: a language key and its English default (8-bit text).
struct LANGUAGE_TEXT {
    int Key;
    const char* Default;
};

// Every key the program uses with its English default, in key order. Key 6 has two
// rows (its list-column default "IP" and its label default "IP Address"); key 26 is
// unused and has none.
std::span<const LANGUAGE_TEXT> LanguageTexts();

// The text of key in the loaded language. Without a language file, or when the file
// has no different text for the key, the result is defaultText converted from the ANSI
// code page. A present key with an empty value gives empty text. A translation is
// converted from UTF-8 and bounded to 1023 UTF-16 units.
std::u16string Translate(int key, const std::string& defaultText);

// Translate for widgets.
QString TranslateQ(int key, const char* defaultText);

// TranslateQ of a named text with its key and default.
QString TranslateQ(const LANGUAGE_TEXT& text);

// The program's 8-bit (Windows-1252) text for widgets.
QString AnsiQ(const std::string& text);

// The names (with extension, without folder) of the "*.lng" files in folder, in the
// order the file system lists them. The extension is compared without regard to ASCII
// case; folders are left out. Empty when the folder is missing or cannot be read.
std::vector<std::string> ListLanguageFiles(const std::string& folder);

// Replaces LanguageStrings by the language file at path. Returns false, leaving
// LanguageStrings none (English), when there is no such file; no file is created.
bool LoadLanguage(const std::string& path);

// Back to English: LanguageStrings becomes none. The old file is only read, so nothing
// is written back.
void UnloadLanguage();

// The menu caption of a language file name: the name without its extension, decoded
// as a file name of this system.
QString LanguageCaption(const std::string& fileName);
