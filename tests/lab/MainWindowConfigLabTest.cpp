#include "DevsimProcess.h"
#include "app/RadioGroup.h"
#include "app/UFMain.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"
#include "dialogs/UFPassword.h"
#include "protocols/Auth.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Generous limits for answers and commands that take a few search passes; only
// a real fault runs into them.
constexpr int AnswerTimeoutMs = 20000;

const QString GatewayMac = QStringLiteral("02:5A:01:00:00:51");
const QString RouterMac = QStringLiteral("02:5A:03:00:00:52");
const QString RouterScMac = QStringLiteral("02:5A:04:00:00:53");

// Network 2 is reached through one pc interface only, so each device has one
// search thread and its answers come in the order it sends them.
const char* const Devices = R"([
  {"family": "gateway", "name": "Before", "mac": "02:5A:01:00:00:51",
   "ipAddress": "10.77.2.51", "modbusTimeout": 1000, "mode": 1},
  {"family": "router", "name": "Locked", "mac": "02:5A:03:00:00:52",
   "ipAddress": "10.77.2.52", "password": "secret", "mstpMac": 3},
  {"family": "router-sc", "name": "Secure", "mac": "02:5A:04:00:00:53",
   "ipAddress": "10.77.2.53"}
])";

QString DataPath(const QString& name) {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Zelmo_Search_Utility/") + name;
}

QString TempPath(const QString& name) {
    return qEnvironmentVariable("ZELMO_TEST_TMP") + QLatin1Char('/') + name;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The simulator's events of one kind about the device with mac, oldest first.
QList<QJsonObject> Events(const QString& kind, const QString& mac) {
    QList<QJsonObject> events;
    for (const QByteArray& line : ReadFile(TempPath("events.jsonl")).split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value("event").toString() == kind && event.value("mac").toString() == mac) {
            events << event;
        }
    }
    return events;
}

// "W name ipAddress": a command event's letter and item names.
QString CommandText(const QJsonObject& event) {
    QString text = event.value("command").toString();
    for (const QJsonValue& item : event.value("items").toArray()) {
        text += QLatin1Char(' ') + item.toObject().value("name").toString();
    }
    return text;
}

QStringList Commands(const QString& mac) {
    QStringList commands;
    for (const QJsonObject& event : Events("command", mac)) {
        commands << CommandText(event) + (event.value("accepted").toBool() ? "" : " refused") +
                        (event.value("proofRefused").toBool() ? " (proof refused)" : "");
    }
    return commands;
}

// How many answers of the device with mac the window has handled: its log has one
// "Found" line for each.
qsizetype Handled(const QString& mac) {
    const QString found = QStringLiteral("Found ");
    const QString device = QStringLiteral("(%1)").arg(mac);
    qsizetype count = 0;
    for (const QString& line : QString::fromLatin1(ReadFile(DataPath("Zelmo_Search_Utility.log")))
                                   .split(QStringLiteral("\r\n"))) {
        count += line.contains(found) && line.endsWith(device) ? 1 : 0;
    }
    return count;
}

// The simulated device with mac as the simulator's state file shows it.
QJsonObject DeviceState(const QString& mac) {
    const QJsonArray devices = QJsonDocument::fromJson(ReadFile(TempPath("state.json")))
                                   .object()
                                   .value("devices")
                                   .toArray();
    for (const QJsonValue& device : devices) {
        if (device.toObject().value("mac").toString() == mac) {
            return device.toObject();
        }
    }
    return {};
}

// Plays the user's part: types Password into every prompt and records messages.
struct TUser {
    TUser() {
        TModalHook::SetAnswer([this](QDialog& dialog) {
            if (auto* prompt = qobject_cast<TFormPassword*>(&dialog)) {
                ++Prompts;
                prompt->EditPassword->setText(Password);
                prompt->ButtonOK->click();
                return;
            }
            auto* message = qobject_cast<TFormMessage*>(&dialog);
            Messages << (message ? message->Label1->text() : QStringLiteral("<other dialog>"));
            dialog.accept();
        });
    }
    ~TUser() { TModalHook::SetAnswer({}); }
    QString Password;
    int Prompts = 0;
    QStringList Messages;
};

} // namespace

// The road of a command end to end: the real window, with its real interfaces and
// search threads inside the network lab, changes simulated devices through its
// Update buttons and shows what they answer afterwards.
class MainWindowConfigLabTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gatewayNetworkChangeShowsAfterTheRestart();
    void gatewayPagesReachTheDevice();
    void routerChangeWithTheRightPassword();
    void routerChangeWithAWrongPassword();
    void secureConnectRouterGetsNothing();

