/*
 * Tests GetFileVersion, which reads four 16-bit version numbers from a note in an ELF file's note
 * section; kOurs is the note it must find. Helpers assemble small ELF files byte by byte. Note and
 * Note8 build single notes, ElfSketch lists deviations from a well-formed layout, and BuildElf
 * turns a sketch into a 32- or 64-bit file. Each case writes the bytes to a temporary file and
 * checks the result and the four outputs. A failed read must leave all four outputs at their
 * initial values.
 */
#include "TempDir.h"
#include "support/Func.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <string>

namespace {

// Every field starts at the same sentinel, so a failed read can be shown to have written none of
// the outputs.
struct Version {
    std::uint16_t major = 0xBEEF;
    std::uint16_t minor = 0xBEEF;
    std::uint16_t release = 0xBEEF;
    std::uint16_t build = 0xBEEF;
    bool operator==(const Version&) const = default;
};

const Version kUntouched{};

bool Read(const std::string& path, Version& version) {
    return GetFileVersion(path, version.major, version.minor, version.release, version.build);
}

// Copies the value's bytes as they lie in memory, so multi-byte fields come out in host byte
// order.
template <typename T> std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Rounds up to a multiple of 4 with zero bytes: "Zelmo" plus its zero is 6 bytes and becomes 8,
// while "GNU" plus its zero stays 4.
std::string Padded(std::string bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
    return bytes;
}

// One ELF note: header, owner name with its zero, description, each padded to 4.
std::string Note(const std::string& owner, std::uint32_t type, const std::string& desc) {
    Elf64_Nhdr header{};
    // n_namesz counts the owner's terminating zero; n_descsz counts no padding.
    header.n_namesz = static_cast<std::uint32_t>(owner.size() + 1);
    header.n_descsz = static_cast<std::uint32_t>(desc.size());
    header.n_type = type;
    return Bytes(header) + Padded(owner + '\0') + Padded(desc);
}

// The same in a section aligned to 8, where the padding grows to 8 bytes.
std::string Note8(const std::string& owner, std::uint32_t type, const std::string& desc) {
    Elf64_Nhdr header{};
    header.n_namesz = static_cast<std::uint32_t>(owner.size() + 1);
    header.n_descsz = static_cast<std::uint32_t>(desc.size());
    header.n_type = type;
    // With "Zelmo", the 12 header bytes and 6 name bytes make 18, padded to 24. An 8-byte
    // description then brings the note to 32.
    std::string note = Bytes(header) + owner + '\0';
    note.resize((note.size() + 7) / 8 * 8, '\0');
    note += desc;
    note.resize((note.size() + 7) / 8 * 8, '\0');
    return note;
}

// Four numbers laid out as 8 bytes in host byte order, the layout the well-formed cases read back
// as 3.1.4.15.
std::string VersionDesc(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    const std::uint16_t numbers[4] = {a, b, c, d};
    return std::string(reinterpret_cast<const char*>(numbers), sizeof numbers);
}

// The smallest file that is an ELF of the given class: its header, a null section and
// one section holding notes, and the notes.
struct ElfSketch {
    std::string notes;
    std::uint32_t sectionType = SHT_NOTE;
    // Signed, so a case can cut the section below its notes (-4) or inflate it far past the file.
    std::int64_t sectionSizeChange = 0;
    std::uint64_t sectionOffsetChange = 0;
    // Shifts the section header table away from its place just after the ELF header.
    std::uint64_t headerOffsetChange = 0;
    int sectionCount = 2;
    // Added to the real section header size, so a nonzero value makes e_shentsize disagree with
    // the header structure.
    int sectionEntrySizeChange = 0;
    unsigned alignment = 4;
    unsigned char byteOrder = ELFDATA2LSB;
};

// The layout is the ELF header, an all-zero section header, the note section header and then the
// notes. e_shoff points just past the ELF header and sh_offset just past both section headers,
// unless the sketch shifts them.
template <typename Header, typename Section>
std::string BuildElf(const ElfSketch& sketch, unsigned char elfClass) {
    Header header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = sketch.byteOrder;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_ehsize = sizeof(Header);
    header.e_shoff = sizeof(Header) + sketch.headerOffsetChange;
    header.e_shentsize =
        static_cast<std::uint16_t>(sizeof(Section) + sketch.sectionEntrySizeChange);
    header.e_shnum = static_cast<std::uint16_t>(sketch.sectionCount);
    Section none{};
    Section notes{};
    notes.sh_type = sketch.sectionType;
    notes.sh_offset = sizeof(Header) + 2 * sizeof(Section) + sketch.sectionOffsetChange;
    // Computed in 64-bit signed arithmetic so a negative change can subtract, then cast to the
    // width of this class's field.
    notes.sh_size = static_cast<decltype(notes.sh_size)>(
        static_cast<std::int64_t>(sketch.notes.size()) + sketch.sectionSizeChange);
    notes.sh_addralign = sketch.alignment;
    return Bytes(header) + Bytes(none) + Bytes(notes) + sketch.notes;
}

std::string Elf64(const ElfSketch& sketch) {
    return BuildElf<Elf64_Ehdr, Elf64_Shdr>(sketch, ELFCLASS64);
}
std::string Elf32(const ElfSketch& sketch) {
    return BuildElf<Elf32_Ehdr, Elf32_Shdr>(sketch, ELFCLASS32);
}

// The note the tests expect to find, carrying version 3.1.4.15.
const std::string kOurs = Note("Zelmo", 1, VersionDesc(3, 1, 4, 15));

ElfSketch With(std::string notes) {
    ElfSketch sketch;
    sketch.notes = std::move(notes);
    return sketch;
}

// /proc/self/exe names the running test binary on Linux, so this compares the note built into the
// program with the version macros.
TEST(GetFileVersion, ReadsTheRecordOfThisVeryProgram) {
    Version version;
    ASSERT_TRUE(Read("/proc/self/exe", version));
    EXPECT_EQ(version, (Version{ZELMO_VERSION_MAJOR, ZELMO_VERSION_MINOR, ZELMO_VERSION_PATCH,
                                ZELMO_VERSION_TWEAK}));
}

// Copies the binary, confirms the whole copy reads, then truncates that same copy step by step.
// Each shortened file must fail without touching the outputs.
TEST(GetFileVersion, RefusesCopiesCutShort) {
    TempDir dir;
    const std::string self = dir.File("copy");
    std::filesystem::copy_file("/proc/self/exe", self);
    Version whole;
    ASSERT_TRUE(Read(self, whole)) << "the whole copy still carries the record";

    const auto size = std::filesystem::file_size(self);
    for (const std::uintmax_t cut : {size / 2, std::uintmax_t{4096}, std::uintmax_t{64},
                                     std::uintmax_t{10}, std::uintmax_t{0}}) {
        SCOPED_TRACE(cut);
        std::filesystem::resize_file(self, cut);
        Version version;
        EXPECT_FALSE(Read(self, version));
        EXPECT_EQ(version, kUntouched);
    }
}

TEST(GetFileVersion, ReadsWellFormedRecordsOfBothClasses) {
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"ELF64", Elf64(With(kOurs))},
        {"ELF32", Elf32(With(kOurs))},
        {"after a note of another owner",
         Elf64(With(Note("GNU", 3, std::string(20, 'x')) + kOurs))},
        {"in a section aligned to 8",
         [] {
             // The first note takes 32 bytes here, where 4-byte padding would give 28. The second
             // note is therefore found only when the reader pads by the section's alignment of 8.
             ElfSketch s = With(Note8("GNU", 5, std::string(12, 'x')) +
                                Note8("Zelmo", 1, VersionDesc(3, 1, 4, 15)));
             s.alignment = 8;
             return Elf64(s);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.Write("f", c.bytes);
        Version version;
        EXPECT_TRUE(Read(dir.File("f"), version));
        EXPECT_EQ(version, (Version{3, 1, 4, 15}));
    }
}

TEST(GetFileVersion, RefusesFilesWithoutAWellFormedRecord) {
    const auto variant = [](auto change) {
        ElfSketch s = With(kOurs);
        change(s);
        return Elf64(s);
    };
    // Overwrites the first header word, n_namesz, with 0xFFFFFFFF; hugeDesc below does the same to
    // n_descsz at offset 4.
    std::string hugeName = kOurs;
    const std::uint32_t huge = 0xFFFFFFFFU;
    std::memcpy(hugeName.data(), &huge, sizeof huge);
    std::string hugeDesc = kOurs;
    std::memcpy(hugeDesc.data() + 4, &huge, sizeof huge);

    // Row examples: "note cut by its section" shrinks sh_size by 4, so the description runs past
    // the section end. "ELF header cut" keeps 40 of the 64 bytes of an Elf64 header.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"text file", "[Version]\r\nMajor=1\r\n"},
        {"empty file", ""},
        {"another owner", Elf64(With(Note("Zelmx", 1, VersionDesc(1, 2, 3, 4))))},
        {"another type", Elf64(With(Note("Zelmo", 2, VersionDesc(1, 2, 3, 4))))},
        {"short description", Elf64(With(Note("Zelmo", 1, std::string(4, '\1'))))},
        {"owner without its zero", Elf64(With(Note("Zelmo\1", 1, VersionDesc(1, 2, 3, 4))))},
        {"no notes", Elf64(With(""))},
        {"note cut by its section", variant([](ElfSketch& s) { s.sectionSizeChange = -4; })},
        {"section beyond the file", variant([](ElfSketch& s) { s.sectionOffsetChange = 1000; })},
        {"section beyond 32 bits",
         variant([](ElfSketch& s) { s.sectionOffsetChange = 1ULL << 40; })},
        {"section size absurd", variant([](ElfSketch& s) { s.sectionSizeChange = 1LL << 40; })},
        {"not a note section", variant([](ElfSketch& s) { s.sectionType = SHT_PROGBITS; })},
        {"no section headers", variant([](ElfSketch& s) { s.sectionCount = 0; })},
        {"more section headers than the file holds",
         variant([](ElfSketch& s) { s.sectionCount = 4000; })},
        {"section headers beyond the file",
         variant([](ElfSketch& s) { s.headerOffsetChange = 100000; })},
        {"wrong section header size", variant([](ElfSketch& s) { s.sectionEntrySizeChange = 8; })},
        {"big-endian file", variant([](ElfSketch& s) { s.byteOrder = ELFDATA2MSB; })},
        {"name size near 4 GiB", Elf64(With(hugeName))},
        {"description size near 4 GiB", Elf64(With(hugeDesc))},
        {"ELF header cut", Elf64(With(kOurs)).substr(0, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.Write("f", c.bytes);
        Version version;
        EXPECT_FALSE(Read(dir.File("f"), version));
        EXPECT_EQ(version, kUntouched);
    }
    // A missing path and the root folder also fail without writing the outputs.
    Version version;
    EXPECT_FALSE(Read("/nonexistent/file", version));
    EXPECT_FALSE(Read("/", version));
    EXPECT_EQ(version, kUntouched);
}

} // namespace
