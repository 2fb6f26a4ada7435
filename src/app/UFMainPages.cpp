/*
 * Builds the widgets of the main window's info and settings tabs, one tab sheet at a time. Each
 * sheet is a QWidget handed to a local TPageGrid, which lays out rows of a caption label and its
 * control and gives every widget its object name through Named, while the form's member pointers
 * receive what it creates. Rows go down the grid in call order, so the order of calls in each
 * Create method is the order on screen, and UpdateButton or End must be a page's last call because
 * they stretch the row after the last one. LimitNameEdits reads both name edits, so it must run
 * after CreateGatewayPages and CreateRouterPages.
 */
#include "app/Named.h"
#include "app/RadioGroup.h"
#include "app/UFMain.h"
#include "config/PageRules.h"
#include "protocols/GatewayValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Width of the edits and lists on the settings pages, in pixels.
constexpr int EditWidth = 160;
// Width of each page's Update button, in pixels.
constexpr int ButtonWidth = 90;

// The items of the RS-485 lists, from the values a gateway takes; they are not
// translated.
QStringList BaudRates() {
    // One item per entry of GatewayBaudRates, in table order, so an item's index in the list is
    // the index of its rate in that table.
    QStringList items;
    for (const std::uint32_t rate : GatewayBaudRates) {
        items << QString::number(rate);
    }
    return items;
}

QStringList Parities() {
    QStringList items;
    // The string_view's explicit size is passed, so the text need not end in a null character.
    for (const std::string_view text : GatewayParityTexts) {
        items << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    return items;
}

QStringList StopBits() {
    QStringList items;
    // The range is inclusive at both ends, so item 0 is GatewayMinStopBits; the stop bits list is
    // created with index 0 as its first selection for that reason.
    for (int bits = GatewayMinStopBits; bits <= GatewayMaxStopBits; ++bits) {
        items << QString::number(bits);
    }
    return items;
}

// The items the lists show before a device is selected.
constexpr int DesignedBaudRate = 6;
// Indexes into BaudRates() and Parities(), not values: 6 selects the seventh entry of
// GatewayBaudRates.
constexpr int DesignedParity = 1;

// One tab sheet whose rows are a caption on the left and its control on the right.
class TPageGrid {
public:
    // The grid is created on the page and so becomes its layout; column 2 takes all spare width,
    // which keeps columns 0 and 1 at their content width so controls sit right after the widest
    // caption.
    explicit TPageGrid(QWidget* page) : page_(page), grid_(new QGridLayout(page)) {
        grid_->setColumnStretch(2, 1);
        grid_->setHorizontalSpacing(12);
    }

    // Creates a named label on the page without placing it; Row, Note and the callers of After
    // decide where it goes.
    QLabel* Label(const char* name) { return Named(new QLabel(page_), name); }

    // A caption label and a control in the next row.
    template <typename Control>
    Control* Row(QLabel*& caption, const char* captionName, Control* control,
                 const char* controlName) {
        // The caption is written through the reference, so the form's caption member receives the
        // new label; row_ then advances so the next call starts a new row.
        caption = Label(captionName);
        Named(control, controlName);
        grid_->addWidget(caption, row_, 0);
        grid_->addWidget(control, row_, 1);
        ++row_;
        return control;
    }

    QLineEdit* Edit(QLabel*& caption, const char* captionName, const char* editName) {
        auto* edit = Row(caption, captionName, new QLineEdit(page_), editName);
        // A fixed width keeps every edit the same size whatever its caption's length.
        edit->setFixedWidth(EditWidth);
        return edit;
    }

    // A value label that the device fills; its text can be selected and copied.
    QLabel* Value(QLabel*& caption, const char* captionName, const char* valueName) {
        auto* value = Row(caption, captionName, new QLabel(page_), valueName);
        // Selectable by mouse only, so the value can be copied but not edited.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return value;
    }

    QCheckBox* Check(QLabel*& caption, const char* captionName, const char* checkName) {
        return Row(caption, captionName, new QCheckBox(page_), checkName);
    }

    // A check box alone in the control column.
    QCheckBox* Check(const char* checkName) {
        // No caption is made, so column 0 of this row stays empty and row_ still advances past it.
        auto* check = Named(new QCheckBox(page_), checkName);
        grid_->addWidget(check, row_++, 1);
        return check;
    }

    QComboBox* List(QLabel*& caption, const char* captionName, const char* listName,
                    const QStringList& items, int designed) {
        // Items are added before setCurrentIndex, since the designed index refers to them.
        auto* list = Row(caption, captionName, new QComboBox(page_), listName);
        list->addItems(items);
        list->setCurrentIndex(designed);
        list->setFixedWidth(EditWidth);
        return list;
    }

    // A widget over the caption and control columns.
    void Wide(QWidget* widget) { grid_->addWidget(widget, row_++, 0, 1, 3); }

    // The page's Update button, below its rows at the page's bottom left corner: the
    // same place on every tab, whatever the page's rows and captions.
    QPushButton* UpdateButton(const char* name) {
        // The stretch on row_ takes the page's spare height, pushing the button in row_ + 1 to the
        // bottom; row_ is not advanced, so nothing may be added after it. On the gateway network
        // page seven rows fill rows 0 to 6, row 7 stretches and the button lands in row 8.
        grid_->setRowStretch(row_, 1);
        auto* button = Named(new QPushButton(page_), name);
        button->setFixedWidth(ButtonWidth);
        // AlignLeft pins the fixed-width button to the left edge of column 0, which is as wide as
        // the widest caption.
        grid_->addWidget(button, row_ + 1, 0, Qt::AlignLeft);
        return button;
    }

    // A widget right of the last row's control.
    void After(QWidget* widget) { grid_->addWidget(widget, row_ - 1, 2); }

    // A label across the page's columns for text of several lines.
    QLabel* Note(const char* name) {
        // Word wrap lets long text break across lines within the page instead of widening the
        // grid, and the span over all three columns gives it the full width.
        QLabel* note = Label(name);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid_->addWidget(note, row_, 0, 1, 3);
        ++row_;
        return note;
    }

    // For pages without an Update button: the stretch below the last row keeps the rows packed at
    // the top.
    void End() { grid_->setRowStretch(row_, 1); }

private:
    QWidget* page_;
    QGridLayout* grid_;
    // The next free row; every row-adding call uses it and, except UpdateButton and End, advances
    // it.
    int row_ = 0;
};

} // namespace

