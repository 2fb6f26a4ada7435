/*
 * Shows status bar texts and the placeholder hints of the list and the settings panel. CreateHints
 * lays the list hint over the list's viewport and adds the pages hint and the Secure Connect note
 * to PanelParams' box layout, and ShowHints sets which of them are visible. Device texts go
 * through DeviceText, which fills a name and MAC from the device's row. A restart is tracked by
 * MAC in restartingMac_: SayCarriedOut sets it, SayRestartTick reports the countdown, and
 * SayWhenBack clears it when the device answers after the countdown has reached zero.
 */
#include "app/FeedbackTexts.h"
#include "app/Named.h"
#include "app/UFMain.h"
#include "config/ConfigResult.h"
#include "search/DeviceAnswers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

void TFormVIRoduviMain::CreateHints() {
    listHint_ = Named(new QLabel(ListView1->viewport()), "LabelListHint");
    listHint_->setAlignment(Qt::AlignCenter);
    listHint_->setWordWrap(true);
    listHint_->setForegroundRole(QPalette::PlaceholderText);
    // Right clicks still reach the list for its context menu.
    listHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A layout on the viewport keeps the hint centered and sized with the viewport as the list
    // resizes.
    auto* listLayout = new QVBoxLayout(ListView1->viewport());
    listLayout->addWidget(listHint_);

    pagesHint_ = Named(new QLabel(PanelParams), "LabelPagesHint");
    pagesHint_->setAlignment(Qt::AlignCenter);
    pagesHint_->setWordWrap(true);
    pagesHint_->setForegroundRole(QPalette::PlaceholderText);
    scNote_ = Named(new QLabel(PanelParams), "LabelScNote");
    scNote_->setWordWrap(true);
    scNote_->setContentsMargins(6, 4, 6, 4);
    // Assumes PanelParams already has a box layout; the pages hint takes its spare height through
    // stretch 1.
    auto* params = static_cast<QBoxLayout*>(PanelParams->layout());
    params->addWidget(pagesHint_, 1);
    params->addWidget(scNote_);
    ShowHints();
}

void TFormVIRoduviMain::ShowHints() {
    const bool pagesShown = !PageControl1->isHidden();
    // The list hint shows only while the list has no rows.
    listHint_->setVisible(ListView1->topLevelItemCount() == 0);
    pagesHint_->setVisible(!pagesShown);
    // Only a router with Secure Connect shows the B/SC tab.
    scNote_->setVisible(pagesShown &&
                        PageControl1->isTabVisible(PageControl1->indexOf(TabSheetBsc)));
}

void TFormVIRoduviMain::SayStatus(const QString& text) {
    statusBar()->showMessage(text);
}

QString TFormVIRoduviMain::DeviceText(const LANGUAGE_TEXT& text, const FOUND_DEVICE& device,
                                      const QString& third) const {
    const TDeviceRow row = DeviceRow(device);
    // In one pass, so that a name holding "%3" stays as it is.
    return third.isNull() ? TranslateQ(text).arg(AnsiQ(row.Name), AnsiQ(row.Mac))
                          : TranslateQ(text).arg(AnsiQ(row.Name), AnsiQ(row.Mac), third);
}

void TFormVIRoduviMain::SaySearching() {
    // The interface count fills %1, converted to qulonglong for QString::arg.
    SayStatus(Interfaces.empty()
                  ? TranslateQ(NoInterfaceText)
                  : TranslateQ(SearchingText).arg(static_cast<qulonglong>(Interfaces.size())));
}

void TFormVIRoduviMain::SayCarriedOut(const ConfigResult& result, const FOUND_DEVICE* device) {
    if (!device) {
        return;
    }
    // A page equal to the device's last answer is told; any other stop is silent here.
    if (result.Stop == ConfigStop::NothingChanged) {
        SayStatus(DeviceText(NothingToSendText, *device));
        return;
    }
    // The command-sent text appears only when frames were built and the device has a search thread
    // to send them.
    if (result.Stop != ConfigStop::None || result.Queue.empty() || !device->Thread) {
        return;
    }
    SayStatus(DeviceText(CommandSentText, *device));
    if (result.RestartCountdown) {
        // Only a result with a countdown starts tracking a restart, by the device's MAC.
        restartingMac_ = DeviceRow(*device).Mac;
    }
}

void TFormVIRoduviMain::SayRestartTick() {
    // Finds the device by MAC in Devices on each tick and says nothing if no device matches.
    if (restartingMac_.empty() || RestartCountdown == 0) {
        return;
    }
    for (int index = 0; index < Devices.Count(); ++index) {
        const FOUND_DEVICE& device = *Devices.Get(index);
        if (DeviceRow(device).Mac == restartingMac_) {
            SayStatus(DeviceText(RestartingText, device, QString::number(RestartCountdown)));
            return;
        }
    }
}

void TFormVIRoduviMain::SayWhenBack(const FOUND_DEVICE& entry) {
    // Answers during the countdown still come from before the restart.
    if (restartingMac_.empty() || RestartCountdown != 0) {
        return;
    }
    const TDeviceRow row = DeviceRow(entry);
    // The first answer from the restarting MAC after the countdown ends the tracking, so later
    // answers stay silent.
    if (row.Mac == restartingMac_) {
        restartingMac_.clear();
        SayStatus(DeviceText(BackText, entry, AnsiQ(row.Ip)));
    }
}
