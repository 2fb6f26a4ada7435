/*
 * Drives the main window's configuration pages as a user would and checks what each Update click
 * produced: the frames queued on the search thread, the password prompts and message windows, the
 * restart countdown and the device's pending-command mark. Each test gets a fresh TWindowFixture
 * in init. It delivers a gateway or router answer through the fixture and selects that row. Only
 * then does it install a dialog hook, so the dialogs counted are the ones the click raises.
 * Data-driven rows carry their page edits as TPageEdit callbacks and their expected frames in the
 * text form Describe builds. TakeFrames drains the thread's queue, so each call sees only the
 * frames queued since the previous one.
 */
#include "MainWindowFixture.h"
#include "app/RadioGroup.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"
#include "dialogs/UFPassword.h"
#include "protocols/KxgatewayDecoder.h"
#include "protocols/ZorOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Changes the controls of a page before its Update click.
using TPageEdit = std::function<void(TFormVIRoduviMain&)>;

// The password the user types into every prompt.
const QString TypedPassword = QStringLiteral("pw");

// Upper-case hex with no separators, two digits per byte; {0x0A, 0x4D} gives "0A4D". Queued frames
// and expected rows are both compared in this form.
QString Hex(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
        .toHex()
        .toUpper();
}

// The same form for bytes held in a std::string, so NameItem and PasswordItem can build expected
// text from plain strings.
QString Hex(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toHex().toUpper();
}

// "W 8:FFFFFF00 6:01": the command letter, then each item's code and value.
QString Describe(char command, const std::vector<ParameterItem>& items) {
    // The letter comes first; each item adds a blank, its code in decimal, a colon and its value
    // in hex. An empty item list gives the letter alone.
    QString text(QChar::fromLatin1(command));
    for (const ParameterItem& item : items) {
        text += QStringLiteral(" %1:%2").arg(item.Code).arg(Hex(item.Value));
    }
    return text;
}

// The frames a click queued on thread, taken out of its queue and read as the
// device reads them: gateway frames decoded, router frames opened with
// passwordText ("R refused" when the router could not open it).
QStringList TakeFrames(TVIRoduviThread& thread, const std::string& passwordText) {
    QStringList frames;
    THREAD_TASK task;
    // Drains the queue: TakeTask fills task and returns true until nothing is left. A second call
    // right after returns an empty list unless more frames were queued in between.
    while (thread.Tasks.TakeTask(task)) {
        if (task.Kind == tkRouterCommand) {
            RouterCommand opened;
            // The router frame is opened over the fixed RouterFrameLayout::Size with the given
            // password text; any result other than CommandRefusal::None counts as refused.
            const bool open = OpenRouterCommand(task.Data, RouterFrameLayout::Size, passwordText,
                                                opened) == CommandRefusal::None;
            // Describe puts the router's own command letter first. mid(1) drops that letter and
            // "R" takes its place, so router rows read like "R 35:09" whatever letter the command
            // carries.
            frames << (open ? QStringLiteral("R") + Describe(opened.Command, opened.Items).mid(1)
                            : QStringLiteral("R refused"));
            continue;
        }
        GatewayCommand decoded;
        // The decoded length is MinSize plus the frame's own Length byte; a Length of 5 decodes
        // MinSize + 5 bytes. A frame that fails to decode still adds a row, so it shows up in the
        // comparison.
        const std::size_t length =
            GatewayFrameLayout::MinSize + task.Data[GatewayFrameLayout::Length];
        if (DecodeGatewayCommand(task.Data, length, decoded) != CommandRefusal::None) {
            frames << QStringLiteral("gateway frame refused");
            continue;
        }
        frames << Describe(static_cast<char>(decoded.Command), decoded.Items);
    }
    return frames;
}

// Plays the user's part in every dialog: types TypedPassword into password
// prompts and closes message windows, recording both.
struct TDialogAnswers {
    // The lambda captures this, so the object must outlive the clicks it watches. A dialog that is
    // neither a prompt nor a message is still accepted but listed as "<other dialog>", so a stray
    // dialog fails the Messages comparisons.
    TDialogAnswers() {
        TModalHook::SetAnswer([this](QDialog& dialog) {
            if (auto* prompt = qobject_cast<TFormPassword*>(&dialog)) {
                ++Prompts;
                prompt->EditPassword->setText(TypedPassword);
                prompt->ButtonOK->click();
                return;
            }
            auto* message = qobject_cast<TFormMessage*>(&dialog);
            Messages << (message ? message->Label1->text() : QStringLiteral("<other dialog>"));
            dialog.accept();
        });
    }
    // Clears the hook on destruction, so no later dialog reaches the lambda of a destroyed object.
    ~TDialogAnswers() { TModalHook::SetAnswer({}); }
    // Counts prompts only; message texts are kept in Messages in the order they appeared.
    int Prompts = 0;
    QStringList Messages;
};

