#include "app/DeviceListItem.h"
#include "app/Named.h"
#include "app/UFMain.h"
#include "dialogs/Pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Client area of the window, below its menu bar, in pixels.
constexpr int ClientWidth = 896;
constexpr int ClientHeight = 490;
// The list keeps room for its device and name columns however small the window.
constexpr int MinListWidth = 260;
constexpr int PanelHeaderHeight = 32;
// The band above the pages with the program's picture.
constexpr int Panel3Height = 144;
constexpr int PictureSize = 128;
// How often the restart countdown ticks.
constexpr int TimerIntervalMs = 1000;
// How long the list's drawing is held back after a new row, so that a burst of answers
// is drawn at most this often.
constexpr int ListDrawingDelayMs = 100;
constexpr int ListIconSize = 16;

QAction* NewAction(QObject* parent, const char* name) {
    return Named(new QAction(parent), name);
}

} // namespace

void TFormVIRoduviMain::CreateControls() {
    setObjectName(QString::fromLatin1(MainSection));
    setWindowIcon(PictureIcon(TPicture::Program));
    CreateMenus();

    Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    PanelMain = Named(new QFrame(Splitter1), "PanelMain");
    auto* mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    PanelHeader = Named(new QLabel(PanelMain), "PanelHeader");
    PanelHeader->setFixedHeight(PanelHeaderHeight);
    PanelHeader->setAlignment(Qt::AlignCenter);
    PanelHeader->setFrameStyle(QFrame::Panel | QFrame::Raised);
    mainLayout->addWidget(PanelHeader);
    CreateDeviceList();
    CreateListTools();
    mainLayout->addWidget(filterEdit_);
    mainLayout->addWidget(ListView1);

    PanelParams = Named(new QFrame(Splitter1), "PanelParams");
    auto* paramsLayout = new QVBoxLayout(PanelParams);
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    paramsLayout->setSpacing(0);
    Panel3 = Named(new QFrame(PanelParams), "Panel3");
    Panel3->setFixedHeight(Panel3Height);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* pictureLayout = new QHBoxLayout(Panel3);
    Image1 = Named(new QLabel(Panel3), "Image1");
    Image1->setFixedSize(PictureSize, PictureSize);
    Image1->setPixmap(PicturePixmap(TPicture::Program, PictureSize));
    pictureLayout->addWidget(Image1);
    pictureLayout->addStretch();
    Panel3->setAutoFillBackground(true);
    Panel3->setBackgroundRole(QPalette::Base);
    // Stays at the top while the pages below it are hidden.
    paramsLayout->addWidget(Panel3, 0, Qt::AlignTop);

    PageControl1 = Named(new QTabWidget(PanelParams), "PageControl1");
    PageControl1->setUsesScrollButtons(true);
    // Narrow tabs, so that a gateway's five fit beside the list at the designed widths.
    PageControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 4px 6px; margin-right: 1px; border: 1px solid palette(mid);"
        " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
        " background: palette(button); }"
        "QTabBar::tab:selected { background: palette(window); margin-bottom: -1px; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    paramsLayout->addWidget(PageControl1, 1);
    CreateInfoPages();
    CreateGatewayPages();
    CreateRouterPages();
    LimitNameEdits();
    // The designed order of the tab sheets; the empty captions follow the language.
    const std::pair<QWidget*, const char*> pages[] = {
        {TabSheetInfo, ""},        {TabSheetDrav2Info, "Info"},
        {TabSheetNetWork, ""},     {TabSheetZorNetwork, "Network"},
        {TabSheetMstp, "MS/TP"},   {TabSheetBip, "B/IP"},
        {TabSheetBipv6, "B/IPv6"}, {TabSheetBsc, "B/SC"},
        {TabSheetEth, "ETHERNET"}, {TabSheetRS485, ""},
        {TabSheetMode, ""},        {TabSheetPassword, ""}};
    for (const auto& [page, caption] : pages) {
        PageControl1->addTab(page, QString::fromLatin1(caption));
        designedPages_.push_back(page);
    }

    Splitter1->addWidget(PanelMain);
    Splitter1->addWidget(PanelParams);
    // A larger window gives its room to the list; the pages have what they need.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    CreateHints();

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(TimerIntervalMs);
    listDrawing_ = new QTimer(this);
    listDrawing_->setSingleShot(true);
    listDrawing_->setInterval(ListDrawingDelayMs);

    SetCaptions(true);
    // The status bar is made now, so that the designed client area stays whole above it.
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    resize(ClientWidth,
           ClientHeight + MainMenu1->sizeHint().height() + statusBar()->sizeHint().height());
    Splitter1->setSizes({PanelMainWidth, ClientWidth - PanelMainWidth});
}

