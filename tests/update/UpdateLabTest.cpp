#include "LabPlace.h"
#include "MainWindowFixture.h"
#include "TestFolder.h"
#include "TestHttpServer.h"
#include "TestPki.h"
#include "app/UFMain.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"
#include "support/Func.h"
#include "update/UFUpgrade.h"
#include "update/UFUpgradeLoad.h"
#include "update/UpdateRequest.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Long enough that only a fault runs into it.
constexpr int WaitMs = 10000;

// What the dialogs showed and what the program asked of the system.
struct TSeen {
    // Label1 text of each message window, in the order shown.
    QStringList Messages;
    // Top-level lines of the update window's tree, one per version.
    QStringList History;
    // Every path handed to OpenInstaller.
    QStringList OpenedFiles;
    // Number of EndProgram calls.
    int Ends = 0;
    // Progress label text and, where present, the bar readings, sampled at each PartSent.
    QStringList Progress;
};

// A null window gives null, so tests can look up children of FormUpgradeLoad before it exists or
// after it is gone.
template <typename Widget> Widget* Child(QWidget* window, const char* name) {
    return window ? window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes follow i * 7 + 3 cut to a char (3, 10, 17, ...), so a truncated or shifted download
// fails the comparison, unlike with a constant filler.
QByteArray Installer(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    return bytes;
}

} // namespace

// The whole update check and download against a real HTTP(S) server on the loopback
// interface of the lab's private namespace. The modal windows are answered through the
// program's hook; the desktop's opener and the program's end are test doubles.
class UpdateLabTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newerVersionsListed();
    void checkFailures_data();
    void checkFailures();
    void downloadShowsProgress();
    void downloadWithoutLength();
    void downloadFailures_data();
    void downloadFailures();
    void existingInstallerReplaced();
    void unwritableInstallerShown();
    void openerFailure();
    void breakCancelsTransfer_data();
    void breakCancelsTransfer();
    void redirects_data();
    void redirects();
    void certificate();
    void mainWindowEndsAndSaves();

private:
    // Runs the check over a window of its own; the update window is accepted or closed.
    void RunCheck(bool accept = true);
    // The default release offers 9.1, which is newer than the 2.1 that RunCheck installs, so the
    // update window always has a version to offer.
    void SetRelease(const QByteArray& body = "9.1 (01.01.2030)\r\n+ Faster\r\n");
    QString InstallerPath() const {
        return QString::fromStdString(DataFolder) + QStringLiteral("setup.deb");
    }

    TTestFolder data_;
    TTestFolder program_;
    std::unique_ptr<TTestHttpServer> server_;
    // Owns the windows of a check; a failed download's window outlives the check.
    std::unique_ptr<QWidget> owner_;
    TSeen seen_;
    // What the opener double returns; false means the installer could not be started.
    bool openerResult_ = true;
    // Whether the hook clicks Update in the update window; RunCheck sets it on each run.
    bool accept_ = true;
};

void UpdateLabTest::initTestCase() {
    if (!InsideLab()) {
        QSKIP("opens sockets: runs only inside the network lab (tools/lab/zelmo-lab run)");
    }
}

void UpdateLabTest::init() {
    // The trailing slash is needed because InstallerPath and the code under test append file names
    // directly. An installer left by an earlier test is removed first.
    DataFolder = data_.Path().toStdString() + "/";
    QFile::remove(InstallerPath());
    server_ = std::make_unique<TTestHttpServer>();
    QVERIFY(server_->Listen());
    owner_ = std::make_unique<QWidget>();
    seen_ = {};
    openerResult_ = true;
    accept_ = true;
    // Runs for every modal dialog the program opens. It captures this, which is why cleanup clears
    // it. For the update window it records every top-level item and clicks Update when accept_ is
    // set; for a message window it records Label1's text.
    TModalHook::SetAnswer([this](QDialog& dialog) {
        if (auto* form = qobject_cast<TFormUpgrade*>(&dialog)) {
            auto* tree = Child<QTreeWidget>(form, "TreeView1");
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                seen_.History << tree->topLevelItem(i)->text(0);
            }
            if (accept_) {
                QTest::mouseClick(Child<QPushButton>(form, "BitBtnUpdate"), Qt::LeftButton);
            }
        } else if (auto* message = qobject_cast<TFormMessage*>(&dialog)) {
            seen_.Messages << message->Label1->text();
        }
    });
}