// Clicks an Update button as the user does, on its page. The B/IPv6 and B/SC
// buttons are never shown, so only their click signal can reach the window.
void ClickUpdate(TFormVIRoduviMain& window, const QString& name) {
    auto* button = window.findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    // Walks from the button up through its parents and makes current each one that is a tab of
    // PageControl1, so the button's own page is shown before the click.
    for (QWidget* page = button->parentWidget(); page; page = page->parentWidget()) {
        if (window.PageControl1->indexOf(page) >= 0) {
            window.PageControl1->setCurrentWidget(page);
        }
    }
    // A mouse click only reaches a visible widget; for a hidden button, click() emits the same
    // clicked signal that the window is connected to.
    if (button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        button->click();
    }
}

// The password item a gateway receives for password: its PasswordText's length,
// then its characters.
QString PasswordItem(const std::u16string& password) {
    // The item is "W 17:" followed by the hex of one byte holding the encoded text's size, then
    // the hex of the encoded bytes. The whole frame carries this one item.
    const std::string text = EncodePassword(password);
    return QStringLiteral("W 17:") + Hex(std::string(1, static_cast<char>(text.size())) + text);
}

// The name item's 19 bytes: the name NUL-padded.
QString NameItem(const std::string& name) {
    std::string bytes = name;
    // "Gate B" is 6 bytes and gains 13 NULs to reach 19; a name over 19 bytes would be cut by the
    // resize.
    bytes.resize(19, '\0');
    return QStringLiteral("1:") + Hex(bytes);
}

const QString WrongIp = QStringLiteral("Wrong IP address ! Try again...");
const QString NameRefused = QStringLiteral(
    "A name takes up to 18 characters, Western European letters only ! Try again...");
const QString TimeoutRefused =
    QStringLiteral("The Modbus timeout takes 1 to 5000 ms ! Try again...");

// Replaces an edit's text by typing text, key by key, as the user does.
void Retype(QLineEdit* edit, const QString& text) {
    // setText would bypass the edit's key handling. Clearing with select-all and Backspace, then
    // sending each character as a key event with its text, lets the edit's filter and length limit
    // act as on real typing. The "typed" rows depend on this.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

} // namespace

// Lets QTest store and fetch TPageEdit callbacks as a data column.
Q_DECLARE_METATYPE(TPageEdit)

// The configuration pages of the main window, clicked as the user clicks them, on
// devices whose answers reach the window through search threads that are never
// started: the frames reach the threads' queues, where the tests read them.
class MainWindowConfigTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gatewayUpdate_data();
    void gatewayUpdate();
    void routerUpdate_data();
    void routerUpdate();
    void cancelledRouterPromptSendsNothing_data();
    void cancelledRouterPromptSendsNothing();
    void refusedPasswordKeepsTypedSettings();
    void searchFollowsEveryCommand_data();
    void searchFollowsEveryCommand();
    void nameEditsHoldWhatTheDeviceStores_data();
    void nameEditsHoldWhatTheDeviceStores();
    void secureConnectRouterTakesNoCommand();
    void refusedProofIsReportedOnceAfterTheCommand();
    void ipEditsTakeDigitsDotsAndBackspaceOnly_data();
    void ipEditsTakeDigitsDotsAndBackspaceOnly();
    void passwordUpdateFollowsTheEdits_data();
    void passwordUpdateFollowsTheEdits();
    void showPasswordHidesTheRetypeEdit();

private:
    // init builds a new fixture in place and cleanup drops it, so no window or queue state carries
    // over between tests.
    std::optional<TWindowFixture> fixture_;
};

// Opens and shows the window; ClickUpdate's mouse clicks need the buttons to be visible.
void MainWindowConfigTest::init() {
    fixture_.emplace();
    fixture_->Open().show();
}

// Clears the hook first: cancelledRouterPromptSendsNothing installs one whose lambda refers to
// that test's locals, and nothing removes it inside the test.
void MainWindowConfigTest::cleanup() {
    TModalHook::SetAnswer({});
    fixture_.reset();
}

