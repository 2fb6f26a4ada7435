/*
 * Drives the log viewer window TTextViewForm through Qt Test. Each case gets a fresh folder in
 * init. Cleanup deletes any viewer still held in the global TextViewForm, flushes deferred
 * deletions, drops Settings and turns UseLog off, so no case leaves state for the next. Each
 * data-driven case pairs a _data slot, which fills a table, with a slot that fetches one row per
 * run. The cases cover which tail of the file is shown and how its bytes are decoded, following
 * the file while open, the logging check box, closing on Escape, and saving and restoring the
 * window's place through Settings.
 */
#include "TestFolder.h"
#include "dialogs/UFViewText.h"
#include "support/Func.h"
#include "support/Log.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace {

// The byte limit the tests expect for the shown tail. Rows are sized around it; for example, Tail
// - 1 filler bytes plus one LF make exactly Tail bytes.
constexpr int Tail = 100000;

// n bytes of text without line feeds.
QByteArray Filler(int n, char c = 'x') {
    return QByteArray(n, c);
}

// Lets the deferred deletion of closed windows happen.
void DeleteClosedWindows() {
    // Only DeferredDelete events are sent here, so a viewer that was closed is destroyed now and a
    // QPointer to it reads null on the next check; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The log viewer: the tail it shows, its logging switch, Escape and its remembered place.
class TextViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tail_data();
    void tail();
    void missingFile();
    void captionAndLayout();
    void useLogSwitch_data();
    void useLogSwitch();
    void escapeCloses_data();
    void escapeCloses();
    void followsFile_data();
    void followsFile();
    void followKeepsScrolledView();
    void positionRemembered_data();
    void positionRemembered();
    void positionSavedAtClose();
    void destroyedWithoutSettings();

private:
    // Made anew in init and reset in cleanup, so every case writes into its own empty temporary
    // folder.
    std::unique_ptr<TTestFolder> folder_;
};

void TextViewTest::init() {
    folder_ = std::make_unique<TTestFolder>();
    QVERIFY(folder_->IsValid());
    // The viewer's check box reflects UseLog when it is built, so every case starts with logging
    // off unless it sets it itself.
    UseLog = false;
}

void TextViewTest::cleanup() {
    // Deleting a null pointer does nothing, so cases whose viewer was already closed, and thus
    // cleared TextViewForm, pass through here unharmed.
    delete TextViewForm;
    DeleteClosedWindows();
    // Settings goes before the folder, since the position cases keep their ini file inside that
    // folder.
    Settings.reset();
    UseLog = false;
    folder_.reset();
}

void TextViewTest::tail_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("oem");
    QTest::addColumn<QString>("shown");

    const QByteArray lines = "first line\nsecond line\n";
    QTest::newRow("small file whole") << lines << false << QString::fromLatin1(lines);
    QTest::newRow("empty file") << QByteArray() << false << QString();
    QTest::newRow("CR LF line ends")
        << QByteArray("one\r\ntwo\r\n") << false << QStringLiteral("one\ntwo\n");
    // Each zero byte becomes one blank: the six bytes a, NUL, b, NUL, NUL, c are shown as "a b
    // c".
    QTest::newRow("zero bytes as blanks")
        << QByteArray("a\0b\0\0c", 6) << false << QStringLiteral("a b  c");
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80") << false
                                  << QStringLiteral(u"Café €");
    // With oem true the same kind of 8-bit bytes is read through code page 437 rather than
    // Windows-1252.
    QTest::newRow("code page 437")
        << QByteArray("M\x81nchen \x9C") << true << QStringLiteral(u"München £");

    // Exactly Tail bytes in total, so nothing is cut and the whole file is shown.
    const QByteArray exact = Filler(Tail - 1) + "\n";
    QTest::newRow("exactly the limit shown whole") << exact << false << QString::fromLatin1(exact);

    // One byte more: the first byte is dropped, then up to and including the next LF.
    const QByteArray kept = "kept line\n" + Filler(Tail - 50 - 10);
    // Length is 1 + 49 + 1 + 10 + (Tail - 60) = Tail + 1. So the leading D is dropped, and the 49
    // x bytes and their LF go with it, leaving exactly kept.
    QTest::newRow("one byte over skips to the next line")
        << "D" + Filler(49) + "\n" + kept << false << QString::fromLatin1(kept);
    // Again Tail + 1 bytes. After the D is dropped, the tail starts with 99 x bytes, and its LF is
    // the 100th byte, so it is skipped too, and only the y bytes remain.
    QTest::newRow("line feed as the 100th byte")
        << "D" + Filler(99) + "\n" + Filler(Tail - 100, 'y') << false
        << QString::fromLatin1(Filler(Tail - 100, 'y'));
    // No LF within the first 100 bytes of the tail: exactly 100 bytes go.
    QTest::newRow("line feed as the 101st byte")
        << "D" + Filler(100) + "\n" + Filler(Tail - 101, 'y') << false
        << QString::fromLatin1("\n" + Filler(Tail - 101, 'y'));
    // Tail + 1 bytes with no LF anywhere. Dropping the D and then 100 more bytes leaves the Tail -
    // 100 y bytes.
    QTest::newRow("no line feed at all") << "D" + Filler(100) + Filler(Tail - 100, 'y') << false
                                         << QString::fromLatin1(Filler(Tail - 100, 'y'));
    // 4 * Tail bytes in all. The last Tail bytes start with the LF, which lies within the first
    // 100 bytes, so it is dropped and the Tail - 1 b bytes are shown.
    QTest::newRow("much longer file") << Filler(3 * Tail, 'a') + "\n" + Filler(Tail - 1, 'b')
                                      << false << QString::fromLatin1(Filler(Tail - 1, 'b'));
}

