/*
 * Fills the main form's device pages from the selected device's last answer. ShowSelectedDevice
 * first resets every page. It then picks ShowGateway, ShowRouter or ShowIoModule by device type;
 * each one chooses its tabs through ShowTabs and copies record fields into edits and labels.
 * Afterwards ShowSelectedDevice records the shown device and a copy of it, refreshes the findings
 * text and opens the Info tab when the device family changes. A gateway must be unlocked with a
 * password before its pages are filled. A refusal clears the selection and is remembered in
 * refusedGateway_, so the same selection does not prompt twice. Router/SC pages are shown
 * read-only.
 */
#include "app/DevicePages.h"
#include "app/RadioGroup.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "dialogs/TellUser.h"
#include "dialogs/UFPassword.h"
#include "protocols/Auth.h"
#include "search/DeviceAnswers.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

namespace {

// Stop bits as a gateway reports them for the item "2".
constexpr std::uint8_t TwoStopBits = 2;

QString Address(std::uint32_t address) {
    return QString::fromStdString(AddressToText(address));
}

QString Number(unsigned value) {
    return QString::number(value);
}

// Empty when the device has no Thread.
QString InterfaceOf(const FOUND_DEVICE& device) {
    return device.Thread ? QString::fromStdString(device.Thread->InterfaceAddress) : QString();
}

// Fills the router pages from a router or router/SC record.
template <typename Record> void FillRouterPages(TFormVIRoduviMain& form, const Record& record) {
    form.EditName_Zor->setText(AnsiQ(record.Name()));
    form.EditIP_Zor->setText(Address(record.IpAddress()));
    form.EditMask_Zor->setText(Address(record.SubnetMask()));
    form.EditGateway_Zor->setText(Address(record.Gateway()));
    form.EditDnsServer->setText(Address(record.DnsServer()));
    form.EditAllowIP_Zor->setText(Address(record.AllowedIp()));
    form.EditAllowMask_Zor->setText(Address(record.AllowedMask()));
    // Only sets the checkbox; the caller applies its effect on the address edits.
    form.CheckBoxDHCP_Zor->setChecked(record.Dhcp() != 0);

    form.LabelVersion->setText(
        QString::fromStdString(VersionText(record.VersionMajor(), record.VersionMinor())));
    form.LabelSerNum->setText(QString::fromStdString(SerialNumberText(record.SerialNumber())));
    form.LabelProd->setText(AnsiQ(record.ProductionDate()));
    form.LabelLoc->setText(AnsiQ(record.Location()));
    form.LabelCurIP->setText(Address(record.CurrentIp()));
    form.LabelCurMask->setText(Address(record.CurrentMask()));
    form.LabelGateway->setText(Address(record.CurrentGateway()));

    form.EditMstpNet_ZOR->setText(Number(record.MstpNet()));
    form.EditMstpMac_ZOR->setText(Number(record.MstpMac()));
    form.EditMstpMaxMaster_ZOR->setText(Number(record.MstpMaxMaster()));
    form.EditMaxInfoFrames_ZOR->setText(Number(record.MstpMaxInfoFrames()));
    // The checkbox shows "in service": it is checked when the out-of-service bit is clear. A Flags
    // value with RouterFlagBipOutOfService set leaves it unchecked.
    form.CheckBoxBipEnabled_ZOR->setChecked((record.Flags() & RouterFlagBipOutOfService) == 0);
    form.EditBipNet_ZOR->setText(Number(record.BipNet()));
    form.EditBipPort_ZOR->setText(Number(record.BipPort()));
    form.CheckBoxEthEnabled_ZOR->setChecked((record.Flags() & RouterFlagEthOutOfService) == 0);
    form.EditEthNet_ZOR->setText(Number(record.EthNet()));
}

// The address edits take typed values only while DHCP is off.
void EnableManualAddress(const QCheckBox& dhcp, std::initializer_list<QLineEdit*> edits) {
    // Each address edit is enabled exactly when the DHCP checkbox is clear.
    for (QLineEdit* edit : edits) {
        edit->setEnabled(!dhcp.isChecked());
    }
}

} // namespace

// Shared by routers and gateways. The prompt names the device as "name (MAC)". A cancel gives no
// value; typed text is returned encoded by EncodePassword.
std::optional<std::string> TFormVIRoduviMain::AskRouterPassword(QWidget* owner,
                                                                const FOUND_DEVICE& device) {
    const TDeviceRow row = DeviceRow(device);
    const std::optional<QString> typed = ShowFormPassword(
        owner, AnsiQ(row.Name) + QStringLiteral(" (") + AnsiQ(row.Mac) + QLatin1Char(')'));
    if (!typed) {
        return std::nullopt;
    }
    return EncodePassword(typed->toStdU16String());
}