// Columns: the Update button's object name, the page edit, the expected frames in Describe form,
// the RestartCountdown after the click, and the message texts in order. An empty frames list means
// the click queued nothing.
void MainWindowConfigTest::gatewayUpdate_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<TPageEdit>("edit");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("countdown");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    QTest::newRow("nothing changed")
        << "ButtonUpdateNetwork" << TPageEdit([](auto&) {}) << none << 0 << none;
    QTest::newRow("allowed mask only, no restart")
        << "ButtonUpdateNetwork"
        << TPageEdit([](auto& w) { w.EditAllowMask->setText("255.255.255.0"); })
        << QStringList{"W 8:FFFFFF00"} << 0 << none;
    // Name and DHCP go in one write frame, item 1 then item 6. The "N" frame that follows it
    // starts the six-tick restart countdown.
    QTest::newRow("name and DHCP, then the restart")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) {
               w.EditName->setText("Gate B");
               w.CheckBoxDHCP->setChecked(true);
           })
        << QStringList{"W " + NameItem("Gate B") + " 6:01", "N"} << 6 << none;
    QTest::newRow("address and mask") << "ButtonUpdateNetwork" << TPageEdit([](auto& w) {
        w.EditIP->setText("10.77.1.99");
        w.EditMask->setText("255.255.0.0");
    }) << QStringList{"W 3:0A4D0163 4:FFFF0000", "N"}
                                      << 6 << none;
    // A refused address stops the whole page, so the valid new name is not sent either, and
    // WrongIp is the only message.
    QTest::newRow("address 0.0.0.0 refuses the name too")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) {
               w.EditName->setText("Gate B");
               w.EditIP->setText("0.0.0.0");
           })
        << none << 0 << QStringList{WrongIp};
    QTest::newRow("gateway 0.0.0.0")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) { w.EditGateway->setText("0.0.0.0"); })
        << none << 0 << QStringList{WrongIp};
    // 5000 is 0x1388, sent low byte first as 88 13; it is the largest timeout the page accepts.
    QTest::newRow("timeout 5000") << "ButtonUpdateRS485"
                                  << TPageEdit([](auto& w) { w.EditTimeout->setText("5000"); })
                                  << QStringList{"W 13:8813"} << 0 << none;
    // The baud-rate change is valid, yet one refused field keeps the whole RS-485 page from being
    // sent.
    QTest::newRow("timeout 5001 refused") << "ButtonUpdateRS485" << TPageEdit([](auto& w) {
        w.ComboBoxBaudRate->setCurrentIndex(9);
        w.EditTimeout->setText("5001");
    }) << none << 0 << QStringList{TimeoutRefused};
    // Typed key by key, 99999 still reaches the edit, so the refusal comes from the check at
    // Update and not from the edit.
    QTest::newRow("timeout 99999 typed, refused")
        << "ButtonUpdateRS485" << TPageEdit([](auto& w) { Retype(w.EditTimeout, "99999"); }) << none
        << 0 << QStringList{TimeoutRefused};
    QTest::newRow("address 999.1..1 typed, refused")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) {
               w.EditName->setText("Gate B");
               Retype(w.EditIP, "999.1..1");
           })
        << none << 0 << QStringList{WrongIp};
    // Three parts are refused even though each part is in range.
    QTest::newRow("address 10.77.1 typed, refused")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) { Retype(w.EditIP, "10.77.1"); }) << none
        << 0 << QStringList{WrongIp};
    QTest::newRow("mask with holes typed, refused")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) { Retype(w.EditMask, "255.0.255.0"); })
        << none << 0 << QStringList{WrongIp};
    QTest::newRow("allowed mask of five parts typed, refused")
        << "ButtonUpdateNetwork"
        << TPageEdit([](auto& w) { Retype(w.EditAllowMask, "255.255.0.0.0"); }) << none << 0
        << QStringList{WrongIp};
    QTest::newRow("Cyrillic name typed, refused")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) {
               Retype(w.EditName, QStringLiteral(u"Котел"));
               w.CheckBoxDHCP->setChecked(true);
           })
        << none << 0 << QStringList{NameRefused};
    // The edit stops taking characters after 18, so the name item holds "Warehouse North Ga"
    // padded to 19 bytes.
    QTest::newRow("long name typed, cut at typing")
        << "ButtonUpdateNetwork"
        << TPageEdit([](auto& w) { Retype(w.EditName, "Warehouse North Gate 7"); })
        << QStringList{"W " + NameItem("Warehouse North Ga"), "N"} << 6 << none;
    // The expected baud rate 115200 is 0x0001C200, sent as four bytes low first: 00C20100. Parity,
    // stop bits and terminator each go as one byte.
    QTest::newRow("baud rate, parity, stop bits, terminator")
        << "ButtonUpdateRS485" << TPageEdit([](auto& w) {
               w.ComboBoxBaudRate->setCurrentIndex(9);
               w.ComboBoxParity->setCurrentIndex(0);
               w.ComboBoxStopBits->setCurrentIndex(0);
               w.CheckBoxTerminator->setChecked(false);
           })
        << QStringList{"W 10:00C20100 11:00 12:01 14:00"} << 0 << none;
    QTest::newRow("mode") << "ButtonUpdateMode"
                          << TPageEdit([](auto& w) { w.RadioGroupMode->SetItemIndex(0); })
                          << QStringList{"W 9:00"} << 0 << none;
    // The password is sent only when both edits match; here the retype edit is in use.
    QTest::newRow("password") << "ButtonUpdatePassword" << TPageEdit([](auto& w) {
        w.EditPassword->setText("abc");
        w.EditPassword1->setText("abc");
    }) << QStringList{PasswordItem(u"abc")}
                              << 0 << none;
    // "1:" and 52 characters encode to 72 characters, 53 to 76.
    QTest::newRow("password of 72 encoded characters")
        << "ButtonUpdatePassword" << TPageEdit([](auto& w) {
               w.CheckBoxShowPassword->setChecked(true);
               w.EditPassword->setText(QString(52, u'x'));
           })
        << QStringList{PasswordItem(std::u16string(52, u'x'))} << 0 << none;
    QTest::newRow("password too long") << "ButtonUpdatePassword" << TPageEdit([](auto& w) {
        w.CheckBoxShowPassword->setChecked(true);
        w.EditPassword->setText(QString(53, u'x'));
    }) << none << 0 << QStringList{"Password is too long ..."};
}