void TextViewTest::tail() {
    QFETCH(QByteArray, file);
    QFETCH(bool, oem);
    QFETCH(QString, shown);
    QVERIFY(folder_->Write(QStringLiteral("app.log"), file));

    // The constructor records the new viewer in the global TextViewForm, which the next line
    // checks and cleanup deletes through.
    auto* viewer = new TTextViewForm(nullptr, oem, folder_->FileStd(QStringLiteral("app.log")),
                                     "Zelmo_Search_Utility log");
    QCOMPARE(TextViewForm, viewer);
    QCOMPARE(viewer->Memo->toPlainText(), shown);
    // The newest lines are in view: the caret stands at the end.
    QVERIFY(viewer->Memo->textCursor().atEnd());
}

void TextViewTest::missingFile() {
    const std::string path = folder_->FileStd(QStringLiteral("none.log"));
    // A path with no file gives an empty view, and opening it must not create the file.
    auto* viewer = new TTextViewForm(nullptr, false, path, "log");
    QVERIFY(viewer->Memo->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
}

void TextViewTest::captionAndLayout() {
    QWidget owner;
    const std::string path = folder_->FileStd(QStringLiteral("app.log"));
    auto* viewer = new TTextViewForm(&owner, false, path, "Zelmo_Search_Utility log");
    // The title is the caption, two blanks, then the path in square brackets.
    QCOMPARE(viewer->windowTitle(),
             QStringLiteral("Zelmo_Search_Utility log  [") + QString::fromStdString(path) + "]");
    QCOMPARE(viewer->objectName(), QStringLiteral("TextViewForm"));
    QVERIFY(viewer->isWindow());
    QCOMPARE(viewer->size(), QSize(632, 413));
    QCOMPARE(viewer->CheckBoxUseLog->text(), QStringLiteral("Enable application log"));
    QCOMPARE(viewer->CheckBoxUseLog->pos(), QPoint(16, 10));
    QCOMPARE(viewer->Panel1->height(), 35);
    QVERIFY(viewer->Memo->isReadOnly());
    viewer->show();
    QVERIFY(viewer->windowHandle() != nullptr);
    // Even with an owner widget the viewer is a top-level window with no transient parent, so the
    // window system does not bind it to the owner's window.
    QVERIFY(viewer->windowHandle()->transientParent() == nullptr);
}

void TextViewTest::useLogSwitch_data() {
    QTest::addColumn<bool>("initially");
    QTest::newRow("logging off") << false;
    QTest::newRow("logging on") << true;
}

void TextViewTest::useLogSwitch() {
    QFETCH(bool, initially);
    UseLog = initially;
    // An empty path is enough here, since only the check box is exercised.
    auto* viewer = new TTextViewForm(nullptr, false, "", "log");
    viewer->show();
    QCOMPARE(viewer->CheckBoxUseLog->isChecked(), initially);
    // Each click flips the global UseLog, so two clicks bring it back to where it started.
    QTest::mouseClick(viewer->CheckBoxUseLog, Qt::LeftButton);
    QCOMPARE(UseLog.load(), !initially);
    QTest::mouseClick(viewer->CheckBoxUseLog, Qt::LeftButton);
    QCOMPARE(UseLog.load(), initially);
}

void TextViewTest::escapeCloses_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the text") << "Memo";
    QTest::newRow("on the log switch") << "CheckBoxUseLog";
}

