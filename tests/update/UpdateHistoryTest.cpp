/*
 * Checks the update window's version history, the decoding of the release file, the lookup of the
 * update address, the history pictures and the main window's update menu entry. Each _data
 * function feeds rows to its test slot through QFETCH. fillHistory builds a TFormUpgrade and
 * flattens its tree with TreeLines, which identifies each item's icon through ImageOf by comparing
 * pixels with every HistoryPixmap. baseUrl and menuEntry write an Update.ini into a temporary
 * folder before the code under test reads it, and TLines is registered as a metatype so it can
 * serve as a data column.
 */
#include "MainWindowFixture.h"
#include "TestFolder.h"
#include "app/UFMain.h"
#include "update/ReleaseText.h"
#include "update/UFUpgrade.h"
#include "update/UpdateBaseUrl.h"
#include "update/UpdatePictures.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

using TLines = std::vector<std::string>;
Q_DECLARE_METATYPE(TLines)

namespace {

// The history picture an item shows; -1 when it is none of them.
int ImageOf(const QTreeWidgetItem& item) {
    // Renders the icon at the pictures' own size and compares whole images. A picture drawn
    // differently matches nothing and gives -1, and the loop index follows the THistoryImage order
    // through the cast.
    const QImage shown = item.icon(0).pixmap(HistoryImageSize, HistoryImageSize).toImage();
    for (int image = 0; image < HistoryImageCount; ++image) {
        if (shown == HistoryPixmap(static_cast<THistoryImage>(image)).toImage()) {
            return image;
        }
    }
    return -1;
}

// The tree as "image|text" lines, children indented by two blanks.
QStringList TreeLines(const QTreeWidget& tree) {
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tree.topLevelItem(i);
        // The number before "|" is the THistoryImage index from ImageOf. Only two levels are
        // walked: versions and their items.
        lines << QStringLiteral("%1|%2").arg(ImageOf(*node)).arg(node->text(0));
        for (int j = 0; j < node->childCount(); ++j) {
            lines << QStringLiteral("  %1|%2")
                         .arg(ImageOf(*node->child(j)))
                         .arg(node->child(j)->text(0));
        }
    }
    return lines;
}

// Counts the pixels with any non-zero alpha, so a fully transparent image counts 0.
int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            drawn += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
    }
    return drawn;
}

// Prepends the byte-order mark, then writes each UTF-16 code unit in the chosen order. For U+00E9,
// big-endian gives bytes 00 E9 and little-endian gives E9 00. Characters beyond 16 bits already
// arrive as two surrogate units.
std::string Utf16(const QString& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace

// The version history in the update window, the decoding of "release.txt", the update
// server's address and the menu entry that leads to it; nothing here opens a socket.
class UpdateHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void fillHistory_data();
    void fillHistory();
    void windowShowsInstalledVersion_data();
    void windowShowsInstalledVersion();
    void releaseLines_data();
    void releaseLines();
    void baseUrl_data();
    void baseUrl();
    void pictures();
    void runningVersion();
    void menuEntry_data();
    void menuEntry();
};

