/*
 * Draws the update window's pictures from SVG resources through SvgPixmap: HistoryPixmap picks a
 * history picture by its THistoryImage value at HistoryImageSize, and UpdateButtonPixmap draws the
 * button picture at any size asked for.
 */
#include "update/UpdatePictures.h"

#include "dialogs/Pictures.h"

#include <array>

namespace {

// In THistoryImage order.
constexpr std::array<const char*, HistoryImageCount> HistoryResources = {
    ":/update/version.svg", ":/update/added.svg",     ":/update/improved.svg",
    ":/update/fixed.svg",   ":/update/note.svg",      ":/update/removed.svg",
    ":/update/person.svg",  ":/update/scheduled.svg",
};

} // namespace

QPixmap HistoryPixmap(THistoryImage image) {
    // at() throws std::out_of_range for a value past the table instead of reading beyond it.
    return SvgPixmap(QString::fromLatin1(HistoryResources.at(static_cast<std::size_t>(image))),
                     HistoryImageSize);
}

QPixmap UpdateButtonPixmap(int size) {
    return SvgPixmap(QStringLiteral(":/update/update.svg"), size);
}