void TextViewTest::escapeCloses() {
    QFETCH(QString, focus);
    // The QPointer turns null once the widget is deleted, which lets the end of the case see the
    // deferred deletion happen.
    QPointer<TTextViewForm> viewer = new TTextViewForm(nullptr, false, "", "log");
    viewer->show();
    auto* target = viewer->findChild<QWidget*>(focus);
    QVERIFY(target);
    // Ordinary keys and PageDown must leave the window open; only Escape closes it, whichever
    // child has the focus.
    QTest::keyClick(target, Qt::Key_A);
    QTest::keyClick(target, Qt::Key_PageDown);
    QVERIFY(viewer->isVisible());
    QCOMPARE(TextViewForm, viewer.data());

    QTest::keyClick(target, Qt::Key_Escape);
    // Closing clears TextViewForm at once, but the widget itself is deleted later, so deferred
    // deletions are flushed before the QPointer is checked.
    QVERIFY(TextViewForm == nullptr);
    DeleteClosedWindows();
    QVERIFY(viewer.isNull());
}

void TextViewTest::followsFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lines appended")
        << QByteArray("one\n") << QByteArray("one\ntwo\nthree\n") << "one\ntwo\nthree\n";
    QTest::newRow("file created after opening")
        << QByteArray() << QByteArray("first\n") << "first\n";
    // A zero byte in text read while following is shown as a blank, the same as on the first load.
    QTest::newRow("8-bit text and a zero byte")
        << QByteArray("a\n") << QByteArray("a\nb\xE9\0c\n", 7)
        << QString::fromUtf8("a\nb\xC3\xA9 c\n");
    QTest::newRow("file replaced by a shorter one")
        << QByteArray("old line\n") << QByteArray("new\n") << "new\n";
    // The new file is Tail + 55 bytes. Only a tail of it is shown, so the text ends with end and
    // its LF and stays within Tail characters.
    QTest::newRow("grown by more than the tail")
        << QByteArray("start\n") << QByteArray(Tail + 50, 'x') + QByteArray("\nend\n") << "end\n";
}

void TextViewTest::followsFile() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, shown);
    const QString path = folder_->File(QStringLiteral("follow.log"));
    // An empty before writes no file, so the viewer opens on a missing file and must pick it up
    // once it appears.
    if (!before.isEmpty()) {
        QVERIFY(folder_->Write(QStringLiteral("follow.log"), before));
    }
    QPointer<TTextViewForm> viewer = new TTextViewForm(nullptr, false, path.toStdString(), "log");
    viewer->show();
    // fromLatin1 matches these before texts exactly, because they are plain ASCII or empty.
    QCOMPARE(viewer->Memo->toPlainText(), QString::fromLatin1(before));

    QVERIFY(folder_->Write(QStringLiteral("follow.log"), after));
    // The viewer looks by itself while it is open.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->Memo->toPlainText().endsWith(shown), true, 5000);
    // Growth by more than the limit still leaves at most Tail characters in view.
    QVERIFY(viewer->Memo->toPlainText().size() <= Tail);
    // After a reload the caret stands at the very end of the text.
    QCOMPARE(viewer->Memo->textCursor().position(), viewer->Memo->toPlainText().size());
}

