/*
 * Registers Tahoma from font files in a folder with Qt's font database and makes it, or the
 * system's sans-serif font when the regular file is unusable, the application font at a fixed
 * pixel height.
 */
#include "dialogs/ProgramFont.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace {

// The family of the font file, or empty text when the file is missing or not a font.
QString AddFontFile(const QString& path) {
    if (!QFile::exists(path)) {
        return {};
    }
    const int id = QFontDatabase::addApplicationFont(path);
    // addApplicationFont returns -1 when the file cannot be loaded as a font.
    if (id < 0) {
        return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

QFont InstallProgramFont(const QString& folder) {
    const QDir dir(folder);
    const QString family = AddFontFile(dir.filePath(QStringLiteral("tahoma.ttf")));
    QFont font;
    if (!family.isEmpty()) {
        // The bold face is tried only after the regular one loaded; its result is ignored, so a
        // missing bold file leaves the regular font in use.
        AddFontFile(dir.filePath(QStringLiteral("tahomabd.ttf")));
        font = QFont(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    // A pixel size, not a point size, so the text height does not follow the screen's DPI.
    font.setPixelSize(ProgramFontPixelSize);
    QApplication::setFont(font);
    return font;
}
