#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One key/value entry of an INI section. An empty name or value stands for none.
class TIniParam {
public:
    TIniParam(const std::string& name, const std::string& value);

    // The key; empty when it has none.
    const std::string& Name() const { return name_; }
    // The value; empty when it has none.
    const std::string& Value() const { return value_; }
    void SetName(const std::string& name) { name_ = name; }
    void SetValue(const std::string& value) { value_ = value; }
    // True when the entry has a name equal to ident, ignoring ASCII letter case.
    bool SameName(const std::string& ident) const;

private:
    std::string name_;
    std::string value_;
};

// One INI section: a name and its entries in file order, then in the order added.
// Entries are never sorted, moved or removed; lookups return the first match.
class TIniSection {
public:
    explicit TIniSection(const std::string& name);

    const std::string& Name() const { return name_; }
    int ParamsCount() const { return static_cast<int>(params_.size()); }
    // The entry at index; nullptr when index is out of range.
    TIniParam* GetParam(int index) const;
    // The first entry whose name equals ident ignoring case; nullptr when none.
    TIniParam* FindParam(const std::string& ident) const;
    // Appends the entry, which the section then owns; no check for an existing key.
    void AddParam(std::unique_ptr<TIniParam> param);

    // The entry's value; def when the key is missing, empty text when it is present
    // with an empty value.
    std::string ReadString(const std::string& ident, const std::string& def) const;
    // Changes the first entry of ident in place, or appends a new one.
    void WriteString(const std::string& ident, const std::string& value);
    // The value read by C atol rules (low 32 bits; empty text gives 0); def when the
    // key is missing.
    std::int32_t ReadInteger(const std::string& ident, std::int32_t def) const;
    // Stores value in signed decimal.
    void WriteInteger(const std::string& ident, std::int32_t value);
    // True exactly when the value read as for ReadInteger is not 0 (so "true" reads
    // false); def when the key is missing.
    bool ReadBool(const std::string& ident, bool def) const;
    // Stores "1" or "0".
    void WriteBool(const std::string& ident, bool value);

private:
    std::string name_;
    std::vector<std::unique_ptr<TIniParam>> params_;
};

// True when the two texts are equal ignoring ASCII letter case.
bool SameTextAscii(const std::string& a, const std::string& b);
