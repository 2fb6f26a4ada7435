#include "app/UFMain.h"

#include "app/DevicePages.h"
#include "app/Str.h"
#include "dialogs/QtWindows.h"
#include "dialogs/TellUser.h"
#include "dialogs/UFAbout.h"
#include "dialogs/UFViewText.h"
#include "search/LocalInterfaces.h"
#include "support/Func.h"
#include "support/Log.h"
#include "update/UFUpgrade.h"
#include "update/UpdateBaseUrl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

namespace {

// The program's name for its data folder, settings and log.
constexpr const char* ProgramName = "Zelmo_Search_Utility";
constexpr const char* SettingsFile = "Zelmo_Search_Utility.ini";
constexpr const char* LogFile = "Zelmo_Search_Utility.log";
constexpr const char* LogViewerCaption = "Zelmo_Search_Utility log";
constexpr const char* ListSection = "ListView";

// The search repeats on this tick after a device was told to restart.
bool CountDown(std::int32_t& countdown) {
    if (countdown == 0) {
        return false;
    }
    --countdown;
    return countdown == 0;
}

// A burst of answers is taken in one pass of the event loop, for the list lays out
// all its rows once a pass: one pass per answer would cost the square of the rows.
// The pass ends when no answer has followed for a moment, or after a slice short
// enough to keep the window responsive.
constexpr auto kHandOverGap = std::chrono::milliseconds(2);
constexpr auto kHandOverSlice = std::chrono::milliseconds(50);

} // namespace

void TFormVIRoduviMain::PumpHandOvers() {
    pumpPosted_ = false;
    const auto end = std::chrono::steady_clock::now() + kHandOverSlice;
    if (MainThread.Pump() == 0) {
        return;
    }
    while (std::chrono::steady_clock::now() < end) {
        const unsigned long before = handOvers_;
        if (!MainThread.PumpUntil([this, before] { return handOvers_ != before; }, kHandOverGap)) {
            return;
        }
    }
}

TMainWindowServices SystemServices() {
    return {
        [] { return EnumerateInterfaces(); },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); }, &OpenWithDesktop,
        QCoreApplication::applicationDirPath(),
        [](const std::vector<std::string>& interfaces) { return InterfaceNetworks(interfaces); }};
}

TFormVIRoduviMain::TFormVIRoduviMain(TMainWindowServices services)
    : MainThread([this] {
          // On a search thread: the main thread's event loop runs the hand-over. One
          // posted pump at a time serves every hand-over queued until it runs.
          if (!pumpPosted_.exchange(true)) {
              QMetaObject::invokeMethod(
                  this, [this] { PumpHandOvers(); }, Qt::QueuedConnection);
          }
      }),
      Threads(
          MainThread,
          [this](TVIRoduviThread& thread) {
              ++handOvers_;
              ResultHandler(thread);
          },
          [this](TVIRoduviThread& thread, const std::string&) { SearchFailed(thread); }),
      services_(std::move(services)) {
    CreateControls();
    ConnectEvents();
    ConnectConfigEvents();
    // Without a server of its own the entry would only ever fail.
    mCheckUpdate->setVisible(UpdateServerConfigured(ProgramFolder()));
    connect(mCheckUpdate, &QAction::triggered, this, &TFormVIRoduviMain::mCheckUpdateClick);
    ConnectListEvents();
    CreateDiagnostics();
    DataFolder = GetDataFolder(ProgramName);
    PageControl1->setCurrentIndex(0);
    // Sees every key press of the window's controls before they do.
    qApp->installEventFilter(this);
    FormCreate();
    Timer1->start();
}

TFormVIRoduviMain::~TFormVIRoduviMain() {
    // Threads that wait in a hand-over are served while they end, so the list and its
    // rows must still exist here.
    Threads.Clear();
    Devices.Clear();
    UnloadLanguage();
}

void TFormVIRoduviMain::FormCreate() {
    OpenSettings(SettingsFile);
    UseLog = Settings->ReadBool(MainSection, "UseLog", false);
    LogFileName = DataFolder + LogFile;
    LogPrint("INF: Application started", 1);
    LanguageFile = Settings->ReadString(MainSection, LanguageKey, "");
    ListLanguageFiles();
    BuildLanguageMenu();
    ReadListSort();
    Interfaces = services_.EnumerateInterfaces();
    if (services_.InterfaceNetworks) {
        networks_ = services_.InterfaceNetworks(Interfaces);
    }
    ShowSelectedDevice();
    for (const std::string& address : Interfaces) {
        Threads.AddThread(address);
    }
    SaySearching();
}

