#pragma once

#include "support/FormGeometry.h"
#include "support/Iniparam.h"
#include "support/ListColumns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One INI file held in memory: read whole at construction, answered from memory, and
// written back whole at destruction when any write operation was called in between.
// Text is 8-bit and taken byte for byte. Names compare ignoring ASCII letter case and
// the first match wins; an empty section name stands for "NONAMED". No operation
// reports an error or throws: a file that cannot be read leaves the object empty (all
// reads give their defaults), and a file that cannot be written stays as it was.
class TFastIniFile {
public:
    explicit TFastIniFile(const std::string& fileName);
    // Writes the file when Modified; the old file is replaced in one step only after
    // the new text is completely on disk, so a failure leaves it untouched.
    ~TFastIniFile();
    TFastIniFile(const TFastIniFile&) = delete;
    TFastIniFile& operator=(const TFastIniFile&) = delete;

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value);
    std::int32_t ReadInteger(const std::string& section, const std::string& ident,
                             std::int32_t def) const;
    void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    void WriteBool(const std::string& section, const std::string& ident, bool value);

    // Sets the form's Left, Top, Width and Height, in this order, from the section's
    // keys of those names, each defaulting to the form's current value. Nothing happens
    // without a form, without the section, or when the section has no "Left".
    void ReadFormPosition(const std::string& section, TFormGeometry* form) const;
    // Stores the form's Left, Top, Width and Height; nothing without a form.
    void WriteFormPosition(const std::string& section, const TFormGeometry* form);
    // Sets each column's width from the key "<first character of the list's name>_col<n>"
    // (n from 1), defaulting to its current width; nothing without the section.
    void ReadListColumns(const std::string& section, TListColumns* listView) const;
    // Stores each column's width under the same keys; nothing without a list view.
    void WriteListColumns(const std::string& section, const TListColumns* listView);

    int SectionCount() const { return static_cast<int>(sections_.size()); }
    // The section at index; nullptr when out of range.
    TIniSection* GetSection(int index) const;
    // The first section named name ignoring case ("NONAMED" for an empty name);
    // nullptr when none.
    TIniSection* FindSection(const std::string& name) const;
    // Appends a new section named name ("NONAMED" when empty), also when one of that
    // name exists.
    TIniSection* AddSection(const std::string& name);

    // Set by every write operation, cleared when the file was read or written.
    bool Modified = false;
    const std::string FileName;

protected:
    // Writes the whole file now; true on success, which clears Modified. On failure the
    // old file is left as it was and Modified stays as it is.
    bool Save();

private:
    void Load();
    void ParseLine(std::string line, TIniSection*& current);
    TIniSection* SectionForWrite(const std::string& name);
    std::string Text() const;

    std::vector<std::unique_ptr<TIniSection>> sections_;
};