void TFormVIRoduviMain::CheckBoxDHCPClick() {
    EnableManualAddress(*CheckBoxDHCP, {EditIP, EditMask, EditGateway});
}

void TFormVIRoduviMain::CheckBoxDHCP_ZorClick() {
    EnableManualAddress(*CheckBoxDHCP_Zor, {EditIP_Zor, EditMask_Zor, EditGateway_Zor});
}

void TFormVIRoduviMain::ShowSelectedDevice() {
    // A device answering while the prompt is open must not prompt a second time.
    if (FormPassword) {
        return;
    }
    // The guard runs ShowHints on every return below, the early ones included.
    const auto hints = qScopeGuard([this] { ShowHints(); });
    // Cleared first, so any early return leaves no device recorded as shown.
    shownEntry_ = nullptr;
    ResetPages();
    // Hidden here and shown again by ShowTabs only for an I/O module, so a device of an unhandled
    // type does not show it.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetDrav2Info), false);
    if (ListView1->selectedItems().isEmpty()) {
        // DeselectDevice also hides the whole page control.
        DeselectDevice();
        return;
    }
    // A row whose device has left the list keeps the pages as reset.
    FOUND_DEVICE* device = SelectedDevice();
    if (!device) {
        return;
    }
    switch (device->DeviceType) {
    case dtGateway:
        ShowGateway(*device);
        break;
    case dtRouter:
        ShowRouter(*device, false);
        break;
    case dtRouterSC:
        ShowRouter(*device, true);
        break;
    case dtIoModule:
        ShowIoModule(*device);
        break;
    // Other types keep the pages as reset.
    default:
        break;
    }
    // A locked gateway leaves nothing selected and nothing shown.
    if (SelectedDevice() == device) {
        shownEntry_ = device;
        // Keeps a copy of the device as it was shown, apart from the entry that later answers may
        // change.
        shownCopy_ = *device;
    }
    ShowDeviceFindings();
    // The tab left open for the previous device may be one this family lacks, or one
    // of another meaning: a device of another family opens on its Info tab.
    const int family = device->DeviceType == dtRouterSC ? dtRouter : device->DeviceType;
    // After a refusal the control is hidden, and shownFamily_ keeps its old value.
    if (PageControl1->isHidden() || family == dtNone) {
        return;
    }
    if (family != shownFamily_) {
        PageControl1->setCurrentWidget(family == dtIoModule ? TabSheetDrav2Info : TabSheetInfo);
    }
    shownFamily_ = family;
}

void TFormVIRoduviMain::ResetPages() {
    for (QLineEdit* edit : {EditName, EditIP, EditMask, EditGateway, EditAllowIP, EditAllowMask,
                            EditTimeout, EditPassword, EditPassword1, EditName_Zor, EditIP_Zor,
                            EditMask_Zor, EditGateway_Zor, EditAllowIP_Zor, EditAllowMask_Zor}) {
        edit->clear();
    }
    CheckBoxDHCP->setChecked(false);
    // Called directly so the address edits are enabled again whatever signals setChecked emitted.
    CheckBoxDHCPClick();
    for (QComboBox* list : {ComboBoxBaudRate, ComboBoxParity, ComboBoxStopBits}) {
        // Index -1 shows no item.
        list->setCurrentIndex(-1);
    }
    CheckBoxTerminator->setChecked(false);
    RadioGroupMode->SetItemIndex(-1);
    CheckBoxShowPassword->setChecked(false);
    // Both echo modes are set directly, whether or not the checkbox changed state.
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword1->setEchoMode(QLineEdit::Password);
    // These buttons stay disabled until ShowGateway or ShowRouter enables them.
    for (QPushButton* button : {ButtonUpdateNetwork, ButtonUpdateRS485, ButtonUpdateMode,
                                ButtonUpdatePassword, ButtonUpdateNetwork_Zor}) {
        button->setEnabled(false);
    }

    for (QLabel* label : {LabelVersion, LabelSerNum, LabelProd, LabelLoc, LabelCurIP, LabelCurMask,
                          LabelGateway, LabelLocalInterface}) {
        label->clear();
    }
    // ShowGateway hides these two; every other device shows them again.
    LabelLC->setVisible(true);
    LabelLoc->setVisible(true);

    CheckBoxDHCP_Zor->setChecked(false);
    CheckBoxDHCP_ZorClick();
}

void TFormVIRoduviMain::DeselectDevice() {
    // Quietly: a changed selection would show the pages again.
    const QSignalBlocker quiet(ListView1);
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
    PageControl1->setVisible(false);
}

