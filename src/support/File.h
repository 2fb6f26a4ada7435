#pragma once

#include "support/Platform.h"

#include <cstdint>
#include <string>

// The program's own names for how TFile opens a file and moves in it. The values are
// those of the Windows file API, so that a Windows build passes them on unchanged.

// Access: any combination.
inline constexpr std::uint32_t GENERIC_READ = 0x80000000U;
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000U;
// Creation disposition: exactly one.
inline constexpr std::uint32_t CREATE_NEW = 1;    // create; fails when the file exists
inline constexpr std::uint32_t CREATE_ALWAYS = 2; // create, or empty an existing file
inline constexpr std::uint32_t OPEN_EXISTING = 3; // open; fails when the file is missing
inline constexpr std::uint32_t OPEN_ALWAYS = 4;   // open, or create when missing
// Share modes: POSIX has no mandatory sharing, so these are accepted and have no effect;
// other programs may always read, write or delete the file.
inline constexpr std::uint32_t FILE_SHARE_READ = 0x1;
inline constexpr std::uint32_t FILE_SHARE_WRITE = 0x2;
// Flags and attributes: the sequential-scan hint asks the system for read-ahead.
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr std::uint32_t FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000U;
// Seek methods.
inline constexpr std::uint32_t FILE_BEGIN = 0;
inline constexpr std::uint32_t FILE_CURRENT = 1;
inline constexpr std::uint32_t FILE_END = 2;

// One open file with unbuffered, synchronous access: every Read and Write is one
// system request. Each operation that checks its outcome sets Failed, and LastError
// to the system error number (errno) of a failed system call or 0 after a successful
// one. In throwing mode a failure also throws the int 0 after it is recorded; in
// silent mode the result tells. Positions and sizes are 32-bit: a position that does
// not fit fails, a size is its low 32 bits.
class TFile {
public:
    explicit TFile(bool throwOnError = false);
    // As the constructor above, then Open with the other arguments.
    TFile(const std::string& fileName, std::uint32_t access, bool throwOnError,
          std::uint32_t flagsAndAttributes, std::uint32_t creationDisposition,
          std::uint32_t shareMode);
    // Closes the file; never throws, also in throwing mode.
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens fileName; false when a file is open already (then nothing changes) or the
    // system refuses (Failed, LastError). An unknown disposition fails with EINVAL.
    bool Open(const std::string& fileName, std::uint32_t access, std::uint32_t flagsAndAttributes,
              std::uint32_t creationDisposition, std::uint32_t shareMode);
    // Closes the file; false when none is open (nothing changes) or the system reports
    // a failure, after which the file counts as closed all the same.
    bool Close();
    // Writes count bytes; true only when all were written. BytesTransferred tells how
    // many were. No file or no buffer: Failed, LastError unchanged.
    bool Write(const void* buffer, std::uint32_t count);
    // Reads count bytes; true only when exactly count were read, so reaching the end
    // of the file early fails. BytesTransferred tells how many were read.
    bool Read(void* buffer, std::uint32_t count);
    // Moves the position by distance from FILE_BEGIN, FILE_CURRENT or FILE_END; fails
    // without moving when the new position would be negative or beyond 32 bits.
    bool Seek(std::int32_t distance, std::uint32_t method);
    // Makes the written data durable on disk; false on failure.
    bool Flush();
    // Seek from the beginning.
    bool SetPosition(std::uint32_t position);
    // The current position; 0 without a file (nothing changes), 0xFFFFFFFF on failure.
    std::uint32_t GetPosition();
    // The file's size (low 32 bits); 0 without a file (nothing changes) or on failure.
    std::uint32_t GetSize();
    // Reads the next text line into buffer, zero-terminated, with its own line end (at
    // most two CR or LF characters; a third, or any other character after one, starts
    // the next line). A line longer than bufferSize - 1 comes back in pieces. The
    // position moves to just after the line. False at the end of the file or on
    // failure (Failed), and without a file (Failed unchanged).
    bool ReadLine(char* buffer, std::uint32_t bufferSize);

    PlatformFile Handle = kNoFile;
    bool Failed = false;
    const bool ThrowOnError;
    std::uint32_t LastError = 0;
    std::uint32_t BytesTransferred = 0;

private:
    // Records the outcome and applies the throwing rule; returns !failed.
    bool Outcome(bool failed);
    // Moves to an absolute position known to fit.
    bool MoveTo(std::int64_t position);
};
