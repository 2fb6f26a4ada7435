/*
 * Draws the program's SVG pictures from Qt resources into square pixmaps and icons. PicturePixmap
 * maps the enum to a resource path and hands it to SvgPixmap, and PictureIcon collects that pixmap
 * at two sizes into one QIcon.
 */
#include "dialogs/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QString ResourcePath(TPicture picture) {
    switch (picture) {
    case TPicture::Program:
        return QStringLiteral(":/pictures/program.svg");
    case TPicture::Gateway:
        return QStringLiteral(":/pictures/gateway.svg");
    case TPicture::IoModule:
        return QStringLiteral(":/pictures/iomodule.svg");
    case TPicture::Router:
        return QStringLiteral(":/pictures/router.svg");
    }
    // This is reached only for a value outside the four enumerators. The empty path draws nothing,
    // leaving the pixmap transparent.
    return {};
}

} // namespace

QPixmap PicturePixmap(TPicture picture, int size) {
    return SvgPixmap(ResourcePath(picture), size);
}

QPixmap SvgPixmap(const QString& resource, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's content is undefined, so this fill is what any area left undrawn by the SVG
    // shows.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon PictureIcon(TPicture picture) {
    QIcon icon;
    // Exact 16 and 32 pixel drawings let the icon use a drawn-to-size image instead of scaling
    // one.
    for (const int size : {16, 32}) {
        icon.addPixmap(PicturePixmap(picture, size));
    }
    return icon;
}
