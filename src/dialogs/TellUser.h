#pragma once

#include <QString>

class QWidget;

// Shows text in the program's modal message window over owner and returns when the
// user has closed it. Unlike the 8-bit ShowFormMessage it keeps every character of
// the text, such as those of a Cyrillic language file.
void TellUser(QWidget* owner, const QString& text);
