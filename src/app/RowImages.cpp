#include "app/RowImages.h"

#include "dialogs/Pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <iterator>

namespace {

constexpr TPicture kImages[] = {TPicture::Gateway, TPicture::IoModule, TPicture::Router};
// The list's images are drawn at these sizes; the mark takes the lower right part.
constexpr int kSizes[] = {16, 32};
constexpr double kMarkShare = 0.6;

// A red disc for an error, an amber triangle for a warning, each with a white stroke
// so that it stands out on the family's picture.
void DrawMark(QPainter& painter, int size, TSeverity mark) {
    const double side = size * kMarkShare;
    const QRectF box(size - side, size - side, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, size / 16.0));
    if (mark == TSeverity::Error) {
        painter.setBrush(QColor(0xD0, 0x21, 0x21));
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top() + 0.5);
        triangle.lineTo(box.right() - 0.5, box.bottom() - 0.5);
        triangle.lineTo(box.left() + 0.5, box.bottom() - 0.5);
        triangle.closeSubpath();
        painter.setBrush(QColor(0xF0, 0xA0, 0x00));
        painter.drawPath(triangle);
    }
}

QIcon MakeImage(int image, std::optional<TSeverity> mark) {
    const QIcon plain = PictureIcon(kImages[image]);
    if (!mark) {
        return plain;
    }
    QIcon marked;
    for (const int size : kSizes) {
        QPixmap pixmap = plain.pixmap(size, size);
        QPainter painter(&pixmap);
        DrawMark(painter, size, *mark);
        painter.end();
        marked.addPixmap(pixmap);
    }
    return marked;
}

} // namespace

QIcon RowImage(int image, std::optional<TSeverity> mark) {
    constexpr int kImageCount = static_cast<int>(std::size(kImages));
    if (image < 0 || image >= kImageCount) {
        return QIcon();
    }
    // Unmarked, warning, error: drawn once each, shared by every row.
    static const auto images = [] {
        std::array<std::array<QIcon, 3>, std::size(kImages)> all;
        for (int i = 0; i < kImageCount; ++i) {
            all[i] = {MakeImage(i, std::nullopt), MakeImage(i, TSeverity::Warning),
                      MakeImage(i, TSeverity::Error)};
        }
        return all;
    }();
    const int column = !mark ? 0 : *mark == TSeverity::Warning ? 1 : 2;
    return images[static_cast<std::size_t>(image)][static_cast<std::size_t>(column)];
}
