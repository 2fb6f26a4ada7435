#include "support/Fastini.h"

#include "support/File.h"
#include "support/Platform.h"

#include <cstring>
#include <filesystem>
#include <random>

namespace {

// The line reader's buffer: at most 1024 bytes of text a line and the zero.
constexpr std::uint32_t kLineBufferSize = 1025;
// The section that stands for an empty section name.
constexpr char kNoName[] = "NONAMED";
// Attempts at finding an unused name for the temporary file of Save.
constexpr int kTempNameAttempts = 16;
// What a temporary file's name adds to the settings file's name, before the saving
// process's id, a "-" and a random number.
constexpr char kTempMark[] = ".tmp";

const std::string& SectionName(const std::string& name) {
    static const std::string noName = kNoName;
    return name.empty() ? noName : name;
}

std::string WithoutTrailingSpaces(const std::string& text, std::size_t keep) {
    std::size_t end = text.size();
    while (end > keep && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(0, end);
}

// The key of column index: the first character of the list's name only, so that
// "ListView1" stores L_col1, L_col2 and so on.
std::string ColumnKey(const TListColumns& listView, int index) {
    const std::string name = listView.Name();
    return name.substr(0, 1) + "_col" + std::to_string(index + 1);
}

// A name beside the target that no other save uses. The random part keeps it unique
// also where every run gets the same process id and leftovers of killed runs lie there.
std::string TempNameFor(const std::string& fileName) {
    std::random_device random;
    const std::uint64_t number = (std::uint64_t{random()} << 32) | random();
    return fileName + kTempMark + std::to_string(PlatformProcessId()) + "-" +
           std::to_string(number);
}

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// True for the name of a temporary file that a save of fileName makes.
bool IsTempName(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + kTempMark;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    return dash != std::string::npos && IsDigits(rest.substr(0, dash)) &&
           IsDigits(rest.substr(dash + 1));
}

// Removes the temporary files that saves of target killed before their end left behind.
// A save holds the lock of its temporary file until it is renamed, so a file that can
// be locked belongs to no running save.
void RemoveLeftovers(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string folder = path.parent_path().string();
    const std::string fileName = path.filename().string();
    for (const std::string& name : PlatformFolderNames(folder)) {
        if (!IsTempName(name, fileName)) {
            continue;
        }
        const std::string leftover = (path.parent_path() / name).string();
        int error = 0;
        const PlatformFile file = PlatformOpenFile(leftover, true, false,
                                                   PlatformDisposition::OpenExisting, false, error);
        if (file == kNoFile) {
            continue;
        }
        if (PlatformLockFile(file)) {
            PlatformRemoveFile(leftover, error);
        }
        PlatformCloseFile(file, error);
    }
}

// Creates and locks a temporary file for target. A file that a sweep of leftovers
// removed between its creation and its lock is given up for another name.
bool OpenTempFile(TFile& file, std::string& tempName, const std::string& target) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        tempName = TempNameFor(target);
        if (!file.Open(tempName, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, CREATE_NEW,
                       FILE_SHARE_READ)) {
            continue;
        }
        if (PlatformLockFile(file.Handle) && PlatformFileHasName(file.Handle)) {
            return true;
        }
        file.Close();
    }
    return false;
}

} // namespace

TFastIniFile::TFastIniFile(const std::string& fileName) : FileName(fileName) {
    Load();
}

TFastIniFile::~TFastIniFile() {
    if (Modified) {
        Save();
    }
}

void TFastIniFile::Load() {
    try {
        TFile file(FileName, GENERIC_READ, false, FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL,
                   OPEN_ALWAYS, FILE_SHARE_READ);
        if (file.Handle != kNoFile) {
            char buffer[kLineBufferSize];
            TIniSection* current = nullptr;
            while (file.ReadLine(buffer, sizeof buffer)) {
                ParseLine(std::string(buffer, std::strlen(buffer)), current);
            }
        }
    } catch (...) {
        // What was read so far stays; the caller is never told.
    }
    Modified = false;
}

void TFastIniFile::ParseLine(std::string line, TIniSection*& current) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == ';') {
        return;
    }
    if (line[start] == '[') {
        const std::size_t close = line.find(']', start + 1);
        if (close == std::string::npos || close == start + 1) {
            return;
        }
        current = AddSection(line.substr(start + 1, close - start - 1));
        return;
    }
    if (current == nullptr) {
        return;
    }
    const std::size_t equals = line.find('=', start);
    if (equals == std::string::npos || equals == start) {
        return;
    }
    const std::string key = WithoutTrailingSpaces(line.substr(start, equals - start), 0);
    // The first character after "=" always stays, so a value of spaces keeps one.
    const std::string value = WithoutTrailingSpaces(line.substr(equals + 1), 1);
    current->AddParam(std::make_unique<TIniParam>(key, value));
}

