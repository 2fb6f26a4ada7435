/*
 * Tests the About, message and password dialogs mostly through TModalHook. A test installs an
 * answer callback, calls the program's Show function, and the hook runs the callback while the
 * dialog is shown modally. The callback checks the widgets, drives keys or clicks, and closes the
 * dialog; afterwards the Show function's result and the global form pointer being back to null are
 * checked. Some tests construct a form directly to check layout, drawing or toggles without the
 * hook. cleanup clears the answer and unloads any language, so the next test starts in English
 * with no leftover callback.
 */
#include "TestFolder.h"
#include "app/Str.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFAbout.h"
#include "dialogs/UFMessage.h"
#include "dialogs/UFPassword.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The English default of key, from the program's key table.
QString EnglishText(int key) {
    // Looks through the program's key table for the key. A key that is not in the table gives an
    // empty string. The default text is read as Latin-1.
    const auto texts = LanguageTexts();
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [key](const LANGUAGE_TEXT& text) { return text.Key == key; });
    return found == texts.end() ? QString() : QString::fromLatin1(found->Default);
}

// Loads the shipped language file name; empty name: English.
bool UseLanguage(const QByteArray& name) {
    // An empty name unloads any loaded language, so the program's built-in English texts apply.
    if (name.isEmpty()) {
        UnloadLanguage();
        return true;
    }
    // The file lies in the program folder's Lng directory. The result is returned so that a
    // missing file fails the caller's QVERIFY.
    return LoadLanguage(ZELMO_PROGRAM_DIR "/Lng/" + name.toStdString());
}

// One way the user cancels the password prompt.
using TCancelWay = std::function<void(QDialog&)>;

} // namespace

// Registers the std::function type so that QTest::addColumn and QFETCH can carry one cancel way
// per data row.
Q_DECLARE_METATYPE(TCancelWay)

// The About, message and password dialogs, answered through the program's modal hook.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void hookResult_data();
    void hookResult();
    void about_data();
    void about();
    void aboutWithoutVersionRecord();
    void aboutPanelIsGroove();
    void message_data();
    void message();
    void messageLineFeedMakesTwoLines();
    void passwordClosesOnEnter_data();
    void passwordClosesOnEnter();
    void passwordNamesTheDevice();
    void passwordCancels_data();
    void passwordCancels();
    void passwordIgnoresEnterOutsideTheEdit_data();
    void passwordIgnoresEnterOutsideTheEdit();
    void passwordShowToggle();
};

void DialogsTest::cleanup() {
    TModalHook::SetAnswer({});
    UnloadLanguage();
}

void DialogsTest::hookResult_data() {
    QTest::addColumn<int>("action"); // 0 nothing, 1 accept, 2 reject
    QTest::addColumn<int>("expected");
    // The hook returns without closing the dialog. Exec must still end, with Rejected, and the
    // dialog must end up hidden.
    QTest::newRow("left open") << 0 << int(QDialog::Rejected);
    QTest::newRow("accepted") << 1 << int(QDialog::Accepted);
    QTest::newRow("rejected") << 2 << int(QDialog::Rejected);
}

void DialogsTest::hookResult() {
    QFETCH(int, action);
    QFETCH(int, expected);
    QDialog dialog;
    bool shownModal = false;
    TModalHook::SetAnswer([&](QDialog& shown) {
        // The callback must get the very dialog passed to Exec, already visible and modal, so it
        // runs while Exec is in progress.
        shownModal = &shown == &dialog && shown.isVisible() && shown.isModal();
        if (action == 1) {
            shown.accept();
        } else if (action == 2) {
            shown.reject();
        }
    });
    QCOMPARE(TModalHook::Exec(dialog), expected);
    QVERIFY(shownModal);
    QVERIFY(!dialog.isVisible());
}

