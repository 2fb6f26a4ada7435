#include "TestFolder.h"
#include "dialogs/UFViewText.h"
#include "support/Func.h"
#include "support/Log.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {

constexpr int Tail = 100000;

// n bytes of text without line feeds.
QByteArray Filler(int n, char c = 'x') {
    return QByteArray(n, c);
}

// Lets the deferred deletion of closed windows happen.
void DeleteClosedWindows() {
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
    void escapeCloses();
    void positionRemembered_data();
    void positionRemembered();
    void positionSavedAtClose();
    void destroyedWithoutSettings();

private:
    std::unique_ptr<TTestFolder> folder_;
};

void TextViewTest::init() {
    folder_ = std::make_unique<TTestFolder>();
    QVERIFY(folder_->IsValid());
    UseLog = false;
}

void TextViewTest::cleanup() {
    delete TextViewForm;
    DeleteClosedWindows();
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
    QTest::newRow("zero bytes as blanks")
        << QByteArray("a\0b\0\0c", 6) << false << QStringLiteral("a b  c");
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80") << false
                                  << QStringLiteral(u"Café €");
    QTest::newRow("code page 437")
        << QByteArray("M\x81nchen \x9C") << true << QStringLiteral(u"München £");

    const QByteArray exact = Filler(Tail - 1) + "\n";
    QTest::newRow("exactly the limit shown whole") << exact << false << QString::fromLatin1(exact);

    // One byte more: the first byte is dropped, then up to and including the next LF.
    const QByteArray kept = "kept line\n" + Filler(Tail - 50 - 10);
    QTest::newRow("one byte over skips to the next line")
        << "D" + Filler(49) + "\n" + kept << false << QString::fromLatin1(kept);
    QTest::newRow("line feed as the 100th byte")
        << "D" + Filler(99) + "\n" + Filler(Tail - 100, 'y') << false
        << QString::fromLatin1(Filler(Tail - 100, 'y'));
    // No LF within the first 100 bytes of the tail: exactly 100 bytes go.
    QTest::newRow("line feed as the 101st byte")
        << "D" + Filler(100) + "\n" + Filler(Tail - 101, 'y') << false
        << QString::fromLatin1("\n" + Filler(Tail - 101, 'y'));
    QTest::newRow("no line feed at all") << "D" + Filler(100) + Filler(Tail - 100, 'y') << false
                                         << QString::fromLatin1(Filler(Tail - 100, 'y'));
    QTest::newRow("much longer file") << Filler(3 * Tail, 'a') + "\n" + Filler(Tail - 1, 'b')
                                      << false << QString::fromLatin1(Filler(Tail - 1, 'b'));
}

void TextViewTest::tail() {
    QFETCH(QByteArray, file);
    QFETCH(bool, oem);
    QFETCH(QString, shown);
    QVERIFY(folder_->Write(QStringLiteral("app.log"), file));

    auto* viewer = new TTextViewForm(nullptr, oem, folder_->FileStd(QStringLiteral("app.log")),
                                     "Zelmo_Search_Utility log");
    QCOMPARE(TextViewForm, viewer);
    QCOMPARE(viewer->Memo->toPlainText(), shown);
    // The newest lines are in view: the caret stands at the end.
    QVERIFY(viewer->Memo->textCursor().atEnd());
}

void TextViewTest::missingFile() {
    const std::string path = folder_->FileStd(QStringLiteral("none.log"));
    auto* viewer = new TTextViewForm(nullptr, false, path, "log");
    QVERIFY(viewer->Memo->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
}

void TextViewTest::captionAndLayout() {
    QWidget owner;
    const std::string path = folder_->FileStd(QStringLiteral("app.log"));
    auto* viewer = new TTextViewForm(&owner, false, path, "Zelmo_Search_Utility log");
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
    auto* viewer = new TTextViewForm(nullptr, false, "", "log");
    viewer->show();
    QCOMPARE(viewer->CheckBoxUseLog->isChecked(), initially);
    QTest::mouseClick(viewer->CheckBoxUseLog, Qt::LeftButton);
    QCOMPARE(UseLog.load(), !initially);
    QTest::mouseClick(viewer->CheckBoxUseLog, Qt::LeftButton);
    QCOMPARE(UseLog.load(), initially);
}

void TextViewTest::escapeCloses() {
    QPointer<TTextViewForm> viewer = new TTextViewForm(nullptr, false, "", "log");
    viewer->show();
    QTest::keyClick(viewer->Memo, Qt::Key_A);
    QTest::keyClick(viewer->Memo, Qt::Key_PageDown);
    QVERIFY(viewer->isVisible());
    QCOMPARE(TextViewForm, viewer.data());

    QTest::keyClick(viewer->Memo, Qt::Key_Escape);
    QVERIFY(TextViewForm == nullptr);
    DeleteClosedWindows();
    QVERIFY(viewer.isNull());
}

void TextViewTest::positionRemembered_data() {
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QRect>("restored");
    QTest::newRow("on the screen") << QRect(40, 50, 500, 300) << QRect(40, 50, 500, 300);
    QTest::newRow("left off the screen") << QRect(9000, 60, 400, 200) << QRect(0, 60, 400, 200);
    QTest::newRow("above the screen") << QRect(30, -500, 400, 200) << QRect(30, 0, 400, 200);
}

void TextViewTest::positionRemembered() {
    QFETCH(QRect, placed);
    QFETCH(QRect, restored);
    Settings = std::make_unique<TFastIniFile>(folder_->FileStd(QStringLiteral("settings.ini")));

    auto* first = new TTextViewForm(nullptr, false, "", "log");
    first->show();
    first->setGeometry(placed);
    QTest::keyClick(first->Memo, Qt::Key_Escape);
    DeleteClosedWindows();
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Left", -1), placed.left());
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Height", -1), placed.height());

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
    viewer->setGeometry(QRect(QPoint(70, 80), viewer->size()));
    QVERIFY(viewer->close());
    QVERIFY(TextViewForm == nullptr);
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Left", -1), 70);
    QCOMPARE(Settings->ReadInteger("TextViewForm", "Top", -1), 80);
    Settings.reset();
    DeleteClosedWindows();
    QVERIFY(viewer.isNull());
}

void TextViewTest::destroyedWithoutSettings() {
    {
        QWidget owner;
        auto* viewer = new TTextViewForm(&owner, false, "", "log");
        viewer->show();
        QCOMPARE(TextViewForm, viewer);
    }
    QVERIFY(TextViewForm == nullptr);
}

QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