void TFormVIRoduviMain::FormShow() {
    if (!Settings) {
        return;
    }
    // Sizes come from the layout, which runs only when the window is about to show.
    layout()->activate();
    const int panel = Settings->ReadInteger(MainSection, "Panel", PanelMainWidth);
    TWidgetGeometry geometry(*this);
    LoadFormPosition(geometry, ScreenMonitors());
    layout()->activate();
    Splitter1->setSizes(
        {panel, std::max(0, Splitter1->width() - panel - Splitter1->handleWidth())});
    TTreeViewColumns columns(*ListView1);
    Settings->ReadListColumns(ListSection, &columns);
}

void TFormVIRoduviMain::FormClose() {
    if (TextViewForm) {
        TextViewForm->close();
    }
    if (Settings) {
        const TTreeViewColumns columns(*ListView1);
        Settings->WriteListColumns(ListSection, &columns);
        SaveFormPosition(TWidgetGeometry(*this));
        Settings->WriteInteger(MainSection, "Panel", PanelMain->width());
        Settings->WriteBool(MainSection, "UseLog", UseLog);
        WriteListSort();
    }
    CloseSettings();
    LogPrint("INF: Application closed", 1);
}

void TFormVIRoduviMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormVIRoduviMain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
}

bool TFormVIRoduviMain::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
        (watched == ListView1 || watched == ListView1->viewport())) {
        // A new selection by the user: a locked gateway may ask again.
        refusedGateway_ = nullptr;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        if (widget && widget->window() == this && key->key() == Qt::Key_L &&
            (key->modifiers() & both) == both) {
            OpenLogViewer();
            return true;
        }
        if (watched == filterEdit_ && FilterKeyPress(*key)) {
            return true;
        }
        if (IsIpEdit(watched) && !EditIP_ZorKeyPress(*key)) {
            return true;
        }
    } else if (watched == LabelCurIP || watched == LabelCurIP_Drav) {
        // A click is a left press and release on the same label; the release that ends
        // a double click is none, and neither is a press that began elsewhere.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pressedLabel_ = mouse->button() == Qt::LeftButton ? watched : nullptr;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            pressedLabel_ = nullptr;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click =
                pressedLabel_ == watched && mouse->button() == Qt::LeftButton &&
                static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
            pressedLabel_ = nullptr;
            if (click) {
                LabelCurIPClick();
            }
        }
    } else if (event->type() == QEvent::Paint && watched == ListView1->viewport()) {
        listPainted_ = true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormVIRoduviMain::mExitClick() {
    close();
}

void TFormVIRoduviMain::mAboutClick() {
    ShowFormAbout(this);
}

void TFormVIRoduviMain::mCheckUpdateClick() {
    TUpdateServices update;
    update.ProgramFolder = ProgramFolder();
    update.InstalledVersion = RunningVersion();
    update.OpenInstaller = services_.OpenInstaller;
    // Closing the window is the program's normal end: its settings are saved, and the
    // application ends with its last window.
    update.EndProgram = [this] { close(); };
    CheckForUpdate(this, update);
}

std::string TFormVIRoduviMain::ProgramFolder() const {
    return QFile::encodeName(services_.ProgramFolder).toStdString();
}

void TFormVIRoduviMain::mStartSearchClick() {
    StartSearch();
}

void TFormVIRoduviMain::ListView1Click() {
    ShowSelectedDevice();
}

void TFormVIRoduviMain::ListView1DblClick() {
    OpenDeviceWebPage();
}

void TFormVIRoduviMain::LabelCurIPClick() {
    OpenDeviceWebPage();
}

void TFormVIRoduviMain::OpenLogViewer() {
    if (TextViewForm) {
        TextViewForm->close();
    }
    auto* viewer = new TTextViewForm(this, false, LogFileName, LogViewerCaption);
    viewer->show();
}

void TFormVIRoduviMain::Timer1Timer() {
    const bool restarted = CountDown(RestartCountdown);
    const bool commandSent = CountDown(searchAgain_);
    if (restarted || commandSent) {
        StartSearch();
    } else {
        SayRestartTick();
    }
}

void TFormVIRoduviMain::StartSearch() {
    Threads.StartSearch();
    SaySearching();
    emit SearchStarted();
}

void TFormVIRoduviMain::OpenDeviceWebPage() {
    const FOUND_DEVICE* device = SelectedDevice();
    if (!device) {
        return;
    }
    if (const auto address = DeviceCurrentAddress(*device)) {
        const QUrl url(QString::fromStdString(DeviceWebUrl(*address)));
        if (!services_.OpenUrl(url)) {
            TellUser(this, TranslateQ(80, "No web browser could open the device's web page:") +
                               QLatin1Char('\n') + url.toString());
        }
    }
}
