#pragma once

#include "update/UpdateRequest.h"
#include "update/UpdateServices.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

// The download window: fetches the installer from the update server with its
// progress, saves it in the data folder, hands it to the desktop's opener and ends the
// program. On failure it stays open with an explanation.
class TFormUpgradeLoad : public QDialog {
    Q_OBJECT

public:
    // Builds the window over owner, on top of the others, with its texts in the current
    // language. FormUpgradeLoad points at it until it closes.
    TFormUpgradeLoad(QWidget* owner, TUpdateServices services);
    ~TFormUpgradeLoad() override;

    // Appends the version being downloaded to the information line.
    void SetVersionText(const QString& text);
    // The download; returns when it has failed or was broken off (the program ends on
    // success). The window is freed after its return once it has been closed.
    void DownloadAndRun();

    // The transfer began: total is the announced size, 0 when none was announced.
    void IdHTTP1WorkBegin(std::int64_t total);
    // received bytes of the transfer have arrived.
    void IdHTTP1Work(std::int64_t received);
    // Closes the window; a running transfer is broken off first.
    void ButtonBreakClick();

    // The size announced when the transfer began; 0 when none was announced.
    std::int64_t WorkCountMax = 0;

    // Escape closes the window as Break does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Tells of a failure and leaves the window open, no longer on top.
    void ShowFailure(const QString& message);

    TUpdateServices services_;
    TUpdateRequest request_;
    QLabel* LabelInfo;
    QLabel* LabelProgress;
    QProgressBar* ProgressBar1;
    QPushButton* ButtonBreak;
    bool downloading_ = false;
    bool closed_ = false;
};

// The download window from its creation until it closes, else nullptr.
extern TFormUpgradeLoad* FormUpgradeLoad;
