#pragma once

#include "diagnose/Diagnose.h"
#include "diagnose/Sightings.h"
#include "search/FoundDeviceList.h"
#include "search/LocalInterfaces.h"
#include "search/MainThreadQueue.h"
#include "search/VIRoduviThreadList.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class TDeviceListItem;
class TFormDiagnostics;
class TRadioGroup;
struct ConfigResult;
struct LANGUAGE_TEXT;

// What the main window takes from the system around it; tests hand in their own.
struct TMainWindowServices {
    // The local IPv4 addresses to search on, one search thread each (and their log
    // lines).
    std::function<std::vector<std::string>()> EnumerateInterfaces;
    // Opens a device's web page in the user's browser; false when no browser took it.
    std::function<bool(const QUrl&)> OpenUrl;
    // Hands a downloaded installer to the desktop's opener; true when it started.
    std::function<bool(const QString& file)> OpenInstaller;
    // The program folder, which holds the "Lng" folder of language files.
    QString ProgramFolder;
    // The subnet and adapter of each searched address, for the field diagnostics;
    // none: the checks that need them find nothing.
    std::function<std::vector<TInterfaceNetwork>(const std::vector<std::string>&)>
        InterfaceNetworks;
};

// The machine's interfaces, the desktop's browser and the executable's folder.
TMainWindowServices SystemServices();

// The program's one main window: the device list on the left, the selected device's
// pages on the right. It owns the found devices and the search threads; their answers
// reach ResultHandler on the main thread through the window's event loop.
class TFormVIRoduviMain : public QMainWindow {
    Q_OBJECT

public:
    // The window's component name: its object name and its section of the settings.
    static constexpr const char* MainSection = "FormVIRoduviMain";
    // The settings key of the chosen language file.
    static constexpr const char* LanguageKey = "Lng";

    // Builds the window and its controls, sets the data folder, then runs FormCreate:
    // settings, log, language, interfaces and one started search thread per interface.
    explicit TFormVIRoduviMain(TMainWindowServices services = SystemServices());
    // Stops every search thread (serving their last answers), then frees the devices.
    ~TFormVIRoduviMain() override;

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Commands.
    void mExitClick();
    void mAboutClick();
    // The update check; the entry is shown only when "Update.ini" names a server.
    void mCheckUpdateClick();
    void mStartSearchClick();
    void mClearClick();
    void PopupMenu1Popup();
    void ListView1Click();
    void ListView1DblClick();
    // Device list tools (UFMainList.cpp).
    void mExportClick();
    // A click on a column's header: sorts by it, again in the reverse order.
    void ListView1ColumnClick(int column);
    // Copies family, name, IP and MAC of the selected row, tab-separated.
    void CopyRowClick();
    void CopyMacClick();
    void LabelCurIPClick();
    // Ctrl+Shift+L: replaces an open log viewer by a new one on the log file.
    void OpenLogViewer();
    // One tick of the restart countdown and of the search after a command:
    // StartSearch when either has just reached 0.
    void Timer1Timer();

    // Takes one recognised answer of a search thread into the list (new row or refreshed
    // row) and redraws the pages when that row is selected. Keeps nothing of thread.
    void ResultHandler(TVIRoduviThread& thread);
    // The search of thread ended on an error (it is in the log): tells the user, once
    // however many interfaces fail, while the others go on searching.
    void SearchFailed(const TVIRoduviThread& thread);

    // Brings the pages in line with the selected row; asks for a protected gateway's
    // password the first time that gateway is shown. Does nothing while the password
    // prompt is open.
    void ShowSelectedDevice();
    // Asks the user for device's password in the modal prompt over owner and returns
    // its stored form (EncodePassword of the text typed); nullopt when the user
    // cancelled the prompt.
    std::optional<std::string> AskRouterPassword(QWidget* owner, const FOUND_DEVICE& device);

    // Language menu.
    void ListLanguageFiles();
    void BuildLanguageMenu();
    void SelectLanguage(int index);
    void ApplyLanguage();

    // The gateway and router DHCP rules: address edits are enabled when DHCP is off.
    void CheckBoxDHCPClick();
    void CheckBoxDHCP_ZorClick();

    // Configuration pages (UFMainConfig.cpp). Each Update click reads its page and
    // leaves the decision to the configuration rules: it sends the changed values to
    // the selected device, or shows why it refuses, or does nothing. A router click
    // asks for the router's password first when the router needs one, at every click.
    void ButtonUpdateNetworkClick();
    void ButtonUpdateRS485Click();
    void ButtonUpdateModeClick();
    void ButtonUpdatePasswordClick();
    void ButtonUpdateNetwork_ZorClick();
    void ButtonUpdateMstp_ZorClick();
    // Also the click of the B/IPv6 and B/SC buttons: it always reads the B/IP page.
    void ButtonUpdateBip_ZorClick();
    void ButtonUpdateEth_ZorClick();
    // The gateway password page's Update button follows the two password edits.
    void EditPasswordChange();
    // Shows the new password in clear (and hides the retype edit), or masks it.
    void CheckBoxShowPasswordClick();
    // The key filter of every IPv4 edit: true when a typed key may reach the edit
    // (a digit, "." or backspace). Keys that type no character and shortcuts pass.
    bool EditIP_ZorKeyPress(const QKeyEvent& key) const;