// Two read-only pages whose value labels are filled from the device, each ending with a findings
// note under its values.
void TFormVIRoduviMain::CreateInfoPages() {
    TabSheetInfo = Named(new QWidget, "TabSheetInfo");
    TPageGrid info(TabSheetInfo);
    LabelVersion = info.Value(LabelVer, "LabelVer", "LabelVersion");
    LabelSerNum = info.Value(LabelSN, "LabelSN", "LabelSerNum");
    LabelProd = info.Value(LabelPD, "LabelPD", "LabelProd");
    LabelLoc = info.Value(LabelLC, "LabelLC", "LabelLoc");
    LabelCurIP = info.Value(LabelCIP, "LabelCIP", "LabelCurIP");
    LabelCurMask = info.Value(LabelCSM, "LabelCSM", "LabelCurMask");
    LabelGateway = info.Value(LabelCGW, "LabelCGW", "LabelGateway");
    LabelLocalInterface = info.Value(LabelLI, "LabelLI", "LabelLocalInterface");
    findings_ = info.Note("LabelFindings");
    info.End();

    TabSheetDrav2Info = Named(new QWidget, "TabSheetDrav2Info");
    TPageGrid drav(TabSheetDrav2Info);
    LabelVersion_Drav = drav.Value(LabelV_Drav, "LabelV_Drav", "LabelVersion_Drav");
    LabelSerNum_Drav = drav.Value(LabelSN_Drav, "LabelSN_Drav", "LabelSerNum_Drav");
    LabelLoc_Drav = drav.Value(LabelLC_Drav, "LabelLC_Drav", "LabelLoc_Drav");
    LabelCurIP_Drav = drav.Value(LabelCIP_Drav, "LabelCIP_Drav", "LabelCurIP_Drav");
    LabelLocalInterface_Drav = drav.Value(LabelLI_Drav, "LabelLI_Drav", "LabelLocalInterface_Drav");
    findingsDrav_ = drav.Note("LabelFindings_Drav");
    drav.End();
}

