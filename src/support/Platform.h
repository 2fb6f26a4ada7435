#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The support library's only contact with the operating system. Every system call of
// the log, the file wrapper and the helpers goes through these functions, so another
// platform is one more implementation file of this header.

// An open file of the operating system; kNoFile while closed.
using PlatformFile = int;
inline constexpr PlatformFile kNoFile = -1;

// How PlatformOpenFile treats an existing or missing file.
enum class PlatformDisposition {
    CreateNew,    // create; fails when the file exists
    OpenAlways,   // open, or create when missing
    CreateAlways, // create, or empty an existing file
    OpenExisting, // open; fails when missing
};

// Where PlatformSeekFile counts from.
enum class PlatformOrigin { Begin, Current, End };

// The calling thread's last system error code.
int PlatformLastError();

// Opens path with the given rights; sequentialHint asks for read-ahead. Returns
// kNoFile and sets error on failure.
PlatformFile PlatformOpenFile(const std::string& path, bool read, bool write,
                              PlatformDisposition disposition, bool sequentialHint, int& error);
// Closes file; false with error set when the system reports a failure (the file is
// closed all the same).
bool PlatformCloseFile(PlatformFile file, int& error);
// Reads up to size bytes; the count read (0 at the end of the file), or -1 with error.
std::ptrdiff_t PlatformReadFile(PlatformFile file, void* buffer, std::size_t size, int& error);
// Writes size bytes, continuing after partial writes; the count written, which is
// less than size only on failure (then error is set).
std::size_t PlatformWriteFile(PlatformFile file, const void* buffer, std::size_t size, int& error);
// Moves the file position; the new position from the start, or -1 with error.
std::int64_t PlatformSeekFile(PlatformFile file, std::int64_t distance, PlatformOrigin origin,
                              int& error);
// The file's size in bytes, or -1 with error.
std::int64_t PlatformFileSize(PlatformFile file, int& error);
// Makes the written data durable on disk; false with error on failure.
bool PlatformFlushFile(PlatformFile file, int& error);
// Takes an exclusive lock on file without waiting; true when this call holds it. The
// lock goes with the last close of the file, and with the process however it ends.
bool PlatformLockFile(PlatformFile file);
// True while file still has a name in its folder (nobody removed it since it was opened).
bool PlatformFileHasName(PlatformFile file);

// Appends bytes to path in one write, creating the file when missing, and closes it
// again. Writes of concurrent callers never interleave inside one call's bytes.
// False when the file cannot be opened or written.
bool PlatformAppendToFile(const std::string& path, const char* bytes, std::size_t size);

// Replaces target by source in one step, so that readers see either the old or the
// new file, never a mixture; source takes the permission bits of an existing target
// first. False with error when it cannot.
bool PlatformReplaceFile(const std::string& source, const std::string& target, int& error);
// Removes the file; false with error when it cannot.
bool PlatformRemoveFile(const std::string& path, int& error);

// The file that path finally names: symbolic links in its last part are followed, a
// relative link from the link's own folder; path itself when it is no link. A chain
// of links that never ends gives the last link reached.
std::string PlatformLinkTarget(const std::string& path);
// The names in folder, without "." and ".."; empty when it cannot be read.
std::vector<std::string> PlatformFolderNames(const std::string& folder);

// Creates folder and any missing parents; true when it exists as a folder afterwards.
bool PlatformMakeFolders(const std::string& folder);
// True when path names an existing folder.
bool PlatformIsFolder(const std::string& path);
// The running executable's full path; empty when the system does not tell.
std::string PlatformExecutablePath();
// The running process's id.
int PlatformProcessId();
// The environment variable's value; empty when unset.
std::string PlatformEnvironment(const char* name);

// The system's message for an error code, without trailing line breaks; empty when
// the system has no message of its own for it.
std::string PlatformErrorText(int code);

// The current local date in the user's short date format and the time in the user's
// long time format, as zero-terminated texts; each is empty when the system cannot
// give it or it does not fit its buffer.
void PlatformLocalDateTime(char* date, std::size_t dateSize, char* time, std::size_t timeSize);
