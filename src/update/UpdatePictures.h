#pragma once

#include "update/ReleaseHistory.h"

#include <QPixmap>

// The pictures of the update window, drawn for this program as SVG.

// Side of a history picture, in pixels.
constexpr int HistoryImageSize = 16;

// The picture of a history line, HistoryImageSize square.
QPixmap HistoryPixmap(THistoryImage image);

// The Update button's picture, size square.
QPixmap UpdateButtonPixmap(int size);