// Every row starts from one gateway answer selected as row 0, and no row expects a password prompt
// for a gateway update.
void MainWindowConfigTest::gatewayUpdate() {
    QFETCH(QString, button);
    QFETCH(TPageEdit, edit);
    QFETCH(QStringList, frames);
    QFETCH(int, countdown);
    QFETCH(QStringList, messages);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
    fixture_->Select(0);
    TDialogAnswers answers;

    edit(window);
    ClickUpdate(window, button);
    // The password text only matters when opening router frames, and a gateway click queues none.
    QCOMPARE(TakeFrames(thread, ""), frames);
    QCOMPARE(window.RestartCountdown, countdown);
    QCOMPARE(answers.Messages, messages);
    QCOMPARE(answers.Prompts, 0);
    // Unlike a router command, a gateway command leaves CommandPending at 0 even when frames were
    // queued.
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);
}

// Same columns as the gateway data, plus flags, written into the router's answer, and prompts, the
// number of password prompts one click raises.
void MainWindowConfigTest::routerUpdate_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("flags");
    QTest::addColumn<TPageEdit>("edit");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("countdown");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // The answers' Flags: bit 3 (Ethernet out of service) always, bit 0 asks for
    // the password unless bit 1 is set too.
    const int open = 0x08;
    const int protectedFlags = 0x09;
    const int bothBits = 0x0B;
    QTest::newRow("protected, DNS server restarts")
        << "ButtonUpdateNetwork_Zor" << protectedFlags
        << TPageEdit([](auto& w) { w.EditDnsServer->setText("10.77.1.54"); })
        << QStringList{"R 11:0A4D0136"} << 1 << 6 << none;
    QTest::newRow("open, allowed subnet only, no restart")
        << "ButtonUpdateNetwork_Zor" << open
        << TPageEdit([](auto& w) { w.EditAllowIP_Zor->setText("10.78.0.0"); })
        << QStringList{"R 7:0A4E0000"} << 0 << 0 << none;
    // The prompt comes before the page is compared with the device, so an unchanged page still
    // asks.
    QTest::newRow("protected, nothing changed still asks")
        << "ButtonUpdateMstp_Zor" << protectedFlags << TPageEdit([](auto&) {}) << none << 1 << 0
        << none;
    // Flags 0x0B carry both bit 0 and bit 1 and raise no prompt.
    QTest::newRow("both bits set never asks")
        << "ButtonUpdateMstp_Zor" << bothBits
        << TPageEdit([](auto& w) { w.EditMstpMac_ZOR->setText("300"); }) << QStringList{"R 35:2C"}
        << 0 << 0 << none;
    QTest::newRow("protected, B/IP out of service")
        << "ButtonUpdateBip_Zor" << protectedFlags
        << TPageEdit([](auto& w) { w.CheckBoxBipEnabled_ZOR->setChecked(false); })
        << QStringList{"R 28:01"} << 1 << 0 << none;
    // This button sends the B/IP page's items: item 27 holding 7 as two bytes, low first.
    QTest::newRow("B/IPv6 button sends the B/IP page")
        << "ButtonUpdateBipv6_Zor" << open
        << TPageEdit([](auto& w) { w.EditBipNet_ZOR->setText("7"); }) << QStringList{"R 27:0700"}
        << 0 << 0 << none;
    // 47809 is 0xBAC1, sent low byte first as C1 BA.
    QTest::newRow("B/SC button sends the B/IP page")
        << "ButtonUpdateBsc_Zor" << protectedFlags
        << TPageEdit([](auto& w) { w.EditBipPort_ZOR->setText("47809"); })
        << QStringList{"R 30:C1BA"} << 1 << 0 << none;
    QTest::newRow("Ethernet back in service")
        << "ButtonUpdateEth_Zor" << open
        << TPageEdit([](auto& w) { w.CheckBoxEthEnabled_ZOR->setChecked(true); })
        << QStringList{"R 42:00"} << 0 << 0 << none;
    // The prompt is answered before the address is checked, so the refusal still counts one
    // prompt.
    QTest::newRow("protected, address 10.77.1 typed, refused")
        << "ButtonUpdateNetwork_Zor" << protectedFlags
        << TPageEdit([](auto& w) { Retype(w.EditIP_Zor, "10.77.1"); }) << none << 1 << 0
        << QStringList{WrongIp};
    QTest::newRow("open, DNS server with an empty part typed, refused")
        << "ButtonUpdateNetwork_Zor" << open
        << TPageEdit([](auto& w) { Retype(w.EditDnsServer, "10..1.53"); }) << none << 0 << 0
        << QStringList{WrongIp};
    QTest::newRow("open, mask with holes typed, refused")
        << "ButtonUpdateNetwork_Zor" << open
        << TPageEdit([](auto& w) { Retype(w.EditMask_Zor, "255.255.0.255"); }) << none << 0 << 0
        << QStringList{WrongIp};
    QTest::newRow("open, Cyrillic name typed, refused")
        << "ButtonUpdateNetwork_Zor" << open
        << TPageEdit([](auto& w) { Retype(w.EditName_Zor, QStringLiteral(u"Роутер")); }) << none
        << 0 << 0 << QStringList{NameRefused};
    // Once the gateway address is refused, the valid new name is not sent either.
    QTest::newRow("protected, gateway 0.0.0.0 asks, then refuses")
        << "ButtonUpdateNetwork_Zor" << protectedFlags << TPageEdit([](auto& w) {
               w.EditName_Zor->setText("Renamed");
               w.EditGateway_Zor->setText("0.0.0.0");
           })
        << none << 1 << 0 << QStringList{WrongIp};
}

