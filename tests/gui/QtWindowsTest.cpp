/*
 * Exercises the Qt adapters for the window interface: TWidgetGeometry reads and sets a widget's
 * place and size, TTreeViewColumns a tree widget's column widths, and ScreenMonitors lists the
 * screens. Both adapters report the Qt object name as their Name. settingsRoundTrip writes a
 * window and its list into an ini file held in the global Settings through SaveFormPosition and
 * WriteListColumns. It then reopens the file and restores both through LoadFormPosition and
 * ReadListColumns. cleanup resets Settings after each test, so no settings object is carried into
 * the next one.
 */
#include "dialogs/QtWindows.h"

#include "TestFolder.h"
#include "support/Func.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

// The Qt side of the window interface, alone and through the settings.
class QtWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settings.reset(); }

    void widgetGeometry();
    void treeViewColumns();
    void monitors();
    void settingsRoundTrip();
};

void QtWindowsTest::widgetGeometry() {
    QWidget window;
    window.setObjectName(QStringLiteral("FormVIRoduviMain"));
    window.show();
    window.move(10, 20);
    window.resize(300, 200);
    TWidgetGeometry geometry(window);
    QCOMPARE(geometry.Name(), std::string("FormVIRoduviMain"));

    // Each setter changes its own value only; all four are the client area's, which
    // the offscreen platform sets apart from the frame's.
    geometry.SetLeft(35);
    // Only x is pinned here; y stays wherever the platform put it, since SetLeft must not touch
    // it.
    QCOMPARE(window.geometry(), QRect(35, window.geometry().y(), 300, 200));
    // Kept to prove below that SetTop really changed y rather than y already being 45.
    const int top = window.geometry().y();
    geometry.SetTop(45);
    QCOMPARE(window.geometry(), QRect(35, 45, 300, 200));
    geometry.SetWidth(410);
    QCOMPARE(window.geometry(), QRect(35, 45, 410, 200));
    geometry.SetHeight(220);
    QCOMPARE(window.geometry(), QRect(35, 45, 410, 220));
    QCOMPARE(QRect(geometry.Left(), geometry.Top(), geometry.Width(), geometry.Height()),
             QRect(35, 45, 410, 220));
    QVERIFY(top != 45);
}

void QtWindowsTest::treeViewColumns() {
    QTreeWidget list;
    list.setObjectName(QStringLiteral("ListView1"));
    list.setColumnCount(4);
    TTreeViewColumns columns(list);
    QCOMPARE(columns.Name(), std::string("ListView1"));
    QCOMPARE(columns.ColumnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Widths 50, 60, 70 and 80 differ per column, so a mixed-up index would show.
        columns.SetColumnWidth(i, 50 + 10 * i);
    }
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list.columnWidth(i), 50 + 10 * i);
        QCOMPARE(columns.ColumnWidth(i), 50 + 10 * i);
    }
}

void QtWindowsTest::monitors() {
    const TMonitorList monitors = ScreenMonitors();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One monitor entry per Qt screen.
    QCOMPARE(monitors.size(), static_cast<std::size_t>(screens.size()));
    QVERIFY(!monitors.empty());
    // The first entry must be the primary screen, with its full geometry.
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(QRect(monitors[0].Left, monitors[0].Top, monitors[0].Width, monitors[0].Height),
             primary);
}

// What the main window will do: its place and its list's column widths go into the
// settings file under its component names and come back in a new run.
void QtWindowsTest::settingsRoundTrip() {
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    const std::string file = folder.FileStd(QStringLiteral("settings.ini"));
    {
        Settings = std::make_unique<TFastIniFile>(file);
        QWidget window;
        window.setObjectName(QStringLiteral("FormVIRoduviMain"));
        window.show();
        window.setGeometry(15, 25, 333, 222);
        QTreeWidget list;
        list.setObjectName(QStringLiteral("ListView1"));
        list.setColumnCount(2);
        list.setColumnWidth(0, 77);
        list.setColumnWidth(1, 88);

        SaveFormPosition(TWidgetGeometry(window));
        TTreeViewColumns columns(list);
        Settings->WriteListColumns("ListView", &columns);
        // Drops the first TFastIniFile before a second one opens the same file, as a new run of
        // the program would.
        Settings.reset();
    }
    Settings = std::make_unique<TFastIniFile>(file);
    // The second column's width is stored as text under L_col2 in the ListView section, so the
    // column keys count from 1.
    QCOMPARE(Settings->ReadString("ListView", "L_col2", ""), std::string("88"));
    QWidget window;
    window.setObjectName(QStringLiteral("FormVIRoduviMain"));
    // A fresh window with default geometry; only the loaded position can give it 15, 25, 333, 222.
    window.show();
    TWidgetGeometry geometry(window);
    LoadFormPosition(geometry, ScreenMonitors());
    QCOMPARE(window.geometry(), QRect(15, 25, 333, 222));
    QTreeWidget list;
    list.setObjectName(QStringLiteral("ListView1"));
    list.setColumnCount(2);
    TTreeViewColumns columns(list);
    Settings->ReadListColumns("ListView", &columns);
    QCOMPARE(list.columnWidth(0), 77);
    QCOMPARE(list.columnWidth(1), 88);
}

QTEST_MAIN(QtWindowsTest)
#include "QtWindowsTest.moc"
