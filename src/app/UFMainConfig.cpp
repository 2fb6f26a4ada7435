/*
 * Turns clicks on the configuration pages into commands for the selected device. Each gateway
 * handler reads its page's edits into a page struct, builds a ConfigResult with the matching
 * UpdateGateway call and hands it to CarryOut. Each router handler does the same through
 * RouterClick, which first gets a password from RouterPassword and sends nothing if the prompt is
 * cancelled. CarryOut passes the result to CarryOutClick, reports it, sets up a follow-up search
 * and shows any message. ConnectConfigEvents must run once, because each Qt connect adds another
 * call per click.
 */
#include "app/RadioGroup.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "config/GatewayConfig.h"
#include "config/PageRules.h"
#include "config/RouterConfig.h"
#include "dialogs/TellUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace {

// Gives an edit's text as UTF-16, the form the page structs take.
std::u16string Text(const QLineEdit* edit) {
    return edit->text().toStdU16String();
}

} // namespace

void TFormVIRoduviMain::ConnectConfigEvents() {
    connect(ButtonUpdateNetwork, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateNetworkClick);
    connect(ButtonUpdateRS485, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateRS485Click);
    connect(ButtonUpdateMode, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateModeClick);
    connect(ButtonUpdatePassword, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdatePasswordClick);
    // Both password edits run the same check, so the update button follows whichever one is
    // edited.
    for (QLineEdit* edit : {EditPassword, EditPassword1}) {
        connect(edit, &QLineEdit::textChanged, this, &TFormVIRoduviMain::EditPasswordChange);
    }
    connect(CheckBoxShowPassword, &QCheckBox::toggled, this,
            &TFormVIRoduviMain::CheckBoxShowPasswordClick);
    connect(ButtonUpdateNetwork_Zor, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateNetwork_ZorClick);
    connect(ButtonUpdateMstp_Zor, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateMstp_ZorClick);
    connect(ButtonUpdateEth_Zor, &QPushButton::clicked, this,
            &TFormVIRoduviMain::ButtonUpdateEth_ZorClick);
    // These three buttons all run the same handler, which reads the BIP page's fields.
    for (QPushButton* button : {ButtonUpdateBip_Zor, ButtonUpdateBipv6_Zor, ButtonUpdateBsc_Zor}) {
        connect(button, &QPushButton::clicked, this, &TFormVIRoduviMain::ButtonUpdateBip_ZorClick);
    }
}

// Compares by pointer against the eleven address edits of both device families; any other watched
// object gives false.
bool TFormVIRoduviMain::IsIpEdit(const QObject* watched) const {
    const std::initializer_list<const QObject*> edits = {
        EditIP,       EditMask,        EditGateway,   EditAllowIP,     EditAllowMask,    EditIP_Zor,
        EditMask_Zor, EditGateway_Zor, EditDnsServer, EditAllowIP_Zor, EditAllowMask_Zor};
    return std::find(edits.begin(), edits.end(), watched) != edits.end();
}

// Returns true to let a key through unjudged. Only key text that is a single character reaches
// IpEditKeyPasses.
bool TFormVIRoduviMain::EditIP_ZorKeyPress(const QKeyEvent& key) const {
    // Shortcuts (copy, paste, select all) and keys that type no character (arrows,
    // Delete, Tab, Enter) are no input to judge.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return true;
    }
    const QString text = key.text();
    // Only one printable character or a backspace is judged. Empty text, such as from an arrow
    // key, or text of several characters passes at once.
    if (text.size() != 1 || (!text[0].isPrint() && text[0] != QChar(u'\b'))) {
        return true;
    }
    return IpEditKeyPasses(text[0].unicode());
}

// Runs on every keystroke in either edit. The show state is passed on because the retype edit is
// hidden while the password is shown.
void TFormVIRoduviMain::EditPasswordChange() {
    ButtonUpdatePassword->setEnabled(PasswordUpdateEnabled(
        CheckBoxShowPassword->isChecked(), Text(EditPassword), Text(EditPassword1)));
}

// The retype edit's echo mode is left as it is; only its visibility and its label follow the
// checkbox.
void TFormVIRoduviMain::CheckBoxShowPasswordClick() {
    const bool shown = CheckBoxShowPassword->isChecked();
    EditPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    EditPassword1->setVisible(!shown);
    LabelRetype->setVisible(!shown);
}

void TFormVIRoduviMain::ButtonUpdateNetworkClick() {
    // Aggregate initialisation: the fields must stay in GatewayNetworkPage's declaration order
    // (name, IP, mask, gateway, allowed IP, allowed mask, DHCP).
    const GatewayNetworkPage page{Text(EditName),           Text(EditIP),      Text(EditMask),
                                  Text(EditGateway),        Text(EditAllowIP), Text(EditAllowMask),
                                  CheckBoxDHCP->isChecked()};
    FOUND_DEVICE* device = SelectedDevice();
    CarryOut(UpdateGatewayNetwork(page, device), device);
}