// Each row gives the installed version packed by PackVersion, the release lines, the count
// FillHistory must return, the NewestVersion it must set and the expected tree lines.
void UpdateHistoryTest::fillHistory_data() {
    QTest::addColumn<quint32>("installed");
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("newest");
    QTest::addColumn<QStringList>("tree");

    QTest::newRow("two newer, stops at the running one")
        << PackVersion(2, 1)
        << TLines{"2.3 (12.05.2024)", "+ New function", "2.2 (01.02.2024)", "* Fix",
                  "2.1 (01.01.2024)", "- Old item"}
        << 2 << PackVersion(2, 3)
        << QStringList{"0|Version: 2.3  Date: (12.05.2024)", "  1|New function",
                       "0|Version: 2.2  Date: (01.02.2024)", "  2|Fix"};
    QTest::newRow("equal version")
        << PackVersion(2, 1) << TLines{"2.1 (01.01.2024)", "+ x"} << 0 << 0U << QStringList{};
    QTest::newRow("version line without a dot")
        << PackVersion(2, 1) << TLines{"3 (01.01.2025)", "+ x", "2.5 (01.01.2024)"} << 0 << 0U
        << QStringList{};
    // 2.10 counts as newer than 2.9 because minor parts compare as integers; as text, "10" would
    // sort before "9".
    QTest::newRow("minor numbers compare as numbers")
        << PackVersion(2, 9) << TLines{"2.10 (x)", "2.9 (y)"} << 1 << PackVersion(2, 10)
        << QStringList{"0|Version: 2.10  Date: (x)"};
    QTest::newRow("major decides first")
        << PackVersion(2, 9) << TLines{"3.0 (x)", "2.12 (y)", "2.8 (z)"} << 2 << PackVersion(3, 0)
        << QStringList{"0|Version: 3.0  Date: (x)", "0|Version: 2.12  Date: (y)"};
    // Listing stops at the first version that is not newer than the installed one, so 2.2 after
    // 2.0 is never reached. A version line without date text shows an empty Date.
    QTest::newRow("older version in between stops")
        << PackVersion(2, 1) << TLines{"2.3", "2.0", "2.2"} << 1 << PackVersion(2, 3)
        << QStringList{"0|Version: 2.3  Date: "};
    // "3.0 (" is 5 characters, and with 58 A's the line reaches 63. Everything after that,
    // including the closing parenthesis, is dropped.
    QTest::newRow("date cut at the 63rd character")
        << PackVersion(1, 0) << TLines{"3.0 (" + std::string(70, 'A') + ")"} << 1
        << PackVersion(3, 0)
        << QStringList{"0|Version: 3.0  Date: (" + QString(58, QLatin1Char('A'))};
    // The word between the version and the parenthesis is dropped, and the trailing blank and the
    // \x01 byte are gone from the date.
    QTest::newRow("date trimmed, parentheses kept")
        << PackVersion(1, 0) << TLines{"2.5 beta ( 1.1.2025 ) \x01"} << 1 << PackVersion(2, 5)
        << QStringList{"0|Version: 2.5  Date: ( 1.1.2025 )"};
    QTest::newRow("a dot only in the date")
        << PackVersion(1, 0) << TLines{"7 beta (1.2)"} << 0 << 0U << QStringList{};
    // The dot here is the 64th character (after "4" and 62 blanks), outside the first 63
    // characters, so the line is not a version line.
    QTest::newRow("a dot beyond the 63 characters does not count")
        << PackVersion(1, 0) << TLines{"4" + std::string(62, ' ') + ".1 (d)"} << 0 << 0U
        << QStringList{};
    // Only the low 16 bits of each number are kept: 65538 becomes 2 and 65537 becomes 1, giving
    // version 2.1.
    QTest::newRow("numbers cut to 16 bits")
        << PackVersion(1, 0) << TLines{"65538.65537 (d)"} << 1 << PackVersion(2, 1)
        << QStringList{"0|Version: 2.1  Date: (d)"};
    // The tab after "+" becomes four spaces before the first two characters are dropped, which
    // leaves three leading spaces.
    QTest::newRow("tabs become four spaces")
        << PackVersion(1, 0) << TLines{"2.0\t(d)", "+\tTab\titem"} << 1 << PackVersion(2, 0)
        << QStringList{"0|Version: 2.0  Date: (d)", "  1|   Tab    item"};
    QTest::newRow("items before the first version do not appear")
        << PackVersion(1, 0) << TLines{"+ orphan", "* orphan too", "2.0 (d)", "+ child"} << 1
        << PackVersion(2, 0) << QStringList{"0|Version: 2.0  Date: (d)", "  1|child"};
    // Lines shorter than two characters give no item, while "- c" still lands under version 2.0
    // with picture 3.
    QTest::newRow("short lines are skipped")
        << PackVersion(1, 0) << TLines{"", "2.0 (d)", "+", "", "x", "- c", "5"} << 1
        << PackVersion(2, 0) << QStringList{"0|Version: 2.0  Date: (d)", "  3|c"};
    // The markers + * - @ ! $ ^ map to pictures 1 to 7, and the unknown "?" falls back to 4. "ab"
    // also gets 4 with empty text, since the first two characters are taken as marker and
    // separator.
    QTest::newRow("every marker's image")
        << PackVersion(1, 0)
        << TLines{"2.0", "+ a", "* b", "- c", "@ d", "! e", "$ f", "^ g", "? h", "ab"} << 1
        << PackVersion(2, 0)
        << QStringList{"0|Version: 2.0  Date: ",
                       "  1|a",
                       "  2|b",
                       "  3|c",
                       "  4|d",
                       "  5|e",
                       "  6|f",
                       "  7|g",
                       "  4|h",
                       "  4|"};
    // Installed version 0 counts as unknown, so every version line is newer, even 0.1.
    QTest::newRow("unknown installed version lists all")
        << 0U << TLines{"0.1 (d)", "+ first"} << 1 << PackVersion(0, 1)
        << QStringList{"0|Version: 0.1  Date: (d)", "  1|first"};
    // The single bytes 0xE9 and 0x80 appear as é and the euro sign, so each byte is read through
    // that code page and not as UTF-8.
    QTest::newRow("8-bit text shown as Windows-1252")
        << PackVersion(1, 0) << TLines{"2.0 (d\xE9)", "+ caf\xE9 \x80"} << 1 << PackVersion(2, 0)
        << QStringList{QStringLiteral("0|Version: 2.0  Date: (d\u00E9)"),
                       QStringLiteral("  1|caf\u00E9 \u20AC")};
}

