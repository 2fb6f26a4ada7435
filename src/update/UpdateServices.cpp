/*
 * Supplies the real program's side of TUpdateServices: the running version, read from the
 * executable's own version record, and opening a file with the desktop's default application for
 * it.
 */
#include "update/UpdateServices.h"

#include "support/Func.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

TPackedVersion RunningVersion() {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
    const std::string program =
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    if (!GetFileVersion(program, major, minor, release, build)) {
        // A missing or unreadable version record gives 0, which counts every listed version as
        // newer.
        return 0;
    }
    return PackVersion(major, minor);
}

bool OpenWithDesktop(const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