std::string TFastIniFile::Text() const {
    std::string text;
    for (const auto& section : sections_) {
        text += "[" + section->Name() + "]\r\n";
        for (int index = 0; index < section->ParamsCount(); ++index) {
            const TIniParam* param = section->GetParam(index);
            text += param->Name() + "=" + param->Value() + "\r\n";
        }
    }
    return text;
}

bool TFastIniFile::Save() {
    try {
        const std::string text = Text();
        // The new text goes to a fresh file beside the old one and replaces it only
        // when it is complete on disk: a crash, a full disk or a failing write never
        // costs the settings already there. A symbolic link stays: its file is replaced.
        const std::string target = PlatformLinkTarget(FileName);
        RemoveLeftovers(target);
        std::string tempName;
        TFile file(false);
        if (!OpenTempFile(file, tempName, target)) {
            return false;
        }
        // The file is renamed before it is closed: its lock tells sweeps of other saves
        // that it is in use until it has its final name.
        const bool written =
            file.Write(text.data(), static_cast<std::uint32_t>(text.size())) && file.Flush();
        int error = 0;
        if (!written || !PlatformReplaceFile(tempName, target, error)) {
            file.Close();
            PlatformRemoveFile(tempName, error);
            return false;
        }
        // The data are on disk under their final name; a failing close cannot undo that.
        file.Close();
        Modified = false;
        return true;
    } catch (...) {
        return false;
    }
}

std::string TFastIniFile::ReadString(const std::string& section, const std::string& ident,
                                     const std::string& def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadString(ident, def) : def;
}

TIniSection* TFastIniFile::SectionForWrite(const std::string& name) {
    Modified = true;
    TIniSection* found = FindSection(name);
    return found != nullptr ? found : AddSection(name);
}

void TFastIniFile::WriteString(const std::string& section, const std::string& ident,
                               const std::string& value) {
    SectionForWrite(section)->WriteString(ident, value);
}

std::int32_t TFastIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                       std::int32_t def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadInteger(ident, def) : def;
}

void TFastIniFile::WriteInteger(const std::string& section, const std::string& ident,
                                std::int32_t value) {
    SectionForWrite(section)->WriteInteger(ident, value);
}

bool TFastIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadBool(ident, def) : def;
}

void TFastIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    SectionForWrite(section)->WriteBool(ident, value);
}

void TFastIniFile::ReadFormPosition(const std::string& section, TFormGeometry* form) const {
    if (form == nullptr) {
        return;
    }
    const TIniSection* found = FindSection(section);
    if (found == nullptr || found->FindParam("Left") == nullptr) {
        return;
    }
    form->SetLeft(found->ReadInteger("Left", form->Left()));
    form->SetTop(found->ReadInteger("Top", form->Top()));
    form->SetWidth(found->ReadInteger("Width", form->Width()));
    form->SetHeight(found->ReadInteger("Height", form->Height()));
}

void TFastIniFile::WriteFormPosition(const std::string& section, const TFormGeometry* form) {
    if (form == nullptr) {
        return;
    }
    TIniSection* target = SectionForWrite(section);
    target->WriteInteger("Left", form->Left());
    target->WriteInteger("Top", form->Top());
    target->WriteInteger("Width", form->Width());
    target->WriteInteger("Height", form->Height());
}

void TFastIniFile::ReadListColumns(const std::string& section, TListColumns* listView) const {
    const TIniSection* found = FindSection(section);
    if (listView == nullptr || found == nullptr) {
        return;
    }
    for (int index = 0; index < listView->ColumnCount(); ++index) {
        listView->SetColumnWidth(
            index, found->ReadInteger(ColumnKey(*listView, index), listView->ColumnWidth(index)));
    }
}

void TFastIniFile::WriteListColumns(const std::string& section, const TListColumns* listView) {
    if (listView == nullptr) {
        return;
    }
    TIniSection* target = SectionForWrite(section);
    for (int index = 0; index < listView->ColumnCount(); ++index) {
        target->WriteInteger(ColumnKey(*listView, index), listView->ColumnWidth(index));
    }
}

TIniSection* TFastIniFile::GetSection(int index) const {
    if (index < 0 || index >= SectionCount()) {
        return nullptr;
    }
    return sections_[static_cast<std::size_t>(index)].get();
}

TIniSection* TFastIniFile::FindSection(const std::string& name) const {
    const std::string& wanted = SectionName(name);
    for (const auto& section : sections_) {
        if (SameTextAscii(section->Name(), wanted)) {
            return section.get();
        }
    }
    return nullptr;
}

TIniSection* TFastIniFile::AddSection(const std::string& name) {
    sections_.push_back(std::make_unique<TIniSection>(SectionName(name)));
    return sections_.back().get();
}