    // Fields (declared before the threads, which use them until they have stopped).
    TMainThreadQueue MainThread;
    FOUND_DEVICE_LIST Devices;
    TVIRoduviThreadList Threads;
    std::vector<std::string> Interfaces;
    std::vector<std::string> LanguageFiles;
    std::string LanguageFile;
    std::int32_t RestartCountdown = 0;

    // Menus.
    QMenuBar* MainMenu1;
    QMenu* mFile;
    // Writes every found device to a CSV or JSON-lines file the user chooses.
    QAction* mExport;
    QAction* mExit;
    QMenu* mLanguage;
    QAction* EnglishItem = nullptr;
    QMenu* mHelp;
    QAction* mAbout;
    QAction* mCheckUpdate;
    QMenu* PopupMenu1;
    QAction* mStartSearch;
    QAction* mClear;
    QTimer* Timer1;

    // The two halves.
    QSplitter* Splitter1;
    QFrame* PanelMain;
    QLabel* PanelHeader;
    QTreeWidget* ListView1;
    QFrame* PanelParams;
    QFrame* Panel3;
    QLabel* Image1;
    QTabWidget* PageControl1;

    // " Info ": gateways and routers.
    QWidget* TabSheetInfo;
    QLabel *LabelVer, *LabelVersion, *LabelSN, *LabelSerNum, *LabelPD, *LabelProd;
    QLabel *LabelLC, *LabelLoc, *LabelCIP, *LabelCurIP, *LabelCSM, *LabelCurMask;
    QLabel *LabelCGW, *LabelGateway, *LabelLI, *LabelLocalInterface;

    // "Info": I/O modules.
    QWidget* TabSheetDrav2Info;
    QLabel *LabelV_Drav, *LabelVersion_Drav, *LabelSN_Drav, *LabelSerNum_Drav;
    QLabel *LabelLC_Drav, *LabelLoc_Drav, *LabelCIP_Drav, *LabelCurIP_Drav;
    QLabel *LabelLI_Drav, *LabelLocalInterface_Drav;

    // " Network ": gateways.
    QWidget* TabSheetNetWork;
    QLabel *LabelNM, *LabelIP, *LabelSNM, *LabelGW, *LabelANIP, *LabelANM, *LabelDHCP;
    QLineEdit *EditName, *EditIP, *EditMask, *EditGateway, *EditAllowIP, *EditAllowMask;
    QCheckBox* CheckBoxDHCP;
    QPushButton* ButtonUpdateNetwork;

    // "Network": routers.
    QWidget* TabSheetZorNetwork;
    QLabel *LabelNM_Zor, *LabelIP_Zor, *LabelSNM_Zor, *LabelGW_Zor, *LabelDNS;
    QLabel *LabelANIP_Zor, *LabelANM_Zor, *LabelDHCP_Zor;
    QLineEdit *EditName_Zor, *EditIP_Zor, *EditMask_Zor, *EditGateway_Zor, *EditDnsServer;
    QLineEdit *EditAllowIP_Zor, *EditAllowMask_Zor;
    QCheckBox* CheckBoxDHCP_Zor;
    QPushButton* ButtonUpdateNetwork_Zor;

    // "MS/TP".
    QWidget* TabSheetMstp;
    QLabel *LabelMstpNet_ZOR, *LabelMstpMac_ZOR, *LabelMstpMaxMaster_ZOR, *LabelMaxInfoFrames_ZOR;
    QLineEdit *EditMstpNet_ZOR, *EditMstpMac_ZOR, *EditMstpMaxMaster_ZOR, *EditMaxInfoFrames_ZOR;
    QPushButton* ButtonUpdateMstp_Zor;

    // "B/IP".
    QWidget* TabSheetBip;
    QCheckBox* CheckBoxBipEnabled_ZOR;
    QLabel *LabelBipNet_ZOR, *LabelBipPort_ZOR;
    QLineEdit *EditBipNet_ZOR, *EditBipPort_ZOR;
    QPushButton* ButtonUpdateBip_Zor;

    // "B/IPv6".
    QWidget* TabSheetBipv6;
    QCheckBox* CheckBoxBipv6Enabled_ZOR;
    QLabel *LabelBipv6Net_ZOR, *LabelBipv6Port_ZOR;
    QLineEdit *EditBipv6Net_ZOR, *EditBipv6Port_ZOR;
    QPushButton* ButtonUpdateBipv6_Zor;

