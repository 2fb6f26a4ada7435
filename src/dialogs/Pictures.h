#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures: its 128 by 128 picture and the small images of the
// device families in the device list.
enum class TPicture { Program, Gateway, IoModule, Router };

// The picture drawn square at size by size pixels, on a transparent background.
QPixmap PicturePixmap(TPicture picture, int size);

// The SVG picture of a resource drawn the same way; transparent when it is missing.
QPixmap SvgPixmap(const QString& resource, int size);

// The picture as an icon, drawn sharp at 16 and 32 pixels.
QIcon PictureIcon(TPicture picture);