// Constructing the form must register it in the global FormUpgrade. After a fill, every version
// item is expanded and the first one is current; for an empty tree, both sides of that comparison
// are null.
void UpdateHistoryTest::fillHistory() {
    QFETCH(quint32, installed);
    QFETCH(TLines, lines);
    QFETCH(int, count);
    QFETCH(quint32, newest);
    QFETCH(QStringList, tree);
    TFormUpgrade form(nullptr, installed);
    QCOMPARE(FormUpgrade, &form);
    QCOMPARE(form.FillHistory(lines), count);
    QCOMPARE(form.NewestVersion, newest);
    auto* view = form.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QVERIFY(view);
    QCOMPARE(TreeLines(*view), tree);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QVERIFY(view->topLevelItem(i)->isExpanded());
    }
    QCOMPARE(view->currentItem(), view->topLevelItem(0));
    // A second fill starts from an empty tree.
    QCOMPARE(form.FillHistory(lines), count);
    QCOMPARE(TreeLines(*view), tree);
}

void UpdateHistoryTest::windowShowsInstalledVersion_data() {
    QTest::addColumn<quint32>("installed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("known") << PackVersion(2, 10) << "2.10";
    QTest::newRow("unknown") << 0U << "---";
}

// The form lives in its own scope so that its destructor runs before the last check, which needs
// FormUpgrade cleared again. Clicking Update on the shown dialog must accept and hide it.
void UpdateHistoryTest::windowShowsInstalledVersion() {
    QFETCH(quint32, installed);
    QFETCH(QString, shown);
    {
        TFormUpgrade form(nullptr, installed);
        QCOMPARE(form.windowTitle(), QStringLiteral("Program update"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelVersion"))->text(), shown);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelVer"))->text(),
                 QStringLiteral("Installed version"));
        auto* update = form.findChild<QPushButton*>(QStringLiteral("BitBtnUpdate"));
        QCOMPARE(update->text(), QStringLiteral("Update"));
        QVERIFY(!update->icon().isNull());
        form.show();
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
    }
    QCOMPARE(FormUpgrade, nullptr);
}

// U+0416 has no byte in the single-byte result and becomes "?", while é and the euro sign map to
// 0xE9 and 0x80. Without a mark the body passes through byte for byte, UTF-8 sequences included.
// Each of \r, \n and \r\n ends one line, and a final line end adds no empty line.
void UpdateHistoryTest::releaseLines_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<TLines>("lines");
    const QString unicode = QStringLiteral("2.0 (d)\r\n+ caf\u00E9 \u20AC \u0416");
    const TLines decoded{"2.0 (d)", "+ caf\xE9 \x80 ?"};
    QTest::newRow("no mark: Windows-1252 as it is")
        << QByteArray("2.0 (d\xE9)\r\n+ \x80\xC3\xA9") << TLines{"2.0 (d\xE9)", "+ \x80\xC3\xA9"};
    QTest::newRow("UTF-8 mark") << ("\xEF\xBB\xBF" + unicode.toUtf8()) << decoded;
    QTest::newRow("UTF-16 LE mark") << QByteArray::fromStdString(Utf16(unicode, false)) << decoded;
    QTest::newRow("UTF-16 BE mark") << QByteArray::fromStdString(Utf16(unicode, true)) << decoded;
    QTest::newRow("line ends") << QByteArray("a\rb\n\nc\r\n\r\nd")
                               << TLines{"a", "b", "", "c", "", "d"};
    QTest::newRow("last line end adds no line") << QByteArray("a\r\n") << TLines{"a"};
    QTest::newRow("one empty line") << QByteArray("\n") << TLines{""};
    QTest::newRow("empty body") << QByteArray() << TLines{};
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << TLines{};
    // Only the full three-byte UTF-8 mark counts. Two of its bytes stay as ordinary text at the
    // start of the line.
    QTest::newRow("half a mark is text") << QByteArray("\xEF\xBB"
                                                       "1.0")
                                         << TLines{"\xEF\xBB"
                                                   "1.0"};
}

void UpdateHistoryTest::releaseLines() {
    QFETCH(QByteArray, body);
    QFETCH(TLines, lines);
    QCOMPARE(ReleaseLines(body), lines);
}