void UpdateLabTest::cleanup() {
    // The hook and the trusted authorities are global and would leak into later tests. Resetting
    // owner_ deletes any window a failed download left open, after which FormUpgradeLoad must be
    // null.
    TModalHook::SetAnswer({});
    SetUpdateTrustedAuthorities({});
    owner_.reset();
    QCOMPARE(FormUpgradeLoad, nullptr);
    server_.reset();
}

void UpdateLabTest::SetRelease(const QByteArray& body) {
    // The fields are status, body, Content-Length sent, no pacing and no Location.
    server_->SetResponse("/update/release.txt", {"200 OK", body, true, {}, {}});
}

// Update.ini is rewritten on every run so that it names the current server's origin; certificate()
// replaces server_ and relies on this. The tests inspect seen_ and the server once CheckForUpdate
// returns.
void UpdateLabTest::RunCheck(bool accept) {
    accept_ = accept;
    QFile ini(program_.File(QStringLiteral("Update.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[UPDATE]\r\nPATH=" + server_->Origin().toLatin1() + "/update/\r\n");
    ini.close();
    TUpdateServices services;
    services.ProgramFolder = program_.Path().toStdString();
    services.InstalledVersion = PackVersion(2, 1);
    services.OpenInstaller = [this](const QString& file) {
        seen_.OpenedFiles << file;
        return openerResult_;
    };
    services.EndProgram = [this] { ++seen_.Ends; };
    CheckForUpdate(owner_.get(), services);
}

void UpdateLabTest::newerVersionsListed() {
    SetRelease("2.3 (12.05.2024)\r\n+ New function\r\n2.2 (01.02.2024)\r\n* Fix\r\n"
               "2.1 (01.01.2024)\r\n- Old item\r\n");
    bool busy = false;
    // RequestReceived fires while the program waits for the release file, so busy shows whether
    // the wait cursor was set during the request. Afterwards the cursor must be restored.
    connect(server_.get(), &TTestHttpServer::RequestReceived, this, [&busy] {
        busy = QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    RunCheck(false);
    QCOMPARE(seen_.History,
             (QStringList{"Version: 2.3  Date: (12.05.2024)", "Version: 2.2  Date: (01.02.2024)"}));
    QVERIFY(seen_.Messages.isEmpty());
    QVERIFY(busy);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Closed without "Update": nothing is downloaded.
    QCOMPARE(server_->Requests.size(), 1U);
    const TTestRequest& request = server_->Requests.front();
    QCOMPARE(request.Path, QByteArray("/update/release.txt"));
    // The server stores header names in lower case, so lower-case keys are used here.
    QCOMPARE(request.Headers.value("accept"),
             QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(request.Headers.value("user-agent"),
             QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(FormUpgrade, nullptr);
    QCOMPARE(FormUpgradeLoad, nullptr);
}

// A non-200 status adds its status line to the message, and a 200 with an empty body fails without
// one. A body with no newer version, or with no version line, reports that no update is needed.
void UpdateLabTest::checkFailures_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << QByteArray("404 Not Found") << QByteArray("2.5")
                         << "Unable to retrieve version history...\nHTTP/1.1 404 Not Found";
    QTest::newRow("500")
        << QByteArray("500 Internal Server Error") << QByteArray()
        << "Unable to retrieve version history...\nHTTP/1.1 500 Internal Server Error";
    QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray()
                                << "Unable to retrieve version history...";
    QTest::newRow("nothing newer") << QByteArray("200 OK") << QByteArray("2.1 (d)\r\n+ x\r\n")
                                   << "An update is not required...";
    QTest::newRow("no version line")
        << QByteArray("200 OK") << QByteArray("\r\n") << "An update is not required...";
}

void UpdateLabTest::checkFailures() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    server_->SetResponse("/update/release.txt", {status, body, true, {}, {}});
    RunCheck();
    QCOMPARE(seen_.Messages, QStringList{message});
    QVERIFY(seen_.History.isEmpty());
    QCOMPARE(server_->Requests.size(), 1U);
    QCOMPARE(FormUpgrade, nullptr);
}

void UpdateLabTest::downloadShowsProgress() {
    SetRelease();
    const QByteArray installer = Installer(1000);
    // Parts of 300, 300, 300 and 100 out of 1000 bytes should show 30, 60, 90 and 100 percent.
    server_->SetResponse("/update/setup.deb",
                         {"200 OK", installer, true, {300, 300, 300, 100}, {}});
    const QStringList expected{"30 %", "60 %", "90 %", "100 %"};
    // qWaitFor runs the event loop so the client can read the part just sent. The handler then
    // records label and bar and releases the next part, so each sample belongs to exactly one
    // part.
    connect(server_.get(), &TTestHttpServer::PartSent, this, [this, &expected](int index) {
        auto* label = Child<QLabel>(FormUpgradeLoad, "LabelProgress");
        // What the label shows then is compared below, reached or not.
        static_cast<void>(QTest::qWaitFor(
            [&] { return label && label->text() == expected.value(index); }, WaitMs));
        seen_.Progress << (label ? label->text() : QString());
        if (auto* bar = Child<QProgressBar>(FormUpgradeLoad, "ProgressBar1")) {
            seen_.Progress << QString::number(bar->value()) + "/" + QString::number(bar->maximum());
        }
        server_->SendNextPart();
    });
    RunCheck();
    QCOMPARE(seen_.Progress, (QStringList{"30 %", "300/1000", "60 %", "600/1000", "90 %",
                                          "900/1000", "100 %", "1000/1000"}));
    QVERIFY(seen_.Messages.isEmpty());
    QCOMPARE(seen_.OpenedFiles, QStringList{InstallerPath()});
    QCOMPARE(ReadAll(InstallerPath()), installer);
    QCOMPARE(seen_.Ends, 1);
    QCOMPARE(server_->Requests.size(), 2U);
    const TTestRequest& request = server_->Requests.back();
    QCOMPARE(request.Path, QByteArray("/update/setup.deb"));
    QCOMPARE(request.Headers.value("user-agent"),
             QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(request.Headers.value("accept"),
             QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    // The window closed when the installer started, and is freed.
    QCOMPARE(FormUpgradeLoad, nullptr);
}

void UpdateLabTest::downloadWithoutLength() {
    SetRelease();
    const QByteArray installer = Installer(1000);
    // Without Content-Length the total is unknown. Both samples show 0 % and bar value 0, yet the
    // file still arrives whole when the connection closes.
    server_->SetResponse("/update/setup.deb", {"200 OK", installer, false, {400, 600}, {}});
    connect(server_.get(), &TTestHttpServer::PartSent, this, [this](int) {
        auto* bar = Child<QProgressBar>(FormUpgradeLoad, "ProgressBar1");
        auto* label = Child<QLabel>(FormUpgradeLoad, "LabelProgress");
        // Waits until the label leaves its initial "---". The result is ignored because the
        // comparison below checks what is shown.
        static_cast<void>(QTest::qWaitFor([&] { return label && label->text() != "---"; }, WaitMs));
        seen_.Progress << (label ? label->text() : QString())
                       << (bar ? QString::number(bar->value()) : QString());
        server_->SendNextPart();
    });
    RunCheck();
    QCOMPARE(seen_.Progress, (QStringList{"0 %", "0", "0 %", "0"}));
    QCOMPARE(seen_.OpenedFiles, QStringList{InstallerPath()});
    QCOMPARE(ReadAll(InstallerPath()), installer);
    QCOMPARE(seen_.Ends, 1);
}

void UpdateLabTest::downloadFailures_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << QByteArray("404 Not Found") << QByteArray("gone")
                         << "Unable to download update file...\nHTTP/1.1 404 Not Found";
    // A 200 reply with zero bytes is also a failure, and its message carries the status line.
    QTest::newRow("0 bytes") << QByteArray("200 OK") << QByteArray()
                             << "Unable to download update file...\nHTTP/1.1 200 OK";
}

void UpdateLabTest::downloadFailures() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    SetRelease();
    server_->SetResponse("/update/setup.deb", {status, body, true, {}, {}});
    RunCheck();
    QCOMPARE(seen_.Messages, QStringList{message});
    QVERIFY(seen_.OpenedFiles.isEmpty());
    QCOMPARE(seen_.Ends, 0);
    QVERIFY(!QFile::exists(InstallerPath()));
    // The window stays open, no longer on top, and says so.
    QVERIFY(FormUpgradeLoad);
    QVERIFY(FormUpgradeLoad->isVisible());
    QVERIFY(!(FormUpgradeLoad->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(Child<QLabel>(FormUpgradeLoad, "LabelInfo")->text(),
             QStringLiteral("Unable to download update file"));
    auto* button = Child<QPushButton>(FormUpgradeLoad, "ButtonBreak");
    QCOMPARE(button->text(), QStringLiteral("Close"));
    // The QPointer notices deletion, which can come later from the event loop than the clearing of
    // the global pointer; hence the wait after the click.
    const QPointer<TFormUpgradeLoad> window = FormUpgradeLoad;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(FormUpgradeLoad, nullptr);
    QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }, WaitMs));
}

void UpdateLabTest::existingInstallerReplaced() {
    // A larger 5000-byte file must be replaced, not partly overwritten. Reading back exactly 700
    // bytes shows truncation, and the listing, hidden files included, shows that no temporary file
    // is left.
    QVERIFY(data_.Write(QStringLiteral("setup.deb"), QByteArray(5000, 'o')));
    SetRelease();
    const QByteArray installer = Installer(700);
    server_->SetResponse("/update/setup.deb", {"200 OK", installer, true, {}, {}});
    RunCheck();
    QCOMPARE(seen_.OpenedFiles, QStringList{InstallerPath()});
    QCOMPARE(ReadAll(InstallerPath()), installer);
    // Nothing is left beside it.
    QCOMPARE(QDir(data_.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.deb"});
}

void UpdateLabTest::unwritableInstallerShown() {
    // A folder where the installer belongs cannot be replaced by a file.
    QVERIFY(QDir(data_.Path()).mkdir(QStringLiteral("setup.deb")));
    SetRelease();
    server_->SetResponse("/update/setup.deb", {"200 OK", Installer(100), true, {}, {}});
    RunCheck();
    // Removed before the checks, so the folder does not stay behind for later tests if a check
    // below fails.
    QVERIFY(QDir(data_.Path()).rmdir(QStringLiteral("setup.deb")));
    QCOMPARE(seen_.Messages.size(), 1);
    // The second line holds the system's error text, which varies, so only its presence is
    // checked.
    const QStringList lines = seen_.Messages.front().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Unable to download update file..."));
    QVERIFY(!lines[1].isEmpty());
    QVERIFY(seen_.OpenedFiles.isEmpty());
    QCOMPARE(seen_.Ends, 0);
    QVERIFY(FormUpgradeLoad && FormUpgradeLoad->isVisible());
    QCOMPARE(Child<QPushButton>(FormUpgradeLoad, "ButtonBreak")->text(), QStringLiteral("Close"));
    QCOMPARE(QDir(data_.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void UpdateLabTest::openerFailure() {
    SetRelease();
    server_->SetResponse("/update/setup.deb", {"200 OK", Installer(100), true, {}, {}});
    // The installer is saved and handed to the opener, but the false result must keep the program
    // running and the window open.
    openerResult_ = false;
    RunCheck();
    QCOMPARE(seen_.OpenedFiles, QStringList{InstallerPath()});
    QCOMPARE(seen_.Messages, QStringList{"Error running update..."});
    QCOMPARE(seen_.Ends, 0);
    QVERIFY(FormUpgradeLoad && FormUpgradeLoad->isVisible());
    QVERIFY(Child<QLabel>(FormUpgradeLoad, "LabelInfo")
                ->text()
                .startsWith(QStringLiteral("A program update is being downloaded: 9.1")));
    QCOMPARE(Child<QPushButton>(FormUpgradeLoad, "ButtonBreak")->text(), QStringLiteral("Close"));
}

void UpdateLabTest::breakCancelsTransfer_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Break") << "Break";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close box";
}

void UpdateLabTest::breakCancelsTransfer() {
    QFETCH(QString, how);
    SetRelease();
    server_->SetResponse("/update/setup.deb", {"200 OK", Installer(1000), true, {300, 700}, {}});
    QPointer<TFormUpgradeLoad> window;
    bool underway = false;
    bool aliveAfterBreak = false;
    // Acts only when part 0 (300 of 1000 bytes) has gone out, then still releases the second part.
    // The checks after RunCheck require that nothing was saved, opened or ended, and that the
    // hidden window is deleted in the end.
    connect(server_.get(), &TTestHttpServer::PartSent, this, [&](int index) {
        if (index != 0) {
            return;
        }
        window = FormUpgradeLoad;
        auto* label = Child<QLabel>(window, "LabelProgress");
        // A true result shows the break happens mid-transfer, after 30 % was displayed.
        underway = QTest::qWaitFor([&] { return label && label->text() == "30 %"; }, WaitMs);
        if (how == "Break") {
            QTest::mouseClick(Child<QPushButton>(window, "ButtonBreak"), Qt::LeftButton);
        } else if (how == "Escape") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            window->close();
        }
        // The window lives on, hidden, until the download has returned.
        aliveAfterBreak = !window.isNull() && !window->isVisible();
        // A transfer that was not broken off ends now and shows below.
        server_->SendNextPart();
    });
    RunCheck();
    QVERIFY(underway);
    QVERIFY(aliveAfterBreak);
    QVERIFY(seen_.Messages.isEmpty());
    QVERIFY(seen_.OpenedFiles.isEmpty());
    QCOMPARE(seen_.Ends, 0);
    QVERIFY(!QFile::exists(InstallerPath()));
    QCOMPARE(FormUpgradeLoad, nullptr);
    QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }, WaitMs));
}

void UpdateLabTest::redirects_data() {
    QTest::addColumn<bool>("secureTarget");
    QTest::addColumn<QStringList>("messages");
    // A redirect to an https origin is followed, and the 1.0 release there is not newer. A
    // redirect to plain http is refused before any request reaches the target.
    QTest::newRow("to https: followed") << true << QStringList{"An update is not required..."};
    QTest::newRow("to http: refused")
        << false
        << QStringList{"Unable to retrieve version history...\nThe server sent the request on "
                       "to an address without https"};
}

void UpdateLabTest::redirects() {
    QFETCH(bool, secureTarget);
    QFETCH(QStringList, messages);
    const TTestPki pki = MakeTestPki();
    QVERIFY(!pki.Server.isNull());
    // The test authority is trusted so that the https target's certificate verifies; the plain
    // server_ needs no trust.
    SetUpdateTrustedAuthorities({pki.Authority});
    TTestHttpServer target;
    QVERIFY(secureTarget ? target.Listen(pki.Server, pki.ServerKey) : target.Listen());
    target.SetResponse("/elsewhere/release.txt", {"200 OK", "1.0 (d)\r\n", true, {}, {}});
    // A 302 with an empty body and a Location holding the target's full URL.
    server_->SetResponse(
        "/update/release.txt",
        {"302 Found", {}, true, {}, target.Origin().toLatin1() + "/elsewhere/release.txt"});
    RunCheck();
    QCOMPARE(seen_.Messages, messages);
    QCOMPARE(target.Requests.size(), secureTarget ? 1U : 0U);
}

void UpdateLabTest::certificate() {
    const TTestPki pki = MakeTestPki();
    QVERIFY(!pki.Server.isNull());
    // Replaces the plain server from init with a TLS one, whose https origin RunCheck writes into
    // Update.ini.
    server_ = std::make_unique<TTestHttpServer>();
    QVERIFY(server_->Listen(pki.Server, pki.ServerKey));
    QVERIFY(server_->Origin().startsWith(QStringLiteral("https://")));
    SetRelease();
    const QByteArray installer = Installer(500);
    server_->SetResponse("/update/setup.deb", {"200 OK", installer, true, {}, {}});

    // Not trusted: the certificate error is shown, nothing is fetched.
    RunCheck();
    QCOMPARE(seen_.Messages.size(), 1);
    const QStringList lines = seen_.Messages.front().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Unable to retrieve version history..."));
    QVERIFY2(lines[1].contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
             qPrintable(lines[1]));
    QVERIFY(server_->Requests.empty());
    QVERIFY(seen_.OpenedFiles.isEmpty());

    // Trusted through the test's authority: check and download succeed.
    seen_ = {};
    SetUpdateTrustedAuthorities({pki.Authority});
    RunCheck();
    QVERIFY(seen_.Messages.isEmpty());
    QCOMPARE(seen_.OpenedFiles, QStringList{InstallerPath()});
    QCOMPARE(ReadAll(InstallerPath()), installer);
    QCOMPARE(seen_.Ends, 1);
}

// The program's own path: the menu entry of a window whose folder names the server,
// and the end of the program that saves its settings as at any normal exit.
void UpdateLabTest::mainWindowEndsAndSaves() {
    SetRelease();
    server_->SetResponse("/update/setup.deb", {"200 OK", Installer(300), true, {}, {}});
    TTestFolder data;
    // Points per-user data to a fresh folder, so the settings file starts without a Panel= entry.
    qputenv("XDG_DATA_HOME", data.Path().toLocal8Bit());
    TTestFolder program;
    QVERIFY(QDir(program.Path()).mkpath(QStringLiteral("Lng")));
    QVERIFY(program.Write(QStringLiteral("Update.ini"),
                          "[UPDATE]\r\nPATH=" + server_->Origin().toLatin1() + "/update/\r\n"));
    TMainWindowServices services;
    // No network interfaces, every URL opens, and opening the installer is only recorded. The
    // window's own ending is what the last checks observe.
    services.EnumerateInterfaces = [] { return std::vector<std::string>(); };
    services.OpenUrl = [](const QUrl&) { return true; };
    services.OpenInstaller = [this](const QString& file) {
        seen_.OpenedFiles << file;
        return true;
    };
    services.ProgramFolder = program.Path();
    TFormVIRoduviMain window(std::move(services));
    window.show();
    const QString settings = QString::fromStdString(DataFolder) + "Zelmo_Search_Utility.ini";
    QVERIFY(!ReadAll(settings).contains("Panel="));
    auto* entry = window.findChild<QAction*>(QStringLiteral("mCheckUpdate"));
    QVERIFY(entry && entry->isVisible());
    // The whole check runs inside trigger: the hook accepts the update window, the download
    // completes and the installer is offered before it returns.
    entry->trigger();
    QCOMPARE(seen_.OpenedFiles, QStringList{QString::fromStdString(DataFolder) + "setup.deb"});
    QVERIFY(!window.isVisible());
    // Written by the window's closing step.
    QVERIFY(ReadAll(settings).contains("Panel="));
}

QTEST_MAIN(UpdateLabTest)
#include "UpdateLabTest.moc"