void DialogsTest::about_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("versionWord");
    QTest::addColumn<QString>("button");
    // The English row takes its expectations from the key table, keys 42, 0, 14 and 44. The other
    // rows load shipped language files.
    QTest::newRow("English") << QByteArray() << EnglishText(42) << EnglishText(0) << EnglishText(14)
                             << EnglishText(44);
    QTest::newRow("German") << QByteArray("Deutsch.lng") << QStringLiteral(u"Über")
                            << QStringLiteral("Zelmo-Suchprogramm") << QStringLiteral("Version")
                            << QStringLiteral("OK");
    QTest::newRow("Russian") << QByteArray("\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8"
                                           "\xD0\xB9.lng")
                             << QStringLiteral(u"О программе")
                             << QStringLiteral(u"Zelmo — поиск устройств")
                             << QStringLiteral(u"Версия") << QStringLiteral(u"ОК");
}

void DialogsTest::about() {
    QFETCH(QByteArray, language);
    QFETCH(QString, caption);
    QFETCH(QString, productName);
    QFETCH(QString, versionWord);
    QFETCH(QString, button);
    QVERIFY(UseLanguage(language));

    bool answered = false;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        answered = true;
        // While shown, the dialog is the global FormAbout. It is gone again once ShowFormAbout
        // returns.
        QCOMPARE(FormAbout, &dialog);
        QCOMPARE(dialog.objectName(), QStringLiteral("FormAbout"));
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.size(), QSize(457, 202));
        QCOMPARE(FormAbout->LabelProductName->text(), productName);
        // The version of this very test program, as the build recorded it.
        QCOMPARE(FormAbout->LabelVersion->text(),
                 versionWord +
                     QStringLiteral("  %1.%2").arg(ZELMO_VERSION_MAJOR).arg(ZELMO_VERSION_MINOR));
        QVERIFY(!FormAbout->LabelCopyright->text().isEmpty());
        if (language.isEmpty()) {
            QCOMPARE(FormAbout->LabelCopyright->text(), EnglishText(46));
        }
        QVERIFY(!FormAbout->ProgramIcon->pixmap().isNull());
        QCOMPARE(FormAbout->ButtonOK->text(), button);
        QVERIFY(FormAbout->ButtonOK->isDefault());
        QTest::mouseClick(FormAbout->ButtonOK, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    ShowFormAbout(nullptr);
    QVERIFY(answered);
    QVERIFY(FormAbout == nullptr);
}

// A file that is not an executable has no version record, so the version label stays empty. The
// other labels still show their English defaults.
void DialogsTest::aboutWithoutVersionRecord() {
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.Write(QStringLiteral("program"), "not an executable"));
    TFormAbout about(nullptr, folder.FileStd(QStringLiteral("program")));
    // Constructing the form is enough to set the global pointer to it.
    QCOMPARE(FormAbout, &about);
    QVERIFY(about.LabelVersion->text().isEmpty());
    QCOMPARE(about.LabelProductName->text(), EnglishText(0));
    QCOMPARE(about.LabelCopyright->text(), EnglishText(46));
    QCOMPARE(about.ButtonOK->text(), EnglishText(44));
}

// The panel's edge, drawn: a lowered outer bevel (dark above and left, light below and
// right) around a raised inner one (light above and left, dark below and right).
void DialogsTest::aboutPanelIsGroove() {
    TFormAbout about(nullptr);
    about.show();
    QFrame* panel = about.findChild<QFrame*>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    // The form is shown first, so the grab is painted at the panel's real size. Pixels at the
    // middle of each side are read at the outer ring (0 and w-1) and the inner ring (1 and w-2).
    const QImage edge = panel->grab().toImage();
    const QRgb dark = panel->palette().color(QPalette::Dark).rgb();
    const QRgb light = panel->palette().color(QPalette::Light).rgb();
    const int w = edge.width();
    const int h = edge.height();
    QCOMPARE(edge.pixel(0, h / 2), dark);
    QCOMPARE(edge.pixel(1, h / 2), light);
    QCOMPARE(edge.pixel(w / 2, 0), dark);
    QCOMPARE(edge.pixel(w / 2, 1), light);
    QCOMPARE(edge.pixel(w - 1, h / 2), light);
    QCOMPARE(edge.pixel(w - 2, h / 2), dark);
    QCOMPARE(edge.pixel(w / 2, h - 1), light);
    QCOMPARE(edge.pixel(w / 2, h - 2), dark);
}