// Example: designedPages_ A B C D E with {A, C} shown. The loop restores A B C D E with only A and
// C visible, and lastShown is C. C then moves to the end, giving A B D E C; the visible order A, C
// is kept.
void TFormVIRoduviMain::ShowTabs(std::initializer_list<QWidget*> pages) {
    PageControl1->setVisible(true);
    const auto shown = [&pages](const QWidget* page) {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    };
    // The tab bar scrolls as far as its last tab reaches, and a hidden tab reaches
    // nowhere: with hidden tabs at the end, the scroll arrows lose the shown tabs
    // that do not fit. So the last shown tab goes behind the hidden ones, which
    // keeps the order of the shown tabs.
    QTabBar* bar = PageControl1->tabBar();
    QWidget* lastShown = nullptr;
    for (int place = 0; place < static_cast<int>(designedPages_.size()); ++place) {
        QWidget* page = designedPages_[static_cast<std::size_t>(place)];
        // Each page goes back to its designed place first, undoing the last move made by the
        // previous call.
        bar->moveTab(PageControl1->indexOf(page), place);
        // Indexing by place is valid because the page was just moved there.
        PageControl1->setTabVisible(place, shown(page));
        if (shown(page)) {
            lastShown = page;
        }
    }
    if (lastShown) {
        bar->moveTab(PageControl1->indexOf(lastShown), bar->count() - 1);
    }
}

void TFormVIRoduviMain::ShowGateway(FOUND_DEVICE& device) {
    // The list selects the row a second time within the key press that the prompt
    // has just answered; that is still the same selection.
    if (&device == refusedGateway_) {
        DeselectDevice();
        return;
    }
    ShowTabs({TabSheetInfo, TabSheetMode, TabSheetNetWork, TabSheetPassword, TabSheetRS485});
    for (QLabel* label : {LabelCSM, LabelCurMask, LabelCGW, LabelGateway}) {
        label->setVisible(true);
    }
    // UnlockGateway calls the prompt when it needs a password. A refusal without WrongPassword set
    // deselects silently.
    const GATEWAY_ACCESS access =
        UnlockGateway(device, [this, &device] { return AskRouterPassword(this, device); });
    if (!access.Granted) {
        DeselectDevice();
        if (access.WrongPassword) {
            TellUser(this, TranslateQ(67, "Wrong password ! Try again..."));
        }
        refusedGateway_ = &device;
        return;
    }
    // The password that unlocked the gateway fills both edits, converted from UTF-8, so they
    // match.
    const QString password = QString::fromStdU16String(Utf8ToWide(access.Password));
    EditPassword->setText(password);
    EditPassword1->setText(password);

    const GatewayInfo& record = device.GatewayInfo;
    EditName->setText(AnsiQ(record.Name()));
    EditIP->setText(Address(record.IpAddress()));
    EditMask->setText(Address(record.SubnetMask()));
    EditGateway->setText(Address(record.Gateway()));
    CheckBoxDHCP->setChecked(record.Dhcp() != 0);
    // Applies the DHCP state to the address edits, since setChecked alone is not relied on for
    // this.
    CheckBoxDHCPClick();
    EditAllowIP->setText(Address(record.AllowedIp()));
    EditAllowMask->setText(Address(record.AllowedMask()));
    RadioGroupMode->SetItemIndex(record.Mode());
    // BaudRateIndex maps the reported rate to its list position; parity is used as an index
    // directly.
    ComboBoxBaudRate->setCurrentIndex(BaudRateIndex(record.BaudRate()));
    ComboBoxParity->setCurrentIndex(record.Parity());
    // Example: StopBits 2 selects item 1; any other value selects item 0.
    ComboBoxStopBits->setCurrentIndex(record.StopBits() == TwoStopBits ? 1 : 0);
    EditTimeout->setText(Number(record.ModbusTimeout()));
    CheckBoxTerminator->setChecked(record.Terminator() != 0);
    for (QPushButton* button :
         {ButtonUpdateNetwork, ButtonUpdateRS485, ButtonUpdateMode, ButtonUpdatePassword}) {
        button->setEnabled(true);
    }

    LabelVersion->setText(
        QString::fromStdString(VersionText(record.VersionMajor(), record.VersionMinor())));
    LabelSerNum->setText(QString::fromStdString(SerialNumberText(record.SerialNumber())));
    LabelProd->setText(AnsiQ(record.ProductionDate()));
    // A gateway record's location is not shown, so the label and its caption are hidden.
    LabelLC->setVisible(false);
    LabelLoc->setVisible(false);
    LabelCurIP->setText(Address(record.CurrentIp()));
    LabelCurMask->setText(Address(record.CurrentMask()));
    LabelGateway->setText(Address(record.CurrentGateway()));
    LabelLocalInterface->setText(InterfaceOf(device));
    // ShowJumper shows ON or OFF as GatewayJumperOn decides.
    ShowJumper(record);
}

