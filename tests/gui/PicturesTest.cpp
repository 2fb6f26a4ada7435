/*
 * Checks that each program picture renders as a square pixmap with a plausible share of drawn
 * pixels, that its icon offers 16 and 32 pixel sizes, and that installing the program font gives a
 * 13-pixel application default. The font is checked both when no font file can be found and when
 * the Tahoma file is present. DrawnPixels, which counts non-transparent pixels, is the measure
 * shared by the picture and icon tests. The font tests compare the returned font with what the
 * application and a freshly made widget end up using.
 */
#include "dialogs/Pictures.h"

#include "TestFolder.h"
#include "dialogs/ProgramFont.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QTest>

// Lets TPicture values sit in a QTest data column, which QFETCH in picture and icon needs.
Q_DECLARE_METATYPE(TPicture)

namespace {

// How many pixels of the image are not fully transparent.
int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any nonzero alpha counts, so half-transparent edge pixels are counted as drawn.
            drawn += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

// The program's pictures come from its resources and its font is Tahoma at 13 pixels.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void picture_data();
    void picture();
    // Reuses the picture rows, so both tests cover the same four pictures.
    void icon_data() { picture_data(); }
    void icon();
    void fontFallback();
    void fontFromWineFolder();
};

void PicturesTest::picture_data() {
    QTest::addColumn<TPicture>("picture");
    QTest::newRow("program") << TPicture::Program;
    QTest::newRow("gateway") << TPicture::Gateway;
    QTest::newRow("I/O module") << TPicture::IoModule;
    QTest::newRow("router") << TPicture::Router;
}

// A missing or broken resource draws nothing; a real picture covers a fair part of its
// square and leaves some of it clear.
void PicturesTest::picture() {
    QFETCH(TPicture, picture);
    for (const int size : {16, 128}) {
        const QImage image = PicturePixmap(picture, size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        const int drawn = DrawnPixels(image);
        // Worked numbers: at 16 pixels more than 51 of the 256 pixels must be drawn and fewer than
        // 256; at 128, more than 3276 of 16384.
        QVERIFY2(drawn > size * size / 5, qPrintable(QString::number(drawn)));
        QVERIFY2(drawn < size * size, qPrintable(QString::number(drawn)));
    }
}

void PicturesTest::icon() {
    QFETCH(TPicture, picture);
    const QIcon icon = PictureIcon(picture);
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(DrawnPixels(icon.pixmap(16, 16).toImage()) > 0);
}

void PicturesTest::fontFallback() {
    // An empty folder, so no font file is found there and the fallback path is taken.
    TTestFolder noFonts;
    QVERIFY(noFonts.IsValid());
    const QFont font = InstallProgramFont(noFonts.Path());
    QCOMPARE(font.pixelSize(), 13);
    QCOMPARE(QApplication::font(), font);
    // A widget made after the install picks up the application font.
    QCOMPARE(QWidget().font().pixelSize(), 13);
}

void PicturesTest::fontFromWineFolder() {
    // The test only runs when tahoma.ttf exists in TahomaFolder.
    if (!QFileInfo::exists(QString::fromLatin1(TahomaFolder) + QStringLiteral("/tahoma.ttf"))) {
        QSKIP("fonts-wine is not installed");
    }
    const QFont font = InstallProgramFont();
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pixelSize(), 13);
    QWidget widget;
    // QFontInfo reports the font actually resolved, so a silent substitution by another family
    // would fail here.
    const QFontInfo used(widget.font());
    QCOMPARE(used.family(), QStringLiteral("Tahoma"));
    QCOMPARE(used.pixelSize(), 13);
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