void TFormVIRoduviMain::CreateMenus() {
    MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    mStartSearch = NewAction(PopupMenu1, "mStartSearch");
    mClear = NewAction(PopupMenu1, "mClear");
    PopupMenu1->addAction(mStartSearch);
    PopupMenu1->addAction(mClear);
    mStartSearch->setShortcut(QKeySequence(Qt::Key_F5));
    mClear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // F5 works wherever the focus is in the window.
    addAction(mStartSearch);

    mFile = Named(MainMenu1->addMenu(QString()), "mFile");
    mFile->addAction(mStartSearch);
    mFile->addAction(mClear);
    mFile->addSeparator();
    mExit = NewAction(mFile, "mExit");
    mFile->addAction(mExit);
    mLanguage = Named(MainMenu1->addMenu(QString()), "mLanguage");
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    mHelp = Named(MainMenu1->addMenu(QString()), "mHelp");
    mAbout = NewAction(mHelp, "mAbout");
    mHelp->addAction(mAbout);
    mCheckUpdate = NewAction(mHelp, "mCheckUpdate");
    mCheckUpdate->setVisible(false);
    mHelp->addAction(mCheckUpdate);
}

void TFormVIRoduviMain::CreateDeviceList() {
    ListView1 = Named(new QTreeWidget(PanelMain), "ListView1");
    ListView1->setColumnCount(DeviceListColumns);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    // Equal rows let the view place thousands of them without measuring each.
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(ListIconSize, ListIconSize));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setMinimumWidth(MinListWidth);
    // Ctrl+Del clears the list while it has the focus; in an edit it deletes a word.
    mClear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ListView1->addAction(mClear);
    // Saved column widths come back as they were, the last column included.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
}

void TFormVIRoduviMain::ConnectEvents() {
    connect(mExit, &QAction::triggered, this, &TFormVIRoduviMain::mExitClick);
    connect(mAbout, &QAction::triggered, this, &TFormVIRoduviMain::mAboutClick);
    connect(mStartSearch, &QAction::triggered, this, &TFormVIRoduviMain::mStartSearchClick);
    connect(mClear, &QAction::triggered, this, &TFormVIRoduviMain::mClearClick);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
            &TFormVIRoduviMain::ListView1Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            &TFormVIRoduviMain::ListView1DblClick);
    connect(CheckBoxDHCP, &QCheckBox::toggled, this, &TFormVIRoduviMain::CheckBoxDHCPClick);
    connect(CheckBoxDHCP_Zor, &QCheckBox::toggled, this, &TFormVIRoduviMain::CheckBoxDHCP_ZorClick);
    connect(Timer1, &QTimer::timeout, this, &TFormVIRoduviMain::Timer1Timer);
    connect(listDrawing_, &QTimer::timeout, this, &TFormVIRoduviMain::ResumeListDrawing);
    for (QLabel* label : {LabelCurIP, LabelCurIP_Drav}) {
        label->setCursor(Qt::PointingHandCursor);
        // Clicks reach eventFilter, which sees the whole application's events.
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
}
