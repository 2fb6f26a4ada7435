#pragma once

#include "diagnose/Diagnose.h"
#include "search/FoundDeviceList.h"

#include <QDialog>
#include <QString>

class QTreeWidget;

// A finding's message in the chosen language, its placeholders filled.
QString FindingTextQ(const TFinding& finding);
// "Error" or "Warning" in the chosen language.
QString SeverityTextQ(TSeverity severity);

// The window that lists every finding of the field diagnostics with the devices it
// concerns. Choosing a finding or one of its devices tells which device to select.
class TFormDiagnostics : public QDialog {
    Q_OBJECT

public:
    explicit TFormDiagnostics(QWidget* owner);

    // Lists the findings of diagnosis, naming devices by their entries in devices.
    void ShowFindings(const TDiagnosis& diagnosis, const FOUND_DEVICE_LIST& devices);

signals:
    // The position in the found-device list of the device the user chose.
    void DeviceChosen(int index);

private:
    void ItemChosen();

    QTreeWidget* findings_;
};