// Delivers a router answer with the row's flags and runs the row's edit and click. It then clicks
// once more to show that no password is remembered.
void MainWindowConfigTest::routerUpdate() {
    QFETCH(QString, button);
    QFETCH(int, flags);
    QFETCH(TPageEdit, edit);
    QFETCH(QStringList, frames);
    QFETCH(int, prompts);
    QFETCH(int, countdown);
    QFETCH(QStringList, messages);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
    record.SetFlags(static_cast<std::uint8_t>(flags));
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    TDialogAnswers answers;

    edit(window);
    ClickUpdate(window, button);
    QCOMPARE(answers.Prompts, prompts);
    // Frames are opened with the password the router expects: the encoded TypedPassword when the
    // click prompted, the encoded empty text otherwise. A frame sealed with the other one would
    // read "R refused".
    const std::string password = EncodePassword(prompts > 0 ? TypedPassword.toStdU16String() : u"");
    QCOMPARE(TakeFrames(thread, password), frames);
    QCOMPARE(window.RestartCountdown, countdown);
    QCOMPARE(answers.Messages, messages);
    // A queued router command marks the device as pending. Refused or unchanged pages leave the
    // mark at 0.
    QCOMPARE(window.Devices.Get(0)->CommandPending, frames.isEmpty() ? 0 : 1);

    // Every click asks again.
    ClickUpdate(window, button);
    // Rows without a prompt stay at 0. The second click's frames are never read; cleanup drops
    // them with the fixture.
    QCOMPARE(answers.Prompts, 2 * prompts);
}

// Each row names one way the user can leave the prompt without pressing OK.
void MainWindowConfigTest::cancelledRouterPromptSendsNothing_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("Cancel button") << "ButtonCancel";
}

// Flags 0x01 make the click prompt. The test's own hook checks the prompt's device label, types
// the password and then leaves the prompt the row's way.
void MainWindowConfigTest::cancelledRouterPromptSendsNothing() {
    QFETCH(QString, way);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
    record.SetFlags(0x01);
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    int prompts = 0;
    QStringList others;
    TModalHook::SetAnswer([&](QDialog& dialog) {
        auto* prompt = qobject_cast<TFormPassword*>(&dialog);
        if (!prompt) {
            others << dialog.objectName();
            dialog.accept();
            return;
        }
        ++prompts;
        auto* device = prompt->findChild<QLabel*>(QStringLiteral("LabelDevice"));
        QVERIFY(device);
        // The label names the device by name and MAC, so the user can see which router is asking.
        QCOMPARE(device->text(), QStringLiteral("Device: Roof router (02:5A:01:00:00:03)"));
        prompt->EditPassword->setText(TypedPassword);
        if (way == QStringLiteral("Escape")) {
            QTest::keyClick(prompt->EditPassword, Qt::Key_Escape);
        } else if (way == QStringLiteral("close")) {
            prompt->close();
        } else {
            // In the Cancel row, way is the button's object name.
            QTest::mouseClick(prompt->findChild<QPushButton*>(way), Qt::LeftButton);
        }
    });

    window.EditDnsServer->setText("10.77.1.54");
    ClickUpdate(window, "ButtonUpdateNetwork_Zor");
    QCOMPARE(prompts, 1);
    // Any queued frame would appear here, opened or as "R refused", so an empty list means the
    // click queued nothing.
    QCOMPARE(TakeFrames(thread, EncodePassword(TypedPassword.toStdU16String())), QStringList());
    QCOMPARE(TakeFrames(thread, EncodePassword(u"")), QStringList());
    // No message window appears either, because a cancelled prompt is not reported as an error.
    QVERIFY(others.isEmpty());
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);
    // Nothing was sent, so no restart countdown runs.
    QCOMPARE(window.RestartCountdown, 0);
    // What the user typed stays for the next try.
    QCOMPARE(window.EditDnsServer->text(), QStringLiteral("10.77.1.54"));
}

