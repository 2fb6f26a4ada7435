// An I/O module's text answer from anyone on the network: a taken answer has eight
// bounded fields and reads back the same after the device side writes it again; a
// refused one leaves the record empty.
#include "FuzzCheck.h"
#include "protocols/Drav2.h"

#include <string>

namespace {

// Drav2MaxField bounds each text field; Address and Mac are not texts and are left out.
bool FieldsBounded(const DRAV2_INFO& r) {
    for (const std::string* field : {&r.Magic, &r.Extra, &r.DeviceKind, &r.Version, &r.SerialNumber,
                                     &r.MacText, &r.Name, &r.Location}) {
        if (field->size() > Drav2MaxField) {
            return false;
        }
    }
    return true;
}

// Mac is compared and MacText left out, so only the parsed MAC has to survive a rewrite; Address
// is not compared either.
bool SameFields(const DRAV2_INFO& a, const DRAV2_INFO& b) {
    return a.Magic == b.Magic && a.Extra == b.Extra && a.DeviceKind == b.DeviceKind &&
           a.Version == b.Version && a.SerialNumber == b.SerialNumber && a.Mac == b.Mac &&
           a.Name == b.Name && a.Location == b.Location;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DRAV2_INFO record;
    // A marker set before parsing, which must come back unchanged on refusal, since the parser
    // never writes the source address.
    record.Address = 0x0100007F;
    if (!ParseDrav2Info(record, reinterpret_cast<const char*>(data), size)) {
        Require(record.Magic.empty() && record.Extra.empty() && record.DeviceKind.empty() &&
                    record.Version.empty() && record.SerialNumber.empty() &&
                    record.MacText.empty() && record.Name.empty() && record.Location.empty(),
                "a refused answer leaves the record empty");
        Require(record.Address == 0x0100007F, "the parser never sets the source address");
        return 0;
    }
    // A taken answer must also hold the exact magic text.
    Require(record.Magic == Drav2Magic, "a taken answer carries the magic");
    Require(FieldsBounded(record), "no field is longer than the limit");
    Require(IsSameIoModule(record, record), "an answer is the same module as itself");

    std::string again;
    // BuildDrav2Answer may refuse a record, so only records it writes are parsed back and
    // compared.
    if (BuildDrav2Answer(record, again)) {
        DRAV2_INFO reread;
        Require(ParseDrav2Info(reread, again.data(), again.size()),
                "an answer the device side writes is read back");
        Require(SameFields(record, reread), "writing and reading keep every field");
    }
    return 0;
}
