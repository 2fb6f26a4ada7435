#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// The body of "release.txt" as the program's 8-bit (Windows-1252) lines. A byte-order
// mark of UTF-8, UTF-16 LE or UTF-16 BE selects that encoding (a character that 1252
// cannot hold becomes "?"); without one the bytes are 1252 already. Lines end at CR,
// LF or CR LF; a last line without an end counts, an empty body has no lines.
std::vector<std::string> ReleaseLines(const QByteArray& body);
