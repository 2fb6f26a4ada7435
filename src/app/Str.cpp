/*
 * Holds the program's table of language-text keys with their English defaults and looks texts up
 * in the loaded language file, whose one section maps keys written as decimal numbers to UTF-8
 * texts. LoadLanguage replaces the global LanguageStrings, which Translate reads on each call;
 * while none is loaded, the English default is converted by AnsiToWide. ListLanguageFiles finds a
 * folder's .lng files, and LanguageCaption turns such a file name into its shown name.
 */
#include "app/Str.h"

#include "app/DiagnosticsTexts.h"
#include "app/FeedbackTexts.h"
#include "diagnose/FindingTexts.h"
#include "support/Ansi.h"
#include "support/Func.h"

#include <QFile>

#include <filesystem>
#include <system_error>

// Null while no language is loaded. LoadLanguage and UnloadLanguage are the only writers in this
// file.
std::unique_ptr<TFastIniFile> LanguageStrings;

namespace {

// The one section of a language file.
constexpr const char* LanguageSection = "LNG";

// Keys may repeat, as 6 has two defaults, and need not follow each other (there is no 26, and keys
// 81 to 95 are unused). Texts named in other headers enter through their constants, so each key
// and its default are written only once.
constexpr LANGUAGE_TEXT Texts[] = {
    {0, "Zelmo-Search Utility"},
    {1, "Language"},
    {2, "File"},
    {3, "Found devices"},
    {4, "Device"},
    {5, "Name"},
    {6, "IP"},
    {6, "IP Address"},
    {7, "MAC"},
    {8, "Local Interface"},
    {9, "Info"},
    {10, "Network"},
    {11, "RS-485"},
    {12, "Mode"},
    {13, "Password"},
    {14, "Version"},
    {15, "Serial Number"},
    {16, "Production Date"},
    {17, "Current IP Address"},
    {18, "Current Subnet Mask"},
    {19, "Current Gateway"},
    {20, "Subnet Mask"},
    {21, "Standard Gateway"},
    {22, "Allowed Subnet IP"},
    {23, "Allowed Subnet Mask"},
    {24, "DHCP"},
    {25, "Enabled"},
    {27, "Update"},
    {28, "Baud Rate"},
    {29, "Parity"},
    {30, "Stop bits"},
    {31, "Timeout"},
    {32, "ms"},
    {33, "Terminator"},
    {34, "Device mode"},
    {35, "MODBUS TCP (port 502)"},
    {36, "MODBUS-RTU over TCP (port 4001)"},
    {37, "New password"},
    {38, "Retype password"},
    {39, "Show password"},
    {40, "Password is too long ..."},
    {41, "Exit"},
    {42, "About"},
    {43, "Enter Password"},
    {44, "OK"},
    {45, "Message"},
    {46, "Copyright (C) 2026 Zelmo. All rights reserved."},
    {47, "Start search"},
    {48, "Password jumper"},
    {49, "ON"},
    {50, "OFF"},
    {51, "Help"},
    {52, "Check update ..."},
    {53, "Unable to retrieve version history"},
    {54, "An update is not required"},
    {55, "Version"},
    {56, "Date"},
    {57, "Program update"},
    {58, "A program update is being downloaded"},
    {59, "Unable to download update file"},
    {60, "Error running update"},
    {61, "Break"},
    {62, "Close"},
    {63, "Update"},
    {64, "Installed version"},
    {65, "Location"},
    {66, "DNS server"},
    {67, "Wrong password ! Try again..."},
    {68, "Network number"},
    {69, "MAC address"},
    {70, "Max master"},
    {71, "Max info frames"},
    {72, "UDP port"},
    {73, "Wrong IP address ! Try again..."},
    {74, "Clear"},
    {75, "TCP port"},
    {76, "Cancel"},
    {77, "A name takes up to 18 characters, Western European letters only ! Try again..."},
    {78, "The Modbus timeout takes 1 to 5000 ms ! Try again..."},
    {79, "Device:"},
    {80, "No web browser could open the device's web page:"},
    LogSwitchText,
    SearchingText,
    NoInterfaceText,
    CommandSentText,
    RestartingText,
    BackText,
    RefusedText,
    NothingToSendText,
    ListHintText,
    PagesHintText,
    ScNoteText,
    {130, "The command could not be sealed: nothing was sent."},
    {131, "The search on %1 stopped after an error; the other interfaces go on searching. The "
          "log has the details."},
    {FindingTexts::AddressConflict.Key, FindingTexts::AddressConflict.English},
    {FindingTexts::ForeignSubnet.Key, FindingTexts::ForeignSubnet.English},
    {FindingTexts::GatewayOutsideSubnet.Key, FindingTexts::GatewayOutsideSubnet.English},
    {FindingTexts::GatewayMissing.Key, FindingTexts::GatewayMissing.English},
    {FindingTexts::FoundTwice.Key, FindingTexts::FoundTwice.English},
    {FindingTexts::BacnetNetInvalid.Key, FindingTexts::BacnetNetInvalid.English},
    {FindingTexts::BacnetNetTwoPorts.Key, FindingTexts::BacnetNetTwoPorts.English},
    {FindingTexts::MstpNetShared.Key, FindingTexts::MstpNetShared.English},
    {FindingTexts::MstpNetClash.Key, FindingTexts::MstpNetClash.English},
    {FindingTexts::BipNetSplit.Key, FindingTexts::BipNetSplit.English},
    {FindingTexts::MstpMacRange.Key, FindingTexts::MstpMacRange.English},
    {FindingTexts::MstpMaxMasterLow.Key, FindingTexts::MstpMaxMasterLow.English},
    {FindingTexts::HiddenDuplicate.Key, FindingTexts::HiddenDuplicate.English},
    DiagnosticsTexts::Title,
    DiagnosticsTexts::Summary,
    DiagnosticsTexts::Error,
    DiagnosticsTexts::Warning,
    DiagnosticsTexts::Findings,
    DiagnosticsTexts::SeverityHeader,
    DiagnosticsTexts::KeyHeader,
    DiagnosticsTexts::MessageHeader,
    {180, "%1 of %2"},
    {181, "Export list ..."},
    {182, "Filter"},
    {183, "CSV files"},
    {184, "JSON lines files"},
    {185, "Copy"},
    {186, "Open web page"},
    {187, "Copy MAC address"},
    {188, "The list could not be written:"},
    {189, "Sort by"},
    {200, "The server sent the request on to an address without https"},
};

bool HasLanguageExtension(const std::string& name) {
    constexpr std::string_view extension = ".lng";
    // A name exactly ".lng" long passes this test and is then compared in full.
    if (name.size() < extension.size()) {
        return false;
    }
    const std::string_view tail = std::string_view(name).substr(name.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char c = tail[i];
        // Only ASCII capitals are folded, so "German.LNG" matches while other letters must match
        // exactly.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != extension[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const LANGUAGE_TEXT> LanguageTexts() {
    return Texts;
}

std::u16string Translate(int key, const std::string& defaultText) {
    if (!LanguageStrings) {
        return AnsiToWide(defaultText);
    }
    // The key is looked up as its decimal text, as "97" for key 97.
    const std::string value =
        LanguageStrings->ReadString(LanguageSection, std::to_string(key), defaultText);
    // A value equal to defaultText is treated as no translation and converted by AnsiToWide; any
    // other value is decoded as UTF-8. An English text that a language file repeats unchanged
    // therefore takes the AnsiToWide path too.
    if (value != defaultText) {
        return Utf8ToWide(value);
    }
    return AnsiToWide(defaultText);
}

QString TranslateQ(int key, const char* defaultText) {
    return QString::fromStdU16String(Translate(key, defaultText));
}

QString TranslateQ(const LANGUAGE_TEXT& text) {
    return TranslateQ(text.Key, text.Default);
}

QString AnsiQ(const std::string& text) {
    return QString::fromStdU16String(AnsiToWide(text));
}

std::vector<std::string> ListLanguageFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(fs::path(folder), error);
    // Errors end the listing quietly: a folder that cannot be opened gives an empty list, and a
    // failed step stops with the names found so far, in the order the directory gives them.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read is kept if its name fits; only a known directory is
        // skipped.
        if (entry->is_directory(typeError)) {
            continue;
        }
        // Only the file name is returned, without the folder.
        std::string name = entry->path().filename().string();
        if (HasLanguageExtension(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

bool LoadLanguage(const std::string& path) {
    // The old language is dropped first, so a failed load leaves the English defaults and not the
    // previous language.
    LanguageStrings.reset();
    std::error_code error;
    // Only the presence of a regular file is checked here; what the file holds is left to
    // TFastIniFile.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) {
        return false;
    }
    LanguageStrings = std::make_unique<TFastIniFile>(path);
    return true;
}

void UnloadLanguage() {
    LanguageStrings.reset();
}

QString LanguageCaption(const std::string& fileName) {
    // Cuts the name at its last dot, so "Deutsch.lng" gives "Deutsch" and a name without a dot
    // stays whole. The stem is decoded with the file system's encoding.
    const std::string::size_type dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    return QFile::decodeName(QByteArray::fromStdString(stem));
}
