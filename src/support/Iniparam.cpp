/*
 * Case-insensitive key lookup in INI sections. TIniSection owns its entries in insertion order,
 * and every Read and Write call goes through FindParam, a linear scan that stops at the first
 * match. Writes change that first entry in place or append a new one. Integers and flags are
 * stored as decimal text and read back through AtolLow32.
 */
#include "support/Iniparam.h"

#include "support/Atol.h"

#include <string>

namespace {

// Only a to z are folded, so other letters and the bytes of multi-byte characters must match
// exactly.
char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool SameTextAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (FoldAscii(a[index]) != FoldAscii(b[index])) {
            return false;
        }
    }
    return true;
}

TIniParam::TIniParam(const std::string& name, const std::string& value)
    : name_(name), value_(value) {}

bool TIniParam::SameName(const std::string& ident) const {
    // An unnamed entry never matches, not even an empty ident.
    return !name_.empty() && SameTextAscii(name_, ident);
}

TIniSection::TIniSection(const std::string& name) : name_(name) {}

TIniParam* TIniSection::GetParam(int index) const {
    if (index < 0 || index >= ParamsCount()) {
        return nullptr;
    }
    return params_[static_cast<std::size_t>(index)].get();
}

TIniParam* TIniSection::FindParam(const std::string& ident) const {
    for (const auto& param : params_) {
        if (param->SameName(ident)) {
            return param.get();
        }
    }
    return nullptr;
}

void TIniSection::AddParam(std::unique_ptr<TIniParam> param) {
    // A null entry is ignored, so params_ holds no null pointers.
    if (param != nullptr) {
        params_.push_back(std::move(param));
    }
}

std::string TIniSection::ReadString(const std::string& ident, const std::string& def) const {
    const TIniParam* param = FindParam(ident);
    return param != nullptr ? param->Value() : def;
}

void TIniSection::WriteString(const std::string& ident, const std::string& value) {
    // Only the first matching entry changes; later entries of the same name keep their values.
    if (TIniParam* param = FindParam(ident)) {
        param->SetValue(value);
        return;
    }
    AddParam(std::make_unique<TIniParam>(ident, value));
}

std::int32_t TIniSection::ReadInteger(const std::string& ident, std::int32_t def) const {
    const TIniParam* param = FindParam(ident);
    return param != nullptr ? AtolLow32(param->Value()) : def;
}

void TIniSection::WriteInteger(const std::string& ident, std::int32_t value) {
    WriteString(ident, std::to_string(value));
}

bool TIniSection::ReadBool(const std::string& ident, bool def) const {
    const TIniParam* param = FindParam(ident);
    // "2" reads true, while "0x1" reads false because parsing stops at the x.
    return param != nullptr ? AtolLow32(param->Value()) != 0 : def;
}

void TIniSection::WriteBool(const std::string& ident, bool value) {
    WriteString(ident, value ? "1" : "0");
}