void TFormVIRoduviMain::ButtonUpdateRS485Click() {
    // Parity goes in twice, as the list index and as the text shown for it.
    const GatewayRs485Page page{ComboBoxBaudRate->currentIndex(),
                                ComboBoxParity->currentIndex(),
                                ComboBoxParity->currentText().toStdU16String(),
                                ComboBoxStopBits->currentIndex(),
                                Text(EditTimeout),
                                CheckBoxTerminator->isChecked()};
    FOUND_DEVICE* device = SelectedDevice();
    CarryOut(UpdateGatewayRs485(page, device), device);
}

void TFormVIRoduviMain::ButtonUpdateModeClick() {
    FOUND_DEVICE* device = SelectedDevice();
    CarryOut(UpdateGatewayMode({RadioGroupMode->ItemIndex()}, device), device);
}

void TFormVIRoduviMain::ButtonUpdatePasswordClick() {
    FOUND_DEVICE* device = SelectedDevice();
    // Only the first edit's text is sent. The retype edit only gates the button through
    // EditPasswordChange.
    CarryOut(UpdateGatewayPassword({Text(EditPassword)}, device), device);
}

void TFormVIRoduviMain::ButtonUpdateNetwork_ZorClick() {
    FOUND_DEVICE* device = SelectedDevice();
    const RouterNetworkPage page{Text(EditName_Zor),      Text(EditIP_Zor),
                                 Text(EditMask_Zor),      Text(EditGateway_Zor),
                                 Text(EditDnsServer),     Text(EditAllowIP_Zor),
                                 Text(EditAllowMask_Zor), CheckBoxDHCP_Zor->isChecked()};
    // The lambda holds page by reference. That works because RouterClick calls it before this
    // handler returns.
    RouterClick(device, [&page, device](const std::string& password) {
        return UpdateRouterNetwork(page, device, password);
    });
}

void TFormVIRoduviMain::ButtonUpdateMstp_ZorClick() {
    FOUND_DEVICE* device = SelectedDevice();
    const RouterMstpPage page{Text(EditMstpNet_ZOR), Text(EditMstpMac_ZOR),
                              Text(EditMstpMaxMaster_ZOR), Text(EditMaxInfoFrames_ZOR)};
    RouterClick(device, [&page, device](const std::string& password) {
        return UpdateRouterMstp(page, device, password);
    });
}

void TFormVIRoduviMain::ButtonUpdateBip_ZorClick() {
    FOUND_DEVICE* device = SelectedDevice();
    const RouterBipPage page{CheckBoxBipEnabled_ZOR->isChecked(), Text(EditBipNet_ZOR),
                             Text(EditBipPort_ZOR)};
    RouterClick(device, [&page, device](const std::string& password) {
        return UpdateRouterBip(page, device, password);
    });
}

void TFormVIRoduviMain::ButtonUpdateEth_ZorClick() {
    FOUND_DEVICE* device = SelectedDevice();
    const RouterEthPage page{CheckBoxEthEnabled_ZOR->isChecked(), Text(EditEthNet_ZOR)};
    RouterClick(device, [&page, device](const std::string& password) {
        return UpdateRouterEth(page, device, password);
    });
}

// The callback records a cancel separately, because RouterCommandPassword only receives a string:
// a cancel would otherwise look like an empty password.
std::optional<std::string> TFormVIRoduviMain::RouterPassword(const FOUND_DEVICE* device) {
    // A cancelled prompt sends nothing, not even a command sealed with no password.
    bool cancelled = false;
    std::optional<std::string> password = RouterCommandPassword(device, [&] {
        std::optional<std::string> typed = AskRouterPassword(this, *device);
        cancelled = !typed;
        return typed.value_or(std::string());
    });
    if (cancelled) {
        return std::nullopt;
    }
    // Otherwise returns whatever RouterCommandPassword returned, which may itself be no value.
    return password;
}

void TFormVIRoduviMain::RouterClick(FOUND_DEVICE* device,
                                    const std::function<ConfigResult(const std::string&)>& build) {
    // A protected router is asked for its password at every click, before anything is
    // compared; a click that changes nothing then says so in the status bar.
    const std::optional<std::string> password = RouterPassword(device);
    if (!password) {
        return;
    }
    CarryOut(build(*password), device);
}

void TFormVIRoduviMain::CarryOut(const ConfigResult& result, FOUND_DEVICE* device) {
    // CarryOutClick also gets the form's RestartCountdown.
    const std::optional<ConfigMessage> message = CarryOutClick(result, device, RestartCountdown);
    // A NotSealedKey message skips the success report and the follow-up search; no message, or any
    // other message, still reports the result.
    if (!message || message->Key != NotSealedKey) {
        SayCarriedOut(result, device);
        // A restart has its own countdown; any other command that went out is
        // followed by a search so that the pages show what the device now reports.
        if (!result.Queue.empty() && !result.RestartCountdown) {
            // Sets the search-again counter to SearchAgainTicks only when the result queued at
            // least one command.
            searchAgain_ = SearchAgainTicks;
        }
    }
    if (message) {
        // The message is shown after the report, translated by its key with its Text as the
        // fallback.
        TellUser(this, TranslateQ(message->Key, message->Text.c_str()));
    }
}
