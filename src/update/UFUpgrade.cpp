/*
 * Runs the update check and its first window. CheckForUpdate waits for the history request under a
 * wait cursor, splits the body with ReleaseLines and lets a TFormUpgrade list the newer versions
 * through FillHistory. When the user accepts, it opens a TFormUpgradeLoad and starts the download.
 * The window lives only inside CheckForUpdate, and FormUpgrade points at it meanwhile. QPointer
 * guards notice an owner or window destroyed during the request or the modal run.
 */
#include "update/UFUpgrade.h"

#include "app/Str.h"
#include "dialogs/ModalHook.h"
#include "dialogs/TellUser.h"
#include "update/ReleaseText.h"
#include "update/UFUpgradeLoad.h"
#include "update/UpdateBaseUrl.h"
#include "update/UpdatePictures.h"
#include "update/UpdateRequest.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The destructor clears FormUpgrade only when it still points at this window, so an older window
// cannot clear a newer one.
TFormUpgrade* FormUpgrade = nullptr;

namespace {

// Client area and controls, in pixels.
constexpr int ClientWidth = 558;
constexpr int ClientHeight = 333;
constexpr int TopPanelHeight = 65;
constexpr QSize UpdateButtonSize(141, 49);
constexpr int UpdateButtonPicture = 32;
constexpr int TreeIndent = 19;
// Shown while the installed version is unknown.
constexpr const char* NoVersionText = "---";
// What follows a message's first line.
constexpr const char* MessageEnd = "...";

// Example: PackVersion(2, 3) = 0x00020003 shows as "2.3".
QString VersionText(TPackedVersion version) {
    return QStringLiteral("%1.%2").arg(VersionMajor(version)).arg(VersionMinor(version));
}

// The wait cursor while the window cannot yet show anything.
class TBusyCursor {
public:
    // The override cursor is pushed on construction and popped in the destructor, so every way out
    // of the request block restores it.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Marks a running check for as long as it lives.
class TRunningFlag {
public:
    // The flag is referenced, not copied; it must outlive this object, which holds for the static
    // in CheckForUpdate.
    explicit TRunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~TRunningFlag() { flag_ = false; }
    TRunningFlag(const TRunningFlag&) = delete;
    TRunningFlag& operator=(const TRunningFlag&) = delete;

private:
    bool& flag_;
};

// The detail goes on a second line; an empty detail leaves only the translated text with "...".
void TellCheckFailure(QWidget* owner, const QString& detail) {
    QString text = TranslateQ(53, "Unable to retrieve version history") + QLatin1String(MessageEnd);
    if (!detail.isEmpty()) {
        text += QLatin1Char('\n') + detail;
    }
    TellUser(owner, text);
}

} // namespace

TFormUpgrade::TFormUpgrade(QWidget* owner, TPackedVersion installedVersion)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      InstalledVersion(installedVersion) {
    FormUpgrade = this;
    setObjectName(QStringLiteral("FormUpgrade"));
    setWindowTitle(TranslateQ(57, "Program update"));

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setFixedHeight(TopPanelHeight);
    LabelVer = new QLabel(TranslateQ(64, "Installed version"), top);
    LabelVer->setObjectName(QStringLiteral("LabelVer"));
    LabelVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bevel = new QFrame(top);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    LabelVersion = new QLabel(bevel);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    QFont bold = LabelVersion->font();
    bold.setBold(true);
    LabelVersion->setFont(bold);
    LabelVersion->setText(installedVersion != 0 ? VersionText(installedVersion)
                                                : QString::fromLatin1(NoVersionText));
    auto* bevelLayout = new QHBoxLayout(bevel);
    bevelLayout->addWidget(LabelVersion);
    BitBtnUpdate = new QPushButton(TranslateQ(63, "Update"), top);
    BitBtnUpdate->setObjectName(QStringLiteral("BitBtnUpdate"));
    BitBtnUpdate->setFixedSize(UpdateButtonSize);
    BitBtnUpdate->setIcon(UpdateButtonPixmap(UpdateButtonPicture));
    BitBtnUpdate->setIconSize(QSize(UpdateButtonPicture, UpdateButtonPicture));
    connect(BitBtnUpdate, &QPushButton::clicked, this, &TFormUpgrade::BitBtnUpdateClick);
    auto* topLayout = new QHBoxLayout(top);
    // Stretch 1 gives the spare width to the label, keeping the bevel and the button at their own
    // sizes.
    topLayout->addWidget(LabelVer, 1);
    topLayout->addWidget(bevel);
    topLayout->addWidget(BitBtnUpdate);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(TreeIndent);
    TreeView1->setIconSize(QSize(HistoryImageSize, HistoryImageSize));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(TreeView1, 1);
    resize(ClientWidth, ClientHeight);
}

TFormUpgrade::~TFormUpgrade() {
    if (FormUpgrade == this) {
        FormUpgrade = nullptr;
    }
}

// Walks the lines once; version holds the current top-level entry, and item lines attach beneath
// it, while item lines before any version line are dropped. Example with installed 2.3: "2.5" and
// "2.4" are listed, "2.3" stops the walk, the result is 2 and NewestVersion is 2.5.
int TFormUpgrade::FillHistory(const std::vector<std::string>& lines) {
    TreeView1->clear();
    int count = 0;
    QTreeWidgetItem* version = nullptr;
    for (const std::string& raw : lines) {
        const std::string line = ReplaceTabs(raw);
        // Length is measured after tab replacement; an empty or one-character line is skipped
        // without ending the current version.
        if (line.size() < MinHistoryLine) {
            continue;
        }
        if (IsVersionLine(line)) {
            const auto parsed = ParseVersionLine(line);
            // Because the history is newest first, the first version not above the installed one
            // ends the list; an installed version of 0 lets every parsed version through.
            if (!parsed || parsed->Packed() <= InstalledVersion) {
                break;
            }
            if (count == 0) {
                NewestVersion = parsed->Packed();
            }
            ++count;
            const QString text = TranslateQ(55, "Version") + QStringLiteral(": ") +
                                 VersionText(parsed->Packed()) + QStringLiteral("  ") +
                                 TranslateQ(56, "Date") + QStringLiteral(": ") +
                                 AnsiQ(parsed->Date);
            version = new QTreeWidgetItem(TreeView1, QStringList(text));
            version->setIcon(0, HistoryPixmap(hiVersion));
        } else if (version) {
            auto* item = new QTreeWidgetItem(version, QStringList(AnsiQ(ItemText(line))));
            // line.size() is at least MinHistoryLine here, so front() exists.
            item->setIcon(0, HistoryPixmap(MarkerImage(line.front())));
        }
    }
    // Every version is shown with its items, and the newest one is selected.
    TreeView1->expandAll();
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
    return count;
}

void TFormUpgrade::BitBtnUpdateClick() {
    accept();
}

void CheckForUpdate(QWidget* owner, const TUpdateServices& services) {
    // Static so it spans calls; TRunningFlag clears it on every return path below.
    static bool running = false;
    if (running) {
        return;
    }
    const TRunningFlag flag(running);
    // Becomes null if the owner is destroyed while the request or the window runs.
    const QPointer<QWidget> guard(owner);
    const std::string base = GetUpdateBaseUrl(services.ProgramFolder);

    TUpdateResponse response;
    {
        const TBusyCursor busy;
        TUpdateRequest request;
        response = request.Get(QUrl(QString::fromStdString(base + "release.txt")));
    }
    // A cancelled request, or an owner that is already gone, ends the check without a message.
    if (response.Cancelled || !guard) {
        return;
    }
    // A response with code 400 or above counts as a failure even though the server answered.
    if (!response.Responded || response.Code >= 400) {
        TellCheckFailure(owner, response.FailureDetail());
        return;
    }
    const std::vector<std::string> lines = ReleaseLines(response.Body);
    if (lines.empty()) {
        TellCheckFailure(owner, QString());
        return;
    }

    TPackedVersion newest = 0;
    {
        // The window's parent is owner, so destroying owner also destroys the window; the QPointer
        // then reads null.
        QPointer<TFormUpgrade> form = new TFormUpgrade(owner, services.InstalledVersion);
        // A count of 0 covers both nothing newer and a first version line without a ".".
        if (form->FillHistory(lines) == 0) {
            delete form;
            TellUser(owner,
                     TranslateQ(54, "An update is not required") + QLatin1String(MessageEnd));
            return;
        }
        const int result = TModalHook::Exec(*form);
        if (!form) {
            return;
        }
        // NewestVersion must be read before the window is deleted.
        newest = form->NewestVersion;
        delete form;
        if (result != QDialog::Accepted || !guard) {
            return;
        }
    }

    // Only one download window at a time: closing the old one clears FormUpgradeLoad and either
    // cancels its transfer or frees it.
    if (FormUpgradeLoad) {
        FormUpgradeLoad->close();
    }
    // Not deleted here; the window frees itself through deleteLater after it closes, or goes with
    // owner.
    auto* load = new TFormUpgradeLoad(owner, services);
    load->SetVersionText(VersionText(newest));
    load->show();
    // Shown before the download so its progress can be seen while DownloadAndRun waits for the
    // transfer.
    load->DownloadAndRun();
}