void DialogsTest::message_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("Wrong password ! Try again...")
                           << QStringLiteral("Wrong password ! Try again...");
    QTest::newRow("line feed kept")
        << QByteArray("first\nsecond") << QStringLiteral("first\nsecond");
    // The bytes above 0x7F must come out as the characters given in the expected string.
    QTest::newRow("ANSI text") << QByteArray("Caf\xE9 \x80 \x9C") << QStringLiteral(u"Café € œ");
    // Tags and entities are shown as typed, because the label takes its text as plain text.
    QTest::newRow("never markup") << QByteArray("<b>bold</b> &amp;")
                                  << QStringLiteral("<b>bold</b> &amp;");
}

void DialogsTest::message() {
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    QWidget owner;
    bool answered = false;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        answered = true;
        QCOMPARE(FormMessage, &dialog);
        // The owner passed to ShowFormMessage becomes the dialog's parent.
        QCOMPARE(dialog.parentWidget(), &owner);
        QCOMPARE(dialog.windowTitle(), EnglishText(45));
        QCOMPARE(FormMessage->Label1->text(), shown);
        QCOMPARE(FormMessage->Label1->textFormat(), Qt::PlainText);
        QCOMPARE(FormMessage->Label1->alignment(), Qt::AlignCenter);
        QVERIFY(FormMessage->Label1->wordWrap());
        QCOMPARE(FormMessage->ButtonOK->text(), EnglishText(44));
        QTest::mouseClick(FormMessage->ButtonOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    ShowFormMessage(&owner, text.toStdString());
    QVERIFY(answered);
    QVERIFY(FormMessage == nullptr);
}

// A line feed must break the line (a label taking the text as markup would fold it
// into a blank).
void DialogsTest::messageLineFeedMakesTwoLines() {
    TFormMessage form(nullptr);
    form.show();
    // The form is shown so the label gets its real width. Its fixed size is 468 by 180.
    QCOMPARE(form.size(), QSize(468, 180));
    const int width = form.Label1->width();
    // A width above 100 keeps the height test from being decided by wrapping at a tiny width.
    QVERIFY(width > 100);
    form.Label1->setText(QStringLiteral("first"));
    const int oneLine = form.Label1->heightForWidth(width);
    form.Label1->setText(QStringLiteral("first\nsecond"));
    const int twoLines = form.Label1->heightForWidth(width);
    // Up to 2 pixels less than twice one line is allowed for line spacing. For a one-line height
    // of 16, two lines must reach at least 30.
    QVERIFY2(twoLines >= 2 * oneLine - 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(twoLines).arg(oneLine)));
}

void DialogsTest::passwordClosesOnEnter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void DialogsTest::passwordClosesOnEnter() {
    QFETCH(int, key);
    QWidget owner;
    bool answered = false;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        answered = true;
        QCOMPARE(FormPassword, &dialog);
        QCOMPARE(dialog.windowTitle(), EnglishText(43));
        QCOMPARE(dialog.size(), QSize(473, 136));
        QCOMPARE(FormPassword->CheckBoxShow->text(), EnglishText(39));
        QCOMPARE(FormPassword->ButtonOK->text(), EnglishText(44));
        QTest::keyClicks(FormPassword->EditPassword, QStringLiteral("Geheim "));
        // The "ä" has no Qt key code, so it is sent as text with Key_unknown, which keyClicks
        // would not do.
        QTest::sendKeyEvent(QTest::Click, FormPassword->EditPassword, Qt::Key_unknown,
                            QStringLiteral(u"ä"), Qt::NoModifier);
        QTest::keyClicks(FormPassword->EditPassword, QStringLiteral("1"));
        QTest::keyClick(FormPassword->EditPassword, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    // The returned password keeps the inner blank and the "ä", so it is not trimmed. The value is
    // compared inside the optional.
    QCOMPARE(ShowFormPassword(&owner, QStringLiteral("gw")), QStringLiteral(u"Geheim ä1"));
    QVERIFY(answered);
    QVERIFY(FormPassword == nullptr);
}

void DialogsTest::passwordNamesTheDevice() {
    TFormPassword form(nullptr, QStringLiteral(u"Kühlraum (02:5A:01:00:00:09)"));
    auto* line = form.findChild<QLabel*>(QStringLiteral("LabelDevice"));
    QVERIFY(line);
    // The device line is key 79's text, a blank, then the device text as passed in.
    QCOMPARE(line->text(), EnglishText(79) + QStringLiteral(u" Kühlraum (02:5A:01:00:00:09)"));
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("ButtonCancel"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), EnglishText(76));
    // Every control lies inside the designed client area, none over another.
    const QList<QWidget*> controls = {line, form.EditPassword, form.CheckBoxShow, form.ButtonOK,
                                      cancel};
    for (QWidget* control : controls) {
        QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Each pair is checked both ways. A control is skipped against itself, since it always
        // meets its own geometry.
        for (QWidget* other : controls) {
            QVERIFY2(control == other || !control->geometry().intersects(other->geometry()),
                     qPrintable(control->objectName() + " " + other->objectName()));
        }
    }
}

