#pragma once

#include <QByteArray>
#include <QString>

// The installer's file name: the Debian package on Linux, the setup program on Windows.
#ifdef Q_OS_WIN
constexpr const char* InstallerName = "setup.exe";
#else
constexpr const char* InstallerName = "setup.deb";
#endif

// Writes bytes to path in one step: into a new file beside it first, then renamed over
// an older file. True on success; false with the system's error text in error, leaving
// the older file (or none) and no part of the new one.
bool SaveInstaller(const QString& path, const QByteArray& bytes, QString& error);