private:
    QTreeWidgetItem* Row(const QString& mac) const;
    // Selects the row of mac as a click does.
    void Select(const QString& mac);
    // Starts a search from the popup menu and waits until the device with mac has
    // answered it.
    void SearchAndWaitFor(const QString& mac);

    DevsimProcess devices_;
    std::unique_ptr<TFormVIRoduviMain> window_;
};

void MainWindowConfigLabTest::initTestCase() {
    if (!InsideLab()) {
        QSKIP("runs only inside the network lab (tools/lab/zelmo-lab run)");
    }
    QVERIFY(QDir().mkpath(DataPath(QString())));
    QVERIFY(WriteFile(DataPath("Zelmo_Search_Utility.ini"), "[FormVIRoduviMain]\r\nUseLog=1\r\n"));
    QVERIFY(WriteFile(TempPath("devices.json"), Devices));
    std::string error;
    QVERIFY2(devices_.Start(LabValue("ZELMO_LAB_DEV2"),
                            {"--config", TempPath("devices.json").toStdString(), "--events",
                             TempPath("events.jsonl").toStdString(), "--state",
                             TempPath("state.json").toStdString(), "--restart-ms", "0"},
                            error),
             error.c_str());
    window_ = std::make_unique<TFormVIRoduviMain>();
    // The tests tick the restart countdown themselves: a search repeated by the
    // running timer in the middle of a router test would take the router's answer
    // that ends its pending command before the command has gone out.
    window_->Timer1->stop();
    window_->show();
    QTRY_VERIFY_WITH_TIMEOUT(Row(GatewayMac) && Row(RouterMac) && Row(RouterScMac),
                             AnswerTimeoutMs);
}

void MainWindowConfigLabTest::cleanupTestCase() {
    TModalHook::SetAnswer({});
    if (window_) {
        window_->close();
        window_.reset();
    }
    QCOMPARE(devices_.Stop(), 0);
}

QTreeWidgetItem* MainWindowConfigLabTest::Row(const QString& mac) const {
    const QList<QTreeWidgetItem*> rows = window_->ListView1->findItems(mac, Qt::MatchExactly, 3);
    return rows.size() == 1 ? rows.first() : nullptr;
}

void MainWindowConfigLabTest::Select(const QString& mac) {
    QVERIFY(Row(mac));
    window_->ListView1->clearSelection();
    window_->ListView1->setCurrentItem(Row(mac));
}

void MainWindowConfigLabTest::SearchAndWaitFor(const QString& mac) {
    // Until the window has handled the answer, not only until the device sent it: an
    // answer still on its way would end the next test's pending router command.
    const qsizetype answers = Handled(mac);
    window_->mStartSearch->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Handled(mac) > answers, AnswerTimeoutMs);
}