void DialogsTest::passwordCancels_data() {
    QTest::addColumn<TCancelWay>("cancel");
    QTest::newRow("Escape in the edit") << TCancelWay(
        [](QDialog&) { QTest::keyClick(FormPassword->EditPassword, Qt::Key_Escape); });
    QTest::newRow("Escape on the switch") << TCancelWay([](QDialog&) {
        FormPassword->CheckBoxShow->setFocus();
        QTest::keyClick(FormPassword->CheckBoxShow, Qt::Key_Escape);
    });
    QTest::newRow("close box") << TCancelWay([](QDialog& dialog) {
        // Closing by the close box only counts if the window has that button.
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        dialog.close();
    });
    QTest::newRow("Cancel button") << TCancelWay([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel")),
                          Qt::LeftButton);
    });
}

void DialogsTest::passwordCancels() {
    QFETCH(TCancelWay, cancel);
    bool answered = false;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        answered = true;
        // Text is typed before cancelling, so a cancel must give an empty optional and not "abc".
        QTest::keyClicks(FormPassword->EditPassword, QStringLiteral("abc"));
        cancel(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    });
    QCOMPARE(ShowFormPassword(nullptr, QStringLiteral("gw")), std::optional<QString>());
    QVERIFY(answered);
    QVERIFY(FormPassword == nullptr);
}

void DialogsTest::passwordIgnoresEnterOutsideTheEdit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Return or Enter on the check box or on the Cancel button must leave the dialog open. Only
    // the edit closes it on Enter.
    QTest::newRow("switch, Return") << "CheckBoxShow" << int(Qt::Key_Return);
    QTest::newRow("switch, keypad Enter") << "CheckBoxShow" << int(Qt::Key_Enter);
    QTest::newRow("Cancel button, Return") << "ButtonCancel" << int(Qt::Key_Return);
}

void DialogsTest::passwordIgnoresEnterOutsideTheEdit() {
    QFETCH(QString, control);
    QFETCH(int, key);
    bool answered = false;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        answered = true;
        QTest::keyClicks(FormPassword->EditPassword, QStringLiteral("abc"));
        auto* widget = dialog.findChild<QWidget*>(control);
        QVERIFY(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key(key));
        // The dialog is still open, so OK then has to close it, and the typed "abc" is returned.
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(FormPassword->ButtonOK, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(ShowFormPassword(nullptr, QStringLiteral("gw")), QStringLiteral("abc"));
    QVERIFY(answered);
}

void DialogsTest::passwordShowToggle() {
    TFormPassword form(nullptr, QStringLiteral("gw"));
    QLineEdit* edit = form.EditPassword;
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // The masked edit uses '*' as its password character, as given by the edit's style.
    QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
             int('*'));
    QVERIFY(!form.CheckBoxShow->isChecked());
    // Each click on the check box switches between plain and masked echo.
    QTest::mouseClick(form.CheckBoxShow, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(form.CheckBoxShow, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