// A protected router gets two MS/TP edits, typed and sent together. After that, the router's
// refusal must leave the typed values in the edits.
void MainWindowConfigTest::refusedPasswordKeepsTypedSettings() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
    record.SetFlags(0x01);
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    TDialogAnswers answers;
    Retype(window.EditMstpMac_ZOR, "9");
    Retype(window.EditMaxInfoFrames_ZOR, "7");
    ClickUpdate(window, "ButtonUpdateMstp_Zor");
    // 9 and 7 each go as one byte, in item order 35 then 37.
    QCOMPARE(TakeFrames(thread, EncodePassword(u"pw")), QStringList{"R 35:09 37:07"});

    // The router refuses the proof, then answers as before (the search after the
    // command, another device's restart).
    record.SetCommandStatus(1);
    // The first answer after the command carries CommandStatus 1 and raises the message.
    fixture_->Deliver(thread, record);
    // The second delivery, with a new device token, adds no message.
    record.SetDeviceToken(RouterToken{0x5A, 0x11});
    fixture_->Deliver(thread, record);
    QCOMPARE(answers.Messages, QStringList{"Wrong password ! Try again..."});
    QCOMPARE(window.EditMstpMac_ZOR->text(), QStringLiteral("9"));
    QCOMPARE(window.EditMaxInfoFrames_ZOR->text(), QStringLiteral("7"));
}

// searchTick is the Timer1Timer tick at which SearchStarted fires once; 0 means no search within
// ten ticks.
void MainWindowConfigTest::searchFollowsEveryCommand_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<TPageEdit>("edit");
    QTest::addColumn<int>("searchTick");
    QTest::newRow("RS-485") << "ButtonUpdateRS485"
                            << TPageEdit([](auto& w) { w.ComboBoxBaudRate->setCurrentIndex(9); })
                            << 2;
    QTest::newRow("mode") << "ButtonUpdateMode"
                          << TPageEdit([](auto& w) { w.RadioGroupMode->SetItemIndex(0); }) << 2;
    QTest::newRow("password") << "ButtonUpdatePassword" << TPageEdit([](auto& w) {
        w.CheckBoxShowPassword->setChecked(true);
        w.EditPassword->setText("abc");
    }) << 2;
    QTest::newRow("allowed subnet, no restart")
        << "ButtonUpdateNetwork"
        << TPageEdit([](auto& w) { w.EditAllowMask->setText("255.255.255.0"); }) << 2;
    // A restarting device is searched for when its countdown of 6 runs out, not at tick 2.
    QTest::newRow("network change keeps its restart countdown")
        << "ButtonUpdateNetwork" << TPageEdit([](auto& w) { w.EditName->setText("Gate B"); }) << 6;
    QTest::newRow("nothing changed, no search")
        << "ButtonUpdateRS485" << TPageEdit([](auto&) {}) << 0;
    // 0 is below the 1 to 5000 ms range, so nothing is sent and no search follows.
    QTest::newRow("refused, no search")
        << "ButtonUpdateRS485" << TPageEdit([](auto& w) { w.EditTimeout->setText("0"); }) << 0;
}

void MainWindowConfigTest::searchFollowsEveryCommand() {
    QFETCH(QString, button);
    QFETCH(TPageEdit, edit);
    QFETCH(int, searchTick);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
    fixture_->Select(0);
    TDialogAnswers answers;
    QSignalSpy searches(&window, &TFormVIRoduviMain::SearchStarted);

    edit(window);
    ClickUpdate(window, button);
    // Ten ticks cover both the tick-2 and the tick-6 cases. The count must stay at 1 after the
    // search starts, so each command starts one search.
    for (int tick = 1; tick <= 10; ++tick) {
        window.Timer1Timer();
        QCOMPARE(searches.count(), searchTick != 0 && tick >= searchTick ? 1 : 0);
    }

    // The answer to that search shows what the device now reports.
    if (button == QStringLiteral("ButtonUpdateRS485") && searchTick != 0) {
        // The device's new answer reports 115200. Select(-1) followed by Select(0) reselects the
        // row, so the combo box shows that latest answer.
        GatewayInfo changed = GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20));
        changed.SetBaudRate(115200);
        fixture_->Deliver(thread, changed);
        fixture_->Select(-1);
        fixture_->Select(0);
        QCOMPARE(window.ComboBoxBaudRate->currentText(), QStringLiteral("115200"));
    }
}