void TextViewTest::followKeepsScrolledView() {
    const QString path = folder_->File(QStringLiteral("follow.log"));
    QByteArray lines;
    // 200 numbered lines make the text taller than the view, so the vertical scroll bar has room
    // to move.
    for (int i = 0; i < 200; ++i) {
        lines += "line " + QByteArray::number(i) + "\n";
    }
    QVERIFY(folder_->Write(QStringLiteral("follow.log"), lines));
    QPointer<TTextViewForm> viewer = new TTextViewForm(nullptr, false, path.toStdString(), "log");
    viewer->show();
    QScrollBar* scroll = viewer->Memo->verticalScrollBar();
    // On opening, the view is scrolled to the bottom.
    QCOMPARE(scroll->value(), scroll->maximum());

    // At the end: the view follows the new lines.
    QVERIFY(folder_->Write(QStringLiteral("follow.log"), lines + "newest\n"));
    // Calling FollowFile directly makes the reload happen now, instead of waiting for the viewer
    // to look by itself.
    viewer->FollowFile();
    QCOMPARE(scroll->value(), scroll->maximum());

    // Scrolled up to read: the view stays where the user put it.
    scroll->setValue(10);
    QVERIFY(folder_->Write(QStringLiteral("follow.log"), lines + "newest\nlater\n"));
    viewer->FollowFile();
    QVERIFY(viewer->Memo->toPlainText().endsWith(QStringLiteral("newest\nlater\n")));
    // The text grew, yet the scroll value stays at 10 because the user had left the bottom.
    QCOMPARE(scroll->value(), 10);
}

void TextViewTest::positionRemembered_data() {
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QRect>("restored");
    // Off-screen places are moved back: left 9000 becomes 0, top -500 becomes 0, and width and
    // height stay unchanged.
    QTest::newRow("on the screen") << QRect(40, 50, 500, 300) << QRect(40, 50, 500, 300);
    QTest::newRow("left off the screen") << QRect(9000, 60, 400, 200) << QRect(0, 60, 400, 200);
    QTest::newRow("above the screen") << QRect(30, -500, 400, 200) << QRect(30, 0, 400, 200);
}

void TextViewTest::positionRemembered() {
    QFETCH(QRect, placed);
    QFETCH(QRect, restored);
    // The ini file lies in the case's own folder, so each case starts with no saved place.
    Settings = std::make_unique<TFastIniFile>(folder_->FileStd(QStringLiteral("settings.ini")));

    auto* first = new TTextViewForm(nullptr, false, "", "log");
    first->show();
    first->setGeometry(placed);
    // Escape closes the first viewer, which writes its place under section TextViewForm. The -1
    // default would show up if a key were missing.
    QTest::keyClick(first->Memo, Qt::Key_Escape);
    DeleteClosedWindows();
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Left", -1), placed.left());
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Height", -1), placed.height());

    // A new viewer reads the saved place and puts itself where the row expects.
    auto* second = new TTextViewForm(nullptr, false, "", "log");
    second->show();
    QCOMPARE(second->geometry(), restored);
}

// The main window closes the viewer and destroys the settings right after; the place
// must be in the settings by then, before the closed window is deleted.
void TextViewTest::positionSavedAtClose() {
    Settings = std::make_unique<TFastIniFile>(folder_->FileStd(QStringLiteral("settings.ini")));
    QPointer<TTextViewForm> viewer = new TTextViewForm(nullptr, false, "", "log");
    viewer->show();
    // Only the position changes; the size stays as the viewer was built.
    viewer->setGeometry(QRect(QPoint(70, 80), viewer->size()));
    // close itself must write Left and Top, because Settings is destroyed below before the
    // deferred deletion runs.
    QVERIFY(viewer->close());
    QVERIFY(TextViewForm == nullptr);
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Left", -1), 70);
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Top", -1), 80);
    Settings.reset();
    // The closed viewer is then deleted while Settings is null.
    DeleteClosedWindows();
    QVERIFY(viewer.isNull());
}

void TextViewTest::destroyedWithoutSettings() {
    {
        // Settings is null here. The owner's destructor deletes the viewer as its child, and the
        // viewer must then clear TextViewForm.
        QWidget owner;
        auto* viewer = new TTextViewForm(&owner, false, "", "log");
        viewer->show();
        QCOMPARE(TextViewForm, viewer);
    }
    QVERIFY(TextViewForm == nullptr);
}

// QTEST_MAIN creates the application object that the widgets need, then runs each private slot as
// a case with init and cleanup around it.
QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