// Rows say whether Update.ini exists, its bytes, the expected address and whether a server counts
// as configured. Only a PATH key in the [UPDATE] section counts, in any letter case; otherwise the
// built-in default comes back and configured is false.
void UpdateHistoryTest::baseUrl_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("configured");
    const QString standard = QString::fromLatin1(DefaultUpdateBaseUrl);
    QTest::newRow("no Update.ini") << false << QByteArray() << standard << false;
    QTest::newRow("without the key")
        << true << QByteArray("[UPDATE]\r\nOTHER=http://10.0.0.1/\r\n\r\n[MORE]\r\nX=1\r\n")
        << standard << false;
    QTest::newRow("key in another section")
        << true << QByteArray("[OTHER]\r\nPATH=http://10.0.0.1/\r\n") << standard << false;
    QTest::newRow("http PATH") << true << QByteArray("[UPDATE]\r\nPATH=http://10.0.0.1/upd/\r\n")
                               << "http://10.0.0.1/upd/" << true;
    QTest::newRow("https PATH, any letter case")
        << true << QByteArray("[update]\npath=https://updates.example.org/z/\n")
        << "https://updates.example.org/z/" << true;
    QTest::newRow("empty file") << true << QByteArray() << standard << false;
}

void UpdateHistoryTest::baseUrl() {
    QFETCH(bool, present);
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(bool, configured);
    // The built-in address is checked apart from the rows: it must use https and end in the fixed
    // update folder.
    QVERIFY(QString::fromLatin1(DefaultUpdateBaseUrl).startsWith(QStringLiteral("https://")));
    QVERIFY(QString::fromLatin1(DefaultUpdateBaseUrl)
                .endsWith(QStringLiteral("/update/rezidada_vavododero/")));
    const TTestFolder folder;
    const QString file = folder.File(QStringLiteral("Update.ini"));
    if (present) {
        QVERIFY(folder.Write(QStringLiteral("Update.ini"), ini));
    }
    QCOMPARE(QString::fromStdString(GetUpdateBaseUrl(folder.Path().toStdString())), url);
    QCOMPARE(UpdateServerConfigured(folder.Path().toStdString()), configured);
    // Only read: a missing file is not created, a present one keeps every byte.
    QCOMPARE(QFile::exists(file), present);
    if (present) {
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), ini);
    }
}

// Each picture is drawn (a missing resource draws nothing) and differs from the others.
void UpdateHistoryTest::pictures() {
    // The raw pixel bytes of each picture go into a set, and a failed insert means two pictures
    // render the same. The lower bound of one sixth of the area catches a missing resource, and
    // the upper bound catches a fully opaque square.
    std::set<QByteArray> seen;
    for (int image = 0; image < HistoryImageCount; ++image) {
        const QImage drawn = HistoryPixmap(static_cast<THistoryImage>(image)).toImage();
        QCOMPARE(drawn.size(), QSize(HistoryImageSize, HistoryImageSize));
        const int pixels = DrawnPixels(drawn);
        QVERIFY2(pixels > HistoryImageSize * HistoryImageSize / 6,
                 qPrintable(QString::number(image)));
        QVERIFY2(pixels < HistoryImageSize * HistoryImageSize, qPrintable(QString::number(image)));
        const QByteArray bits(reinterpret_cast<const char*>(drawn.constBits()),
                              drawn.sizeInBytes());
        QVERIFY2(seen.insert(bits).second, qPrintable(QString::number(image)));
    }
    // For the 32-pixel button, more than 32 * 32 / 6 = 170 pixels (integer division) must be
    // drawn.
    const QImage button = UpdateButtonPixmap(32).toImage();
    QVERIFY(DrawnPixels(button) > 32 * 32 / 6);
}

// The version the build wrote into this executable.
void UpdateHistoryTest::runningVersion() {
    // The packed running version must equal the pair that the build's version macros define.
    QCOMPARE(RunningVersion(), PackVersion(ZELMO_VERSION_MAJOR, ZELMO_VERSION_MINOR));
}

void UpdateHistoryTest::menuEntry_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("visible");
    QTest::newRow("no Update.ini") << false << QByteArray() << false;
    QTest::newRow("Update.ini without PATH") << true << QByteArray("[UPDATE]\r\n") << false;
    QTest::newRow("Update.ini with PATH")
        << true << QByteArray("[UPDATE]\r\nPATH=https://updates.example.org/z/\r\n") << true;
}

// Update.ini goes into the fixture's program folder before Open builds the window, because the
// entry's visibility comes from that file. The QFile closes, and so flushes, at the end of the if
// block.
void UpdateHistoryTest::menuEntry() {
    QFETCH(bool, present);
    QFETCH(QByteArray, ini);
    QFETCH(bool, visible);
    TWindowFixture fixture;
    if (present) {
        QFile file(fixture.ProgramFolder() + QStringLiteral("/Update.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    TFormVIRoduviMain& window = fixture.Open();
    auto* entry = window.findChild<QAction*>(QStringLiteral("mCheckUpdate"));
    QVERIFY(entry);
    QCOMPARE(entry->isVisible(), visible);
    QCOMPARE(entry->text(), QStringLiteral("Check update ..."));
}

QTEST_MAIN(UpdateHistoryTest)
#include "UpdateHistoryTest.moc"