void MainWindowConfigTest::nameEditsHoldWhatTheDeviceStores_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("gateway") << "EditName";
    QTest::newRow("router") << "EditName_Zor";
}

// No device is delivered, because the edits' length limit holds before any answer. Typing 22
// characters keeps the first 18.
void MainWindowConfigTest::nameEditsHoldWhatTheDeviceStores() {
    QFETCH(QString, edit);
    TFormVIRoduviMain& window = fixture_->Window();
    auto* name = window.findChild<QLineEdit*>(edit);
    QVERIFY(name);
    Retype(name, "Warehouse North Gate 7");
    QCOMPARE(name->text(), QStringLiteral("Warehouse North Ga"));
}

// A router/SC answer takes no command. All six buttons are clicked with changed edits, and neither
// a frame, a prompt, a message, a pending mark nor a countdown follows.
void MainWindowConfigTest::secureConnectRouterTakesNoCommand() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterScInfo record = RouterScAnswer(4, "Cellar router", Ip(10, 77, 1, 50));
    record.SetFlags(0x01); // a password would be needed, were it a plain router
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    TDialogAnswers answers;
    window.EditName_Zor->setText("Renamed");
    window.EditMstpMac_ZOR->setText("9");
    window.EditBipNet_ZOR->setText("9");
    window.EditEthNet_ZOR->setText("9");
    // Hidden buttons among these are clicked through their signal, as ClickUpdate does.
    for (const char* name :
         {"ButtonUpdateNetwork_Zor", "ButtonUpdateMstp_Zor", "ButtonUpdateBip_Zor",
          "ButtonUpdateBipv6_Zor", "ButtonUpdateBsc_Zor", "ButtonUpdateEth_Zor"}) {
        ClickUpdate(window, name);
    }
    // The queue holds no frame of any kind, opened or refused.
    QCOMPARE(TakeFrames(thread, EncodePassword(u"")), QStringList());
    QCOMPARE(answers.Prompts, 0);
    QCOMPARE(answers.Messages, QStringList());
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);
    QCOMPARE(window.RestartCountdown, 0);
}

// A refused command is reported by the router's next answer: one message, the pending mark
// cleared, and the answer's data kept out of the list.
void MainWindowConfigTest::refusedProofIsReportedOnceAfterTheCommand() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
    record.SetFlags(0x01);
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    TDialogAnswers answers;

    window.EditMstpMac_ZOR->setText("9");
    ClickUpdate(window, "ButtonUpdateMstp_Zor");
    QCOMPARE(TakeFrames(thread, EncodePassword(u"pw")), QStringList{"R 35:09"});
    // Pending 1 is what makes the next answer count as the command's verdict.
    QCOMPARE(window.Devices.Get(0)->CommandPending, 1);

    // The router could not open the command: its next answer says so and is not
    // taken in.
    record.SetCommandStatus(1);
    record.SetName("Refusing");
    fixture_->Deliver(thread, record);
    QCOMPARE(answers.Messages, QStringList{"Wrong password ! Try again..."});
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);
    // Column 1 holds the name, which still shows the earlier answer rather than "Refusing".
    QCOMPARE(window.ListView1->topLevelItem(0)->text(1), QStringLiteral("Roof router"));
    fixture_->Deliver(thread, record);
    // With the pending mark cleared, the same refusing answer raises no second message.
    QCOMPARE(answers.Messages.size(), 1);
}

// Every address edit of both families should be filtered; one plain text edit of each family
// serves as the unfiltered control row.
void MainWindowConfigTest::ipEditsTakeDigitsDotsAndBackspaceOnly_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("router");
    QTest::addColumn<bool>("filtered");
    for (const char* name : {"EditIP", "EditMask", "EditGateway", "EditAllowIP", "EditAllowMask"}) {
        QTest::newRow(name) << name << false << true;
    }
    for (const char* name : {"EditIP_Zor", "EditMask_Zor", "EditGateway_Zor", "EditDnsServer",
                             "EditAllowIP_Zor", "EditAllowMask_Zor"}) {
        QTest::newRow(name) << name << true << true;
    }
    QTest::newRow("EditName (not an address)") << "EditName" << false << false;
    QTest::newRow("EditMstpNet_ZOR (not an address)") << "EditMstpNet_ZOR" << true << false;
}

