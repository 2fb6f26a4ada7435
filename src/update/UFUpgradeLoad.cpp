/*
 * Runs the download window. DownloadAndRun fetches the installer through request_, feeding
 * progress to IdHTTP1WorkBegin and IdHTTP1Work, then saves it with SaveInstaller, opens it through
 * services_ and ends the program. Break, Escape, the title bar and close() all reach closeEvent,
 * which sets closed_. While downloading_ is set, closeEvent only cancels the request, and
 * DownloadAndRun asks for the deletion after Get returns; otherwise closeEvent asks for it itself.
 * Deletion is requested only once downloading_ is clear.
 */
#include "update/UFUpgradeLoad.h"

#include "app/Str.h"
#include "dialogs/TellUser.h"
#include "support/Func.h"
#include "update/InstallerFile.h"
#include "update/UpdateBaseUrl.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

// Cleared in closeEvent as well as in the destructor, so a new window can be opened while a closed
// one still waits to be freed.
TFormUpgradeLoad* FormUpgradeLoad = nullptr;

namespace {

// Client area and places of the controls, in pixels.
constexpr int ClientWidth = 505;
constexpr int ClientHeight = 168;
constexpr QRect LabelInfoRect(0, 24, 505, 24);
constexpr QPoint LabelProgressPos(220, 59);
constexpr QRect ProgressBar1Rect(24, 88, 449, 22);
constexpr QRect ButtonBreakRect(164, 125, 145, 29);
// The progress label's text before the transfer begins.
constexpr const char* NoProgressText = "---";
// What follows a message's first line.
constexpr const char* MessageEnd = "...";

} // namespace

// The window keeps its own TUpdateServices, moved in from the parameter.
TFormUpgradeLoad::TFormUpgradeLoad(QWidget* owner, TUpdateServices services)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      services_(std::move(services)) {
    FormUpgradeLoad = this;
    setObjectName(QStringLiteral("FormUpgradeLoad"));
    setWindowTitle(TranslateQ(57, "Program update"));
    setFixedSize(ClientWidth, ClientHeight);

    LabelInfo = new QLabel(
        TranslateQ(58, "A program update is being downloaded") + QStringLiteral(": "), this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setGeometry(LabelInfoRect);
    LabelInfo->setAlignment(Qt::AlignCenter);

    LabelProgress = new QLabel(QString::fromLatin1(NoProgressText), this);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->move(LabelProgressPos);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(ProgressBar1Rect);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    ButtonBreak = new QPushButton(TranslateQ(61, "Break"), this);
    ButtonBreak->setObjectName(QStringLiteral("ButtonBreak"));
    ButtonBreak->setGeometry(ButtonBreakRect);
    connect(ButtonBreak, &QPushButton::clicked, this, &TFormUpgradeLoad::ButtonBreakClick);
}

TFormUpgradeLoad::~TFormUpgradeLoad() {
    if (FormUpgradeLoad == this) {
        FormUpgradeLoad = nullptr;
    }
}

void TFormUpgradeLoad::SetVersionText(const QString& text) {
    // Appends to the current text, which ends in ": "; a second call would append again.
    LabelInfo->setText(LabelInfo->text() + text);
}

void TFormUpgradeLoad::DownloadAndRun() {
    // Set before Get, so a close during the transfer cancels the request instead of freeing the
    // window under this call.
    downloading_ = true;
    bool begun = false;
    const std::string url = GetUpdateBaseUrl(services_.ProgramFolder) + InstallerName;
    const TUpdateResponse response =
        request_.Get(QUrl(QString::fromStdString(url)),
                     [this, &begun](std::int64_t received, std::int64_t total) {
                         if (!begun) {
                             begun = true;
                             IdHTTP1WorkBegin(total < 0 ? 0 : total);
                         }
                         IdHTTP1Work(received);
                     });
    // A closed window only waited for the transfer to end.
    if (!response.Cancelled && !closed_) {
        const QString failed = TranslateQ(59, "Unable to download update file");
        QString error;
        const QString path =
            QFile::decodeName(QByteArray::fromStdString(DataFolder)) + QLatin1String(InstallerName);
        // Failures are checked in order: transfer, save, then opening; only the first two replace
        // the information line.
        if (!response.Succeeded()) {
            LabelInfo->setText(failed);
            ShowFailure(failed + QLatin1String(MessageEnd) + QLatin1Char('\n') +
                        response.FailureDetail());
        } else if (!SaveInstaller(path, response.Body, error)) {
            LabelInfo->setText(failed);
            ShowFailure(failed + QLatin1String(MessageEnd) + QLatin1Char('\n') + error);
        } else if (!services_.OpenInstaller(path)) {
            ShowFailure(TranslateQ(60, "Error running update") + QLatin1String(MessageEnd));
        } else {
            // At this point downloading_ is still set, so closeEvent only cancels the finished
            // request, and the window is freed below.
            close();
            services_.EndProgram();
        }
    }
    // Cleared before the check, so a close after this returns frees the window directly in
    // closeEvent.
    downloading_ = false;
    if (closed_) {
        deleteLater();
    }
}

void TFormUpgradeLoad::IdHTTP1WorkBegin(std::int64_t total) {
    WorkCountMax = total;
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(static_cast<int>(static_cast<std::uint32_t>(total)));
    LabelProgress->setText(QStringLiteral("0 %"));
    LabelProgress->adjustSize();
}

void TFormUpgradeLoad::IdHTTP1Work(std::int64_t received) {
    // With no announced size the bar and label stay as IdHTTP1WorkBegin left them.
    if (WorkCountMax == 0) {
        return;
    }
    ProgressBar1->setValue(static_cast<int>(static_cast<std::uint32_t>(received)));
    // Example: 512 of 2048 bytes gives 25; integer division rounds down, so 100 appears only with
    // the last byte.
    const std::int64_t percent = received * 100 / WorkCountMax;
    LabelProgress->setText(QStringLiteral("%1 %").arg(percent));
    LabelProgress->adjustSize();
}

void TFormUpgradeLoad::ButtonBreakClick() {
    close();
}

// Escape goes through close(), and so through closeEvent, rather than just hiding the dialog.
void TFormUpgradeLoad::reject() {
    close();
}

void TFormUpgradeLoad::closeEvent(QCloseEvent* event) {
    closed_ = true;
    if (FormUpgradeLoad == this) {
        FormUpgradeLoad = nullptr;
    }
    if (downloading_) {
        // Freed once DownloadAndRun, still on the stack, has returned.
        request_.Cancel();
    } else {
        deleteLater();
    }
    event->accept();
}

void TFormUpgradeLoad::ShowFailure(const QString& message) {
    ButtonBreak->setText(TranslateQ(62, "Close"));
    // Changing window flags hides a widget in Qt, so show() is needed afterwards.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    // The window stays open with its button now reading Close; closing it later, with downloading_
    // clear by then, frees it directly.
    TellUser(this, message);
}
