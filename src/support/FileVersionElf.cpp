#include "support/File.h"
#include "support/Func.h"

#include <bit>
#include <cstring>
#include <elf.h>
#include <vector>

// The version record is an ELF note (owner "Zelmo", type 1) whose description is four
// little-endian 16-bit numbers: major, minor, release, build.

namespace {

constexpr char kOwner[] = "Zelmo";
constexpr std::uint32_t kVersionNoteType = 1;
// Four 16-bit numbers.
constexpr std::uint32_t kVersionSize = 8;
// Note sections hold little; anything larger is not one of ours and is not read.
constexpr std::uint64_t kMaxNoteSection = 64 * 1024;
// More section headers than this mark a broken or hostile file.
constexpr std::size_t kMaxSectionHeaders = 4096;

struct Version {
    std::uint16_t major;
    std::uint16_t minor;
    std::uint16_t release;
    std::uint16_t build;
};
static_assert(sizeof(Version) == kVersionSize);

// Reads count bytes at offset; false when the file is shorter.
bool ReadAt(TFile& file, std::uint64_t offset, void* buffer, std::uint64_t count) {
    if (offset > 0xFFFFFFFEU || count > 0xFFFFFFFFU) {
        return false;
    }
    return file.SetPosition(static_cast<std::uint32_t>(offset)) &&
           file.Read(buffer, static_cast<std::uint32_t>(count));
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Looks through one note section's bytes for the version note, never reading past
// them.
bool FindVersionNote(const std::vector<unsigned char>& notes, std::uint64_t alignment,
                     Version& version) {
    std::uint64_t at = 0;
    while (notes.size() - at >= sizeof(Elf64_Nhdr)) {
        // The note header is the same three 32-bit words in both ELF classes.
        static_assert(sizeof(Elf64_Nhdr) == sizeof(Elf32_Nhdr) && sizeof(Elf32_Nhdr) == 12);
        Elf32_Nhdr header{};
        std::memcpy(&header, notes.data() + at, sizeof header);
        // Name and description start on the section's alignment, counted from the
        // section's start.
        const std::uint64_t nameAt = at + sizeof header;
        const std::uint64_t descAt = AlignUp(nameAt + header.n_namesz, alignment);
        const std::uint64_t next = AlignUp(descAt + header.n_descsz, alignment);
        if (descAt + header.n_descsz > notes.size()) {
            return false;
        }
        if (header.n_type == kVersionNoteType && header.n_namesz == sizeof kOwner &&
            header.n_descsz == kVersionSize &&
            std::memcmp(notes.data() + nameAt, kOwner, sizeof kOwner) == 0) {
            std::memcpy(&version, notes.data() + descAt, sizeof version);
            return true;
        }
        if (next >= notes.size()) {
            return false;
        }
        at = next;
    }
    return false;
}

template <typename Header, typename SectionHeader> bool FindVersion(TFile& file, Version& version) {
    Header header{};
    if (!ReadAt(file, 0, &header, sizeof header) || header.e_shentsize != sizeof(SectionHeader) ||
        header.e_shnum == 0 || header.e_shnum > kMaxSectionHeaders) {
        return false;
    }
    std::vector<SectionHeader> sections(header.e_shnum);
    if (!ReadAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(SectionHeader))) {
        return false;
    }
    for (const SectionHeader& section : sections) {
        if (section.sh_type != SHT_NOTE || section.sh_size == 0 ||
            section.sh_size > kMaxNoteSection) {
            continue;
        }
        std::vector<unsigned char> notes(static_cast<std::size_t>(section.sh_size));
        if (!ReadAt(file, section.sh_offset, notes.data(), notes.size())) {
            continue;
        }
        const std::uint64_t alignment = section.sh_addralign == 8 ? 8 : 4;
        if (FindVersionNote(notes, alignment, version)) {
            return true;
        }
    }
    return false;
}

bool ReadVersion(const std::string& fileName, Version& version) {
    TFile file(fileName, GENERIC_READ, false, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
               FILE_SHARE_READ);
    unsigned char ident[EI_NIDENT] = {};
    if (file.Handle == kNoFile || !ReadAt(file, 0, ident, sizeof ident) ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    // The headers are read as this machine's own structures and the record is
    // little-endian, so both the file and this machine must be little-endian.
    if (ident[EI_DATA] != ELFDATA2LSB || std::endian::native != std::endian::little) {
        return false;
    }
    if (ident[EI_CLASS] == ELFCLASS64) {
        return FindVersion<Elf64_Ehdr, Elf64_Shdr>(file, version);
    }
    if (ident[EI_CLASS] == ELFCLASS32) {
        return FindVersion<Elf32_Ehdr, Elf32_Shdr>(file, version);
    }
    return false;
}

} // namespace

bool GetFileVersion(const std::string& fileName, std::uint16_t& major, std::uint16_t& minor,
                    std::uint16_t& release, std::uint16_t& build) {
    Version version{};
    if (!ReadVersion(fileName, version)) {
        return false;
    }
    major = version.major;
    minor = version.minor;
    release = version.release;
    build = version.build;
    return true;
}