void MainWindowConfigLabTest::gatewayNetworkChangeShowsAfterTheRestart() {
    TUser user;
    Select(GatewayMac);
    window_->EditName->setText("After");
    window_->EditIP->setText("10.77.2.77");
    QTest::mouseClick(window_->ButtonUpdateNetwork, Qt::LeftButton);
    QCOMPARE(window_->RestartCountdown, 6);
    QTRY_COMPARE_WITH_TIMEOUT(Commands(GatewayMac), (QStringList{"W name ipAddress", "N"}),
                              AnswerTimeoutMs);

    // The countdown's search finds the restarted gateway in the same row.
    const qsizetype answers = Events("answer", GatewayMac).size();
    for (int tick = 0; tick < 6; ++tick) {
        window_->Timer1Timer();
    }
    QTRY_VERIFY_WITH_TIMEOUT(Events("answer", GatewayMac).size() > answers, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(Row(GatewayMac)->text(1), QStringLiteral("After"), AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(Row(GatewayMac)->text(2), QStringLiteral("10.77.2.77"),
                              AnswerTimeoutMs);
    QCOMPARE(window_->ListView1->topLevelItemCount(), 3);
    QCOMPARE(window_->EditIP->text(), QStringLiteral("10.77.2.77"));
    QCOMPARE(user.Messages, QStringList());
}

void MainWindowConfigLabTest::gatewayPagesReachTheDevice() {
    TUser user;
    Select(GatewayMac);
    const qsizetype before = Commands(GatewayMac).size();
    window_->CheckBoxDHCP->setChecked(true);
    QTest::mouseClick(window_->ButtonUpdateNetwork, Qt::LeftButton);
    window_->EditTimeout->setText("250");
    QTest::mouseClick(window_->ButtonUpdateRS485, Qt::LeftButton);
    window_->RadioGroupMode->SetItemIndex(0);
    QTest::mouseClick(window_->ButtonUpdateMode, Qt::LeftButton);
    window_->EditPassword->setText("newpw");
    window_->EditPassword1->setText("newpw");
    QTest::mouseClick(window_->ButtonUpdatePassword, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(
        Commands(GatewayMac).mid(before),
        (QStringList{"W dhcp", "N", "W modbusTimeout", "W mode", "W passwordText"}),
        AnswerTimeoutMs);
    // The simulator writes its state file after the event of the last command.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceState(GatewayMac).value("passwordText").toString(),
                              QString::fromStdString(EncodePassword(u"newpw")), AnswerTimeoutMs);
    const QJsonObject state = DeviceState(GatewayMac);
    QCOMPARE(state.value("dhcp").toInt(), 1);
    QCOMPARE(state.value("modbusTimeout").toInt(), 250);
    QCOMPARE(state.value("mode").toInt(), 0);
    QCOMPARE(user.Messages, QStringList());
}

void MainWindowConfigLabTest::routerChangeWithTheRightPassword() {
    TUser user;
    user.Password = QStringLiteral("secret");
    Select(RouterMac);
    window_->EditMstpMac_ZOR->setText("42");
    QTest::mouseClick(window_->ButtonUpdateMstp_Zor, Qt::LeftButton);
    QCOMPARE(user.Prompts, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Commands(RouterMac), QStringList{"W mstpMac"}, AnswerTimeoutMs);

    SearchAndWaitFor(RouterMac);
    QTRY_COMPARE_WITH_TIMEOUT(window_->EditMstpMac_ZOR->text(), QStringLiteral("42"),
                              AnswerTimeoutMs);
    QCOMPARE(user.Messages, QStringList());
    QCOMPARE(DeviceState(RouterMac).value("mstpMac").toInt(), 42);
}

void MainWindowConfigLabTest::routerChangeWithAWrongPassword() {
    TUser user;
    user.Password = QStringLiteral("guess");
    Select(RouterMac);
    window_->EditMstpMac_ZOR->setText("43");
    QTest::mouseClick(window_->ButtonUpdateMstp_Zor, Qt::LeftButton);
    QCOMPARE(user.Prompts, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Commands(RouterMac).size(), 2, AnswerTimeoutMs);
    QVERIFY2(Commands(RouterMac).last().endsWith(" (proof refused)"),
             qPrintable(Commands(RouterMac).last()));

    // The router's next answer tells the program the proof was refused.
    SearchAndWaitFor(RouterMac);
    QTRY_COMPARE_WITH_TIMEOUT(user.Messages, QStringList{"Wrong password ! Try again..."},
                              AnswerTimeoutMs);
    // Later answers are ordinary ones, with the settings as they were.
    SearchAndWaitFor(RouterMac);
    Select(RouterMac);
    QTRY_COMPARE_WITH_TIMEOUT(window_->EditMstpMac_ZOR->text(), QStringLiteral("42"),
                              AnswerTimeoutMs);
    QCOMPARE(user.Messages.size(), 1);
    QCOMPARE(DeviceState(RouterMac).value("mstpMac").toInt(), 42);
}

void MainWindowConfigLabTest::secureConnectRouterGetsNothing() {
    TUser user;
    Select(RouterScMac);
    window_->EditMstpMac_ZOR->setText("9");
    for (QPushButton* button : {window_->ButtonUpdateNetwork_Zor, window_->ButtonUpdateMstp_Zor,
                                window_->ButtonUpdateBip_Zor, window_->ButtonUpdateBipv6_Zor,
                                window_->ButtonUpdateBsc_Zor, window_->ButtonUpdateEth_Zor}) {
        button->click();
    }
    // A command would have gone out before the search's probes.
    SearchAndWaitFor(RouterScMac);
    QCOMPARE(Events("command", RouterScMac).size(), 0);
    QCOMPARE(user.Prompts, 0);
    QCOMPARE(user.Messages, QStringList());
}

QTEST_MAIN(MainWindowConfigLabTest)
#include "MainWindowConfigLabTest.moc"
