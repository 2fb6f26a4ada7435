#pragma once

#include "update/ReleaseHistory.h"
#include "update/UpdateServices.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// The update window: the installed version, the versions the server offers above it
// with their items, and the button that accepts the update.
class TFormUpgrade : public QDialog {
    Q_OBJECT

public:
    // Builds the window over owner with its texts in the current language; the
    // installed version shows as major "." minor, or "---" when it is 0 (unknown).
    // FormUpgrade points at the window until it is destroyed.
    TFormUpgrade(QWidget* owner, TPackedVersion installedVersion);
    ~TFormUpgrade() override;

    // Lists the versions of the history lines (8-bit text, newest first) that lie above
    // the installed version, each with its items, stopping at the first that does not
    // or that has no "."; returns how many it listed and sets NewestVersion to the
    // first of them.
    int FillHistory(const std::vector<std::string>& lines);
    // Accepts the update: the window closes with the result Accepted.
    void BitBtnUpdateClick();

    const TPackedVersion InstalledVersion;
    TPackedVersion NewestVersion = 0;

private:
    QLabel* LabelVer;
    QLabel* LabelVersion;
    QPushButton* BitBtnUpdate;
    QTreeWidget* TreeView1;
};

// The update window while it exists, else nullptr.
extern TFormUpgrade* FormUpgrade;

// The whole update check over owner: fetches "release.txt" from the update server,
// lists the newer versions in the update window and, when the user accepts, downloads
// and starts the installer (ending the program on success). Failures and "nothing
// newer" are told in the message window. A second call while one runs does nothing.
void CheckForUpdate(QWidget* owner, const TUpdateServices& services);