    // "B/SC".
    QWidget* TabSheetBsc;
    QCheckBox* CheckBoxBscEnabled_ZOR;
    QLabel *LabelBscNet_ZOR, *LabelBscPort_ZOR;
    QLineEdit *EditBscNet_ZOR, *EditBscPort_ZOR;
    QPushButton* ButtonUpdateBsc_Zor;

    // "ETHERNET".
    QWidget* TabSheetEth;
    QCheckBox* CheckBoxEthEnabled_ZOR;
    QLabel* LabelEthNet_ZOR;
    QLineEdit* EditEthNet_ZOR;
    QPushButton* ButtonUpdateEth_Zor;

    // " RS-485 ".
    QWidget* TabSheetRS485;
    QLabel *LabelBR, *LabelPT, *LabelSB, *LabelTO, *LabelMS, *LabelTRM;
    QComboBox *ComboBoxBaudRate, *ComboBoxParity, *ComboBoxStopBits;
    QLineEdit* EditTimeout;
    QCheckBox* CheckBoxTerminator;
    QPushButton* ButtonUpdateRS485;

    // " Mode ".
    QWidget* TabSheetMode;
    TRadioGroup* RadioGroupMode;
    QPushButton* ButtonUpdateMode;

    // " Password ".
    QWidget* TabSheetPassword;
    QLabel *LabelNP, *LabelRetype, *LabelPassJump, *LabelJumper;
    QLineEdit *EditPassword, *EditPassword1;
    QCheckBox* CheckBoxShowPassword;
    QPushButton* ButtonUpdatePassword;

signals:
    // Every search thread has been told to send its probes again.
    void SearchStarted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (UFMainLayout.cpp, UFMainPages.cpp).
    void CreateControls();
    void CreateMenus();
    void CreateDeviceList();
    void CreateInfoPages();
    void CreateGatewayPages();
    void CreateRouterPages();
    void LimitNameEdits();
    void ConnectEvents();
    void ConnectConfigEvents();
    // Sets every caption of the key table: the designed texts, or the language's.
    void SetCaptions(bool designed);

    // Device list (UFMainResults.cpp).
    void AddDeviceRow(FOUND_DEVICE& entry);
    void RefreshDeviceRow(FOUND_DEVICE& entry);
    // Holds back the list's drawing while a burst of answers adds rows, so that it
    // is drawn a few times a second instead of once per row; then sizes the columns
    // to their texts.
    void HoldListDrawing();
    void ResumeListDrawing();
    FOUND_DEVICE* SelectedDevice() const;

    // Sorting, filter, copy and export of the device list (UFMainList.cpp).
    void CreateListTools();
    void ConnectListEvents();
    // Sorts by column in order from now on, new and updated rows included.
    void SortList(int column, Qt::SortOrder order);
    // Where item belongs in the sorted list: after the rows it does not sort before,
    // so equal rows keep their order of arrival. The end while the list is unsorted.
    int SortedPlace(const TDeviceListItem& item) const;
    // True when item, whose texts changed, is no longer between its neighbours.
    bool OutOfPlace(TDeviceListItem& item) const;
    void ReadListSort();
    void WriteListSort();
    // Shows the rows that match the filter field and hides the others.
    void ApplyFilter();
    // Escape in the filter field empties it; true when the key was taken.
    bool FilterKeyPress(const QKeyEvent& key);
    // Hides or shows item by the filter and keeps the count of shown rows.
    void FilterRow(TDeviceListItem& item);
    // The header: "Found devices", with the shown and total rows while a filter is set.
    void ShowListCount();
    // Writes text to path through a temporary file; tells the user why it failed.
    void WriteExport(const QString& path, const std::string& text);

    // Detail pages (UFMainDetails.cpp).
    void ResetPages();
    void ShowGateway(FOUND_DEVICE& device);
    void ShowRouter(FOUND_DEVICE& device, bool secureConnect);
    void ShowIoModule(const FOUND_DEVICE& device);
    // The password jumper's state, in the current language.
    void ShowJumper(const GatewayInfo& record);
    void DeselectDevice();
    // Shows the page control with exactly the tabs of pages, in the designed order.
    void ShowTabs(std::initializer_list<QWidget*> pages);

    void OpenDeviceWebPage();
    // The executable's folder as a file name of this system.
    std::string ProgramFolder() const;
    void StartSearch();
    // Runs the search threads' hand-overs that are waiting, and those that follow
    // them closely.
    void PumpHandOvers();