// The device family decides which pages exist, so a matching answer is delivered and selected
// first. The edit's page is made current so the edit can take focus and keys.
void MainWindowConfigTest::ipEditsTakeDigitsDotsAndBackspaceOnly() {
    QFETCH(QString, edit);
    QFETCH(bool, router);
    QFETCH(bool, filtered);
    TFormVIRoduviMain& window = fixture_->Window();
    if (router) {
        fixture_->Deliver(fixture_->Thread(), RouterAnswer(3, "Roof", Ip(10, 77, 1, 40)));
    } else {
        fixture_->Deliver(fixture_->Thread(), GatewayRecord(1, "Boiler", Ip(10, 77, 1, 20)));
    }
    fixture_->Select(0);
    auto* target = window.findChild<QLineEdit*>(edit);
    QVERIFY(target);
    window.PageControl1->setCurrentWidget(target->parentWidget());
    target->setFocus();
    target->clear();

    // From "1a0.7 7b-x," the filter keeps 1, 0, ., 7, 7 and drops a, the blank, b, -, x and the
    // comma, leaving "10.77". An unfiltered edit takes every character.
    QTest::keyClicks(target, QStringLiteral("1a0.7 7b-x,"));
    QCOMPARE(target->text(), filtered ? QStringLiteral("10.77") : QStringLiteral("1a0.7 7b-x,"));
    QTest::keyClick(target, Qt::Key_Backspace);
    // Backspace removes the last character either way: "10.77" becomes "10.7".
    QCOMPARE(target->text(), filtered ? QStringLiteral("10.7") : QStringLiteral("1a0.7 7b-x"));
    // Keys that type no character still edit.
    QTest::keyClick(target, Qt::Key_Home);
    QTest::keyClick(target, Qt::Key_Delete);
    // Home then Delete removes the first character: "10.7" becomes "0.7".
    QCOMPARE(target->text(), filtered ? QStringLiteral("0.7") : QStringLiteral("a0.7 7b-x"));
}

// shown is the state of the show-password box; enabled is the Update button's state after the
// password is typed.
void MainWindowConfigTest::passwordUpdateFollowsTheEdits_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("retype");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("equal") << false << "abc"
                           << "abc" << true;
    QTest::newRow("case differs") << false << "abc"
                                  << "abC" << false;
    QTest::newRow("retype shorter") << false << "abc"
                                    << "ab" << false;
    QTest::newRow("both empty") << false << ""
                                << "" << true;
    QTest::newRow("shown, retype ignored") << true << "abc"
                                           << "zzz" << true;
}

// The retype edit is filled first and the password is typed last. The button's state is therefore
// worked out on the password edit's change, with both edits already final.
void MainWindowConfigTest::passwordUpdateFollowsTheEdits() {
    QFETCH(bool, shown);
    QFETCH(QString, password);
    QFETCH(QString, retype);
    QFETCH(bool, enabled);
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread(), GatewayRecord(1, "Boiler", Ip(10, 77, 1, 20)));
    fixture_->Select(0);
    window.PageControl1->setCurrentWidget(window.TabSheetPassword);
    window.CheckBoxShowPassword->setChecked(shown);
    window.EditPassword1->setText(retype);
    window.EditPassword->clear();
    QTest::keyClicks(window.EditPassword, password);
    QCOMPARE(window.ButtonUpdatePassword->isEnabled(), enabled);
}

// The test starts with an unmatched password, so the button is off before the box is clicked.
void MainWindowConfigTest::showPasswordHidesTheRetypeEdit() {
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread(), GatewayRecord(1, "Boiler", Ip(10, 77, 1, 20)));
    fixture_->Select(0);
    window.PageControl1->setCurrentWidget(window.TabSheetPassword);
    window.EditPassword->setText("new");
    QVERIFY(!window.ButtonUpdatePassword->isEnabled());

    QTest::mouseClick(window.CheckBoxShowPassword, Qt::LeftButton);
    QCOMPARE(window.EditPassword->echoMode(), QLineEdit::Normal);
    QVERIFY(window.EditPassword1->isHidden());
    QVERIFY(window.LabelRetype->isHidden());
    // The button follows at the next change of an edit, not at the click.
    QVERIFY(!window.ButtonUpdatePassword->isEnabled());
    QTest::keyClicks(window.EditPassword, "s");
    // With the retype edit hidden, the change to "news" alone enables the button.
    QVERIFY(window.ButtonUpdatePassword->isEnabled());

    QTest::mouseClick(window.CheckBoxShowPassword, Qt::LeftButton);
    QCOMPARE(window.EditPassword->echoMode(), QLineEdit::Password);
    QVERIFY(!window.EditPassword1->isHidden());
    QVERIFY(!window.LabelRetype->isHidden());
    QVERIFY(window.ButtonUpdatePassword->isEnabled());
    QTest::keyClicks(window.EditPassword, "t");
    // Back in password mode, the next change compares the two edits again, and "newst" does not
    // match the retype edit.
    QVERIFY(!window.ButtonUpdatePassword->isEnabled());
}

// QTEST_MAIN creates the application object and runs each private slot as a test, with init before
// it and cleanup after it.
QTEST_MAIN(MainWindowConfigTest)
#include "MainWindowConfigTest.moc"