void TFormVIRoduviMain::ShowJumper(const GatewayInfo& record) {
    LabelJumper->setText(GatewayJumperOn(record) ? TranslateQ(49, "ON") : TranslateQ(50, "OFF"));
}

void TFormVIRoduviMain::ShowRouter(FOUND_DEVICE& device, bool secureConnect) {
    if (secureConnect) {
        ShowTabs({TabSheetInfo, TabSheetZorNetwork, TabSheetMstp, TabSheetBip, TabSheetBipv6,
                  TabSheetBsc, TabSheetEth});
    } else {
        ShowTabs({TabSheetInfo, TabSheetZorNetwork, TabSheetMstp, TabSheetBip, TabSheetEth});
    }
    // A router is marked authorized on display without a prompt; RouterClick asks for the password
    // on each command.
    device.Authorized = 1;
    if (secureConnect) {
        const RouterScInfo& record = device.RouterScInfo;
        FillRouterPages(*this, record);
        // These fields exist only in the router/SC record.
        EditBipv6Net_ZOR->setText(Number(record.Bipv6Net()));
        EditBipv6Port_ZOR->setText(Number(record.Bipv6Port()));
        EditBscNet_ZOR->setText(Number(record.BscNet()));
        EditBscPort_ZOR->setText(Number(record.BscPort()));
        // As on the other pages, a clear out-of-service bit shows as checked.
        CheckBoxBipv6Enabled_ZOR->setChecked((record.ScFlags() & ScFlagBipv6OutOfService) == 0);
        CheckBoxBscEnabled_ZOR->setChecked((record.ScFlags() & ScFlagBscOutOfService) == 0);
    } else {
        FillRouterPages(*this, device.RouterInfo);
    }
    LabelLocalInterface->setText(InterfaceOf(device));

    // A router/SC takes no commands: every field is shown read-only, the address
    // edits included, whatever its DHCP state.
    for (QWidget* control :
         std::initializer_list<QWidget*>{EditName_Zor,           EditIP_Zor,
                                         EditMask_Zor,           EditGateway_Zor,
                                         EditDnsServer,          EditAllowIP_Zor,
                                         EditAllowMask_Zor,      CheckBoxDHCP_Zor,
                                         EditMstpNet_ZOR,        EditMstpMac_ZOR,
                                         EditMstpMaxMaster_ZOR,  EditMaxInfoFrames_ZOR,
                                         CheckBoxBipEnabled_ZOR, EditBipNet_ZOR,
                                         EditBipPort_ZOR,        CheckBoxBipv6Enabled_ZOR,
                                         EditBipv6Net_ZOR,       EditBipv6Port_ZOR,
                                         CheckBoxBscEnabled_ZOR, EditBscNet_ZOR,
                                         EditBscPort_ZOR,        CheckBoxEthEnabled_ZOR,
                                         EditEthNet_ZOR}) {
        // On a plain router this enables every field, the address edits included.
        control->setEnabled(!secureConnect);
    }
    if (!secureConnect) {
        // Must follow the loop, which enabled the address edits whatever the DHCP state.
        CheckBoxDHCP_ZorClick();
    }
    ButtonUpdateNetwork_Zor->setEnabled(!secureConnect);
    for (QPushButton* button : {ButtonUpdateNetwork_Zor, ButtonUpdateMstp_Zor, ButtonUpdateBip_Zor,
                                ButtonUpdateEth_Zor}) {
        button->setVisible(!secureConnect);
    }
    // The BIP/IPv6 and BSC update buttons are hidden for both router kinds.
    ButtonUpdateBipv6_Zor->setVisible(false);
    ButtonUpdateBsc_Zor->setVisible(false);
}

// An I/O module gets only its info tab, filled with labels and no editable fields.
void TFormVIRoduviMain::ShowIoModule(const FOUND_DEVICE& device) {
    ShowTabs({TabSheetDrav2Info});
    const DRAV2_INFO& record = device.IoModuleInfo;
    LabelVersion_Drav->setText(AnsiQ(record.Version));
    LabelSerNum_Drav->setText(AnsiQ(record.SerialNumber));
    LabelLoc_Drav->setText(AnsiQ(record.Location));
    LabelCurIP_Drav->setText(Address(record.Address));
    LabelLocalInterface_Drav->setText(InterfaceOf(device));
}