    // Configuration pages (UFMainConfig.cpp).
    bool IsIpEdit(const QObject* watched) const;
    // The PasswordText to seal a command to device with (see RouterCommandPassword).
    std::optional<std::string> RouterPassword(const FOUND_DEVICE* device);
    // A router page's click on device: build gives the click's result for a
    // PasswordText. A page equal to the router's last answer is said so without asking
    // for the password.
    void RouterClick(FOUND_DEVICE* device,
                     const std::function<ConfigResult(const std::string&)>& build);
    // Logs, seals and queues what a click decided and shows its message.
    void CarryOut(const ConfigResult& result, FOUND_DEVICE* device);

    // Feedback in the status bar and hints on the empty halves (UFMainStatus.cpp).
    void CreateHints();
    void SayStatus(const QString& text);
    // text with the device's name as %1, its MAC address as %2 and third, when given,
    // as %3.
    QString DeviceText(const LANGUAGE_TEXT& text, const FOUND_DEVICE& device,
                       const QString& third = QString()) const;
    void SaySearching();
    // What a carried-out click did: the command sent, and the restart it starts.
    void SayCarriedOut(const ConfigResult& result, const FOUND_DEVICE* device);
    void SayRestartTick();
    // The device that was told to restart answers after the repeated search.
    void SayWhenBack(const FOUND_DEVICE& entry);
    // Shows the hints of the empty list and the empty page side, and the note of the
    // read-only router pages, as the list and the pages now stand.
    void ShowHints();

    QLabel* listHint_ = nullptr;
    QLabel* pagesHint_ = nullptr;
    QLabel* scNote_ = nullptr;
    // The MAC address text of the device whose restart the countdown waits for; empty
    // when none.
    std::string restartingMac_;
    // The family whose tabs the pages showed last (routers of both kinds are one); a
    // device of another family opens on its Info tab.
    int shownFamily_ = 0;

    // The device list's panel, as designed; the user moves the splitter.
    static constexpr int PanelMainWidth = 537;
    // Field diagnostics (UFMainFindings.cpp): the findings follow every change of the
    // list, at most a few times a second while answers pour in.
    void CreateDiagnostics();
    void FindingsDue();
    void UpdateFindings();
    void MarkRows();
    void ShowFindingsSummary();
    void ShowDeviceFindings();
    // The findings of the device at index, one per line with its severity; empty when
    // it has none.
    QString DeviceFindingsText(int index) const;
    void OpenDiagnostics();
    void SelectDeviceRow(int index);

    TMainWindowServices services_;
    // The tab sheets in their designed order.
    std::vector<QWidget*> designedPages_;
    // The selected entry as the pages were last filled from it (a copy), so that an
    // answer that brings nothing new leaves what the user typed alone; shownEntry_
    // is null while the pages show no device.
    const FOUND_DEVICE* shownEntry_ = nullptr;
    FOUND_DEVICE shownCopy_;
    // The locked gateway whose prompt was refused or cancelled; it is not asked
    // again until the user presses a key or a mouse button on the list.
    const FOUND_DEVICE* refusedGateway_ = nullptr;
    // Ticks until the search is repeated after a command that needs no restart; 0
    // means idle.
    std::int32_t searchAgain_ = 0;
    TAnswerSightings sightings_;
    std::vector<TInterfaceNetwork> networks_;
    TDiagnosis diagnosis_;
    QTimer* findingsDue_ = nullptr;
    QPushButton* diagnosticsSummary_ = nullptr;
    QAction* mDiagnostics_ = nullptr;
    QLabel* findings_ = nullptr;
    QLabel* findingsDrav_ = nullptr;
    QPointer<TFormDiagnostics> diagnostics_;
    QActionGroup* languageGroup_ = nullptr;
    QTimer* listDrawing_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* copyRow_ = nullptr;
    QAction* openWebPage_ = nullptr;
    QAction* copyMac_ = nullptr;
    // The list's sort by keyboard: one entry per column, as a click on its header.
    QMenu* sortMenu_ = nullptr;
    std::vector<QAction*> sortBy_;
    // The row of every device in the list, whatever its place after sorting.
    std::unordered_map<const FOUND_DEVICE*, TDeviceListItem*> rows_;
    int shownRows_ = 0;
    // The column the user sorted by, -1 for the order of arrival.
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // Hand-overs run so far.
    unsigned long handOvers_ = 0;
    // A call of PumpHandOvers is posted and has not started yet.
    std::atomic<bool> pumpPosted_{false};
    bool shown_ = false;
    bool closed_ = false;
    // The current-address label a left button went down on, until it goes up.
    QObject* pressedLabel_ = nullptr;
    // The list has been drawn once: only then may its drawing be held back, for a
    // list held back before that would stay an undrawn (black) area meanwhile.
    bool listPainted_ = false;
    // The user has been told that a search stopped on an error.
    bool searchFailureTold_ = false;
};