// Four gateway pages, each ending with its Update button at the bottom left.
void TFormVIRoduviMain::CreateGatewayPages() {
    TabSheetNetWork = Named(new QWidget, "TabSheetNetWork");
    TPageGrid network(TabSheetNetWork);
    EditName = network.Edit(LabelNM, "LabelNM", "EditName");
    EditIP = network.Edit(LabelIP, "LabelIP", "EditIP");
    EditMask = network.Edit(LabelSNM, "LabelSNM", "EditMask");
    EditGateway = network.Edit(LabelGW, "LabelGW", "EditGateway");
    EditAllowIP = network.Edit(LabelANIP, "LabelANIP", "EditAllowIP");
    EditAllowMask = network.Edit(LabelANM, "LabelANM", "EditAllowMask");
    CheckBoxDHCP = network.Check(LabelDHCP, "LabelDHCP", "CheckBoxDHCP");
    ButtonUpdateNetwork = network.UpdateButton("ButtonUpdateNetwork");

    TabSheetRS485 = Named(new QWidget, "TabSheetRS485");
    TPageGrid rs485(TabSheetRS485);
    // The stop bits list starts at index 0, the lowest stop bit count.
    ComboBoxBaudRate =
        rs485.List(LabelBR, "LabelBR", "ComboBoxBaudRate", BaudRates(), DesignedBaudRate);
    ComboBoxParity = rs485.List(LabelPT, "LabelPT", "ComboBoxParity", Parities(), DesignedParity);
    ComboBoxStopBits = rs485.List(LabelSB, "LabelSB", "ComboBoxStopBits", StopBits(), 0);
    EditTimeout = rs485.Edit(LabelTO, "LabelTO", "EditTimeout");
    // LabelMS is placed through After, which uses row_ - 1, so it must come straight after the
    // timeout edit and before the terminator row to land in column 2 beside that edit.
    LabelMS = rs485.Label("LabelMS");
    rs485.After(LabelMS);
    CheckBoxTerminator = rs485.Check(LabelTRM, "LabelTRM", "CheckBoxTerminator");
    ButtonUpdateRS485 = rs485.UpdateButton("ButtonUpdateRS485");

    TabSheetMode = Named(new QWidget, "TabSheetMode");
    TPageGrid mode(TabSheetMode);
    // The radio group gets an empty caption and two empty item texts; only the count of items is
    // fixed here. Wide spans it over all three columns.
    RadioGroupMode =
        Named(new TRadioGroup(QString(), {QString(), QString()}, TabSheetMode), "RadioGroupMode");
    mode.Wide(RadioGroupMode);
    ButtonUpdateMode = mode.UpdateButton("ButtonUpdateMode");

    TabSheetPassword = Named(new QWidget, "TabSheetPassword");
    TPageGrid password(TabSheetPassword);
    EditPassword = password.Edit(LabelNP, "LabelNP", "EditPassword");
    EditPassword1 = password.Edit(LabelRetype, "LabelRetype", "EditPassword1");
    // Both password edits hide what is typed.
    for (QLineEdit* edit : {EditPassword, EditPassword1}) {
        edit->setEchoMode(QLineEdit::Password);
        // Masks with "*", whatever the style would draw.
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    // The show-password check sits alone in the control column, under the two edits.
    CheckBoxShowPassword = password.Check("CheckBoxShowPassword");
    LabelJumper = password.Value(LabelPassJump, "LabelPassJump", "LabelJumper");
    ButtonUpdatePassword = password.UpdateButton("ButtonUpdatePassword");
}

// Dereferences EditName and EditName_Zor, so both gateway and router pages must already exist.
void TFormVIRoduviMain::LimitNameEdits() {
    // The device stores no more: longer names would reach it cut.
    for (QLineEdit* edit : {EditName, EditName_Zor}) {
        // QLineEdit counts characters, not bytes, in its maximum length.
        edit->setMaxLength(static_cast<int>(DeviceNameLength));
    }
}

// Six router pages; the network page has a DNS server edit that the gateway network page lacks.
void TFormVIRoduviMain::CreateRouterPages() {
    TabSheetZorNetwork = Named(new QWidget, "TabSheetZorNetwork");
    TPageGrid network(TabSheetZorNetwork);
    EditName_Zor = network.Edit(LabelNM_Zor, "LabelNM_Zor", "EditName_Zor");
    EditIP_Zor = network.Edit(LabelIP_Zor, "LabelIP_Zor", "EditIP_Zor");
    EditMask_Zor = network.Edit(LabelSNM_Zor, "LabelSNM_Zor", "EditMask_Zor");
    EditGateway_Zor = network.Edit(LabelGW_Zor, "LabelGW_Zor", "EditGateway_Zor");
    EditDnsServer = network.Edit(LabelDNS, "LabelDNS", "EditDnsServer");
    EditAllowIP_Zor = network.Edit(LabelANIP_Zor, "LabelANIP_Zor", "EditAllowIP_Zor");
    EditAllowMask_Zor = network.Edit(LabelANM_Zor, "LabelANM_Zor", "EditAllowMask_Zor");
    CheckBoxDHCP_Zor = network.Check(LabelDHCP_Zor, "LabelDHCP_Zor", "CheckBoxDHCP_Zor");
    ButtonUpdateNetwork_Zor = network.UpdateButton("ButtonUpdateNetwork_Zor");

    TabSheetMstp = Named(new QWidget, "TabSheetMstp");
    TPageGrid mstp(TabSheetMstp);
    EditMstpNet_ZOR = mstp.Edit(LabelMstpNet_ZOR, "LabelMstpNet_ZOR", "EditMstpNet_ZOR");
    EditMstpMac_ZOR = mstp.Edit(LabelMstpMac_ZOR, "LabelMstpMac_ZOR", "EditMstpMac_ZOR");
    EditMstpMaxMaster_ZOR =
        mstp.Edit(LabelMstpMaxMaster_ZOR, "LabelMstpMaxMaster_ZOR", "EditMstpMaxMaster_ZOR");
    EditMaxInfoFrames_ZOR =
        mstp.Edit(LabelMaxInfoFrames_ZOR, "LabelMaxInfoFrames_ZOR", "EditMaxInfoFrames_ZOR");
    ButtonUpdateMstp_Zor = mstp.UpdateButton("ButtonUpdateMstp_Zor");

    TabSheetBip = Named(new QWidget, "TabSheetBip");
    TPageGrid bip(TabSheetBip);
    // Each protocol page starts with its enable check alone, above its number edits.
    CheckBoxBipEnabled_ZOR = bip.Check("CheckBoxBipEnabled_ZOR");
    EditBipNet_ZOR = bip.Edit(LabelBipNet_ZOR, "LabelBipNet_ZOR", "EditBipNet_ZOR");
    EditBipPort_ZOR = bip.Edit(LabelBipPort_ZOR, "LabelBipPort_ZOR", "EditBipPort_ZOR");
    ButtonUpdateBip_Zor = bip.UpdateButton("ButtonUpdateBip_Zor");

    TabSheetBipv6 = Named(new QWidget, "TabSheetBipv6");
    TPageGrid bipv6(TabSheetBipv6);
    CheckBoxBipv6Enabled_ZOR = bipv6.Check("CheckBoxBipv6Enabled_ZOR");
    EditBipv6Net_ZOR = bipv6.Edit(LabelBipv6Net_ZOR, "LabelBipv6Net_ZOR", "EditBipv6Net_ZOR");
    EditBipv6Port_ZOR = bipv6.Edit(LabelBipv6Port_ZOR, "LabelBipv6Port_ZOR", "EditBipv6Port_ZOR");
    ButtonUpdateBipv6_Zor = bipv6.UpdateButton("ButtonUpdateBipv6_Zor");
    // The button is made and placed like on the other pages, then hidden, so the page shows its
    // values without an Update button.
    ButtonUpdateBipv6_Zor->setVisible(false);

    TabSheetBsc = Named(new QWidget, "TabSheetBsc");
    TPageGrid bsc(TabSheetBsc);
    CheckBoxBscEnabled_ZOR = bsc.Check("CheckBoxBscEnabled_ZOR");
    EditBscNet_ZOR = bsc.Edit(LabelBscNet_ZOR, "LabelBscNet_ZOR", "EditBscNet_ZOR");
    EditBscPort_ZOR = bsc.Edit(LabelBscPort_ZOR, "LabelBscPort_ZOR", "EditBscPort_ZOR");
    ButtonUpdateBsc_Zor = bsc.UpdateButton("ButtonUpdateBsc_Zor");
    // Hidden like the BACnet/IPv6 page's button.
    ButtonUpdateBsc_Zor->setVisible(false);

    TabSheetEth = Named(new QWidget, "TabSheetEth");
    TPageGrid eth(TabSheetEth);
    CheckBoxEthEnabled_ZOR = eth.Check("CheckBoxEthEnabled_ZOR");
    EditEthNet_ZOR = eth.Edit(LabelEthNet_ZOR, "LabelEthNet_ZOR", "EditEthNet_ZOR");
    // Unlike the two pages before it, this page's Update button stays visible.
    ButtonUpdateEth_Zor = eth.UpdateButton("ButtonUpdateEth_Zor");
}
