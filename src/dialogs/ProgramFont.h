#pragma once

#include <QFont>
#include <QString>

// Where Debian's fonts-wine package puts its Tahoma, outside the system font path.
inline constexpr const char* TahomaFolder = "/usr/share/wine/fonts";

// The pixel height of the program's text in every window.
inline constexpr int ProgramFontPixelSize = 13;

// Makes Tahoma at 13 pixels the font of every window of the application. Tahoma (and
// its bold face) is taken from the files tahoma.ttf and tahomabd.ttf in folder when
// they are there; otherwise the system's sans-serif font is used at the same size.
// Returns the font set. Needs the QApplication to exist.
QFont InstallProgramFont(const QString& folder = QString::fromLatin1(TahomaFolder));
