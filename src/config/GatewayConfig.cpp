/*
 * Turns a gateway configuration page into one 'W' command. Each Update function first refuses bad
 * input. It then builds a GatewayCommand from the selected device's GatewayInfo and compares each
 * page value with the stored one, appending an item and a log line for every difference, and ends
 * in Finish. Finish packs the frame into the ConfigResult and queues it only when the device has a
 * search thread, adding the 'N' frame and the restart countdown after a network change. Every
 * refusal returns before Finish, so no partly built command leaves a function.
 */
#include "config/GatewayConfig.h"

#include "config/CompareAddress.h"
#include "config/PageRules.h"
#include "protocols/Auth.h"
#include "protocols/GatewayValues.h"
#include "protocols/Kxgateway.h"
#include "search/FoundDeviceList.h"
#include "search/Ipadr.h"
#include "support/Ansi.h"
#include "support/Func.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Item counts of the page's combos and radio group; an index outside them is no
// selection.
constexpr int kParityItems = static_cast<int>(GatewayParityTexts.size());
// Stop-bit combo index 0 stands for GatewayMinStopBits, so the combo holds one item per value from
// the minimum to the maximum.
constexpr int kStopBitsItems = GatewayMaxStopBits - GatewayMinStopBits + 1;
constexpr int kModeItems = GatewayModeCount;

// The refusal text names the timeout bounds in words of every language.
static_assert(GatewayMinTimeout == 1 && GatewayMaxTimeout == 5000,
              "ModbusTimeoutRefusedText and its translations name the bounds");

// Stands in the log for a password and for its PasswordText.
constexpr const char* kHidden = "********";

// The gateway record of the selected device, or null when none is selected or
// it is no gateway.
const GatewayInfo* SelectedGateway(const FOUND_DEVICE* device) {
    // The pointer returned below points into the device record, so it is valid only as long as
    // that record is.
    if (device == nullptr || device->DeviceType != dtGateway) {
        return nullptr;
    }
    return &device->GatewayInfo;
}

// The buffer is sized to the frame's wire size before Encode writes into it, so Encode gets
// exactly the room the frame reports.
std::vector<std::uint8_t> WireBytes(GatewayCommandFrame& frame) {
    std::vector<std::uint8_t> bytes(frame.WireSize());
    frame.Encode(bytes);
    return bytes;
}

// One 'W' command to a gateway, filled item by item while its page is compared
// with the gateway's last answer.
class GatewayCommand {
public:
    // Members are built in declaration order, and this list relies on it: macText_ and frame_ read
    // mac_, and items_ is made from frame_.
    explicit GatewayCommand(const GatewayInfo& info)
        : mac_(info.Mac()), macText_(MacToText(mac_)), frame_(cmdWrite, mac_),
          items_(frame_.Items()) {}
    // Not copyable, so a command's appender stays paired with the frame it was made from.
    GatewayCommand(const GatewayCommand&) = delete;
    GatewayCommand& operator=(const GatewayCommand&) = delete;

    ItemAppender& Items() { return items_; }
    void Log(std::string line) { lines_.push_back(std::move(line)); }
    // The last "%s" of every log line.
    const char* MacText() const { return macText_.c_str(); }

    // Common end of every page: nothing changed stops; otherwise the frame is
    // closed and queued when the device has a thread, followed on a network
    // change by the 'N' frame and the restart.
    ConfigResult Finish(const FOUND_DEVICE& device, bool networkChanged) {
        ConfigResult result;
        // No items means every page value matched the last answer, so no frame is encoded and
        // nothing is logged.
        if (items_.Length() == 0) {
            result.Stop = ConfigStop::NothingChanged;
            return result;
        }
        result.Stop = ConfigStop::None;
        result.Command = WireBytes(frame_);
        result.LogLines = std::move(lines_);
        // Without a search thread the result still carries the encoded command and its log lines,
        // but nothing is queued and no restart countdown starts.
        if (device.Thread == nullptr) {
            return result;
        }
        result.Queue.push_back({tkGatewayCommand, result.Command});
        // The 'N' frame is pushed after the 'W' frame, so it goes out after the write it
        // announces.
        if (networkChanged) {
            GatewayCommandFrame changed(cmdNetworkChanged, mac_);
            result.Queue.push_back({tkGatewayCommand, WireBytes(changed)});
            result.RestartCountdown = RestartTicks;
        }
        return result;
    }

private:
    MacAddress mac_;
    std::string macText_;
    GatewayCommandFrame frame_;
    ItemAppender items_;
    std::vector<std::string> lines_;
};

} // namespace

ConfigResult UpdateGatewayNetwork(const GatewayNetworkPage& page, const FOUND_DEVICE* device) {
    const GatewayInfo* info = SelectedGateway(device);
    if (info == nullptr) {
        return {};
    }
    if (!DeviceNameFits(page.EditName)) {
        return RefusedResult(DeviceNameRefusedKey, DeviceNameRefusedText);
    }
    // Every address edit must be a strict dotted quad before TextToAddress reads any of them
    // below.
    if (!AllDottedQuads({&page.EditIP, &page.EditMask, &page.EditGateway, &page.EditAllowIP,
                         &page.EditAllowMask}) ||
        !MaskMayBeSent(TextToAddress(page.EditMask), info->SubnetMask()) ||
        !MaskMayBeSent(TextToAddress(page.EditAllowMask), info->AllowedMask())) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    GatewayCommand command(*info);
    bool networkChanged = false;

    const std::string name = DeviceNameFromEdit(page.EditName);
    // A name change counts as a network change, so it alone is enough to queue the 'N' frame and
    // the restart.
    if (name != info->Name()) {
        command.Items().AppendText(gpName, name);
        networkChanged = true;
        command.Log(FormatText(" Update hostname: %s (%s)", name.c_str(), command.MacText()));
    }

    const std::uint32_t ip = TextToAddress(page.EditIP);
    // This check runs after the name item was appended. Returning here drops that command, so the
    // name is neither sent nor logged.
    if (ip == 0) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    // Each CompareAddress result is or-ed in, so once one address counts as changed,
    // networkChanged stays set.
    networkChanged |= CompareAddress(command, gpIpAddress, ip, info->IpAddress(), "IP");
    networkChanged |= CompareAddress(command, gpSubnetMask, TextToAddress(page.EditMask),
                                     info->SubnetMask(), "mask");

    const std::uint32_t gateway = TextToAddress(page.EditGateway);
    if (gateway == 0) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    networkChanged |= CompareAddress(command, gpGateway, gateway, info->Gateway(), "gateway");

    // The allowed subnet changes no address of the gateway itself.
    CompareAddress(command, gpAllowedIp, TextToAddress(page.EditAllowIP), info->AllowedIp(),
                   "AllowIP");
    // The results of both allowed-subnet comparisons are ignored, so a change to them alone leaves
    // networkChanged false and sends only the 'W' frame.
    CompareAddress(command, gpAllowedMask, TextToAddress(page.EditAllowMask), info->AllowedMask(),
                   "AllowMask");

    // The check box is mapped to 1 or 0 so it compares with the stored byte.
    const std::uint8_t dhcp = page.CheckBoxDHCP ? 1 : 0;
    if (dhcp != info->Dhcp()) {
        command.Items().AppendU8(gpDhcp, dhcp);
        networkChanged = true;
        command.Log(FormatText(" Update DHCP: %d (%s)", dhcp, command.MacText()));
    }

    return command.Finish(*device, networkChanged);
}

ConfigResult UpdateGatewayRs485(const GatewayRs485Page& page, const FOUND_DEVICE* device) {
    const GatewayInfo* info = SelectedGateway(device);
    if (info == nullptr) {
        return {};
    }
    // The timeout is read and refused before the command exists, so a bad timeout stops the whole
    // page even when other values changed.
    const std::int32_t timeout = ModbusTimeoutFromEdit(page.EditTimeout);
    if (timeout < 0) {
        return RefusedResult(ModbusTimeoutRefusedKey, ModbusTimeoutRefusedText);
    }
    GatewayCommand command(*info);

    const int baud = page.ComboBoxBaudRate;
    // Index -1 (no selection) or an index past GatewayBaudRates gives no item. The item carries
    // the rate from the table, not the combo index.
    if (baud >= 0 && baud < static_cast<int>(GatewayBaudRates.size()) &&
        GatewayBaudRates[static_cast<std::size_t>(baud)] != info->BaudRate()) {
        const std::uint32_t rate = GatewayBaudRates[static_cast<std::size_t>(baud)];
        command.Items().AppendU32(gpBaudRate, rate);
        command.Log(FormatText(" Update baudrate: %d (%s)", static_cast<std::int32_t>(rate),
                               command.MacText()));
    }

    const int parity = page.ComboBoxParity;
    // The parity combo index is sent as the parity value itself. The combo's text is used only for
    // the log line, converted by WideToAnsi.
    if (parity >= 0 && parity < kParityItems && parity != info->Parity()) {
        command.Items().AppendU8(gpParity, static_cast<std::uint8_t>(parity));
        command.Log(FormatText(" Update parity: %s (%s)",
                               WideToAnsi(page.ComboBoxParityText).c_str(), command.MacText()));
    }

    // stopBits is computed for any index but used only when the index is in range. Index 0 sends
    // GatewayMinStopBits.
    const int stopBits = page.ComboBoxStopBits + GatewayMinStopBits;
    if (page.ComboBoxStopBits >= 0 && page.ComboBoxStopBits < kStopBitsItems &&
        stopBits != info->StopBits()) {
        command.Items().AppendU8(gpStopBits, static_cast<std::uint8_t>(stopBits));
        command.Log(FormatText(" Update stopbits: %d (%s)", stopBits, command.MacText()));
    }

    if (timeout != info->ModbusTimeout()) {
        // The cast cannot lose bits, because ModbusTimeoutFromEdit only returns 1 to 5000 here.
        command.Items().AppendU16(gpModbusTimeout, static_cast<std::uint16_t>(timeout));
        command.Log(FormatText(" Update timeout: %d (%s)", timeout, command.MacText()));
    }

    const std::uint8_t terminator = page.CheckBoxTerminator ? 1 : 0;
    if (terminator != info->Terminator()) {
        command.Items().AppendU8(gpTerminator, terminator);
        command.Log(FormatText(" Update Terminator: %d (%s)", terminator, command.MacText()));
    }

    // RS-485 changes never count as network changes, so no 'N' frame or restart follows.
    return command.Finish(*device, false);
}

ConfigResult UpdateGatewayMode(const GatewayModePage& page, const FOUND_DEVICE* device) {
    const GatewayInfo* info = SelectedGateway(device);
    if (info == nullptr) {
        return {};
    }
    GatewayCommand command(*info);

    const int mode = page.RadioGroupMode;
    // The radio index is sent as the mode value. -1, or an index at or past GatewayModeCount,
    // gives no item, and the click ends as NothingChanged.
    if (mode >= 0 && mode < kModeItems && mode != info->Mode()) {
        command.Items().AppendU8(gpMode, static_cast<std::uint8_t>(mode));
        command.Log(FormatText(" Update mode: %d (%s)", mode, command.MacText()));
    }

    return command.Finish(*device, false);
}

ConfigResult UpdateGatewayPassword(const GatewayPasswordPage& page, const FOUND_DEVICE* device) {
    // An empty PasswordText means the password could not be encoded at all
    // (too long for the encoder); sending it would clear the gateway's password.
    const std::string passwordText = EncodePassword(page.EditPassword);
    // This check runs before the device lookup, so an overlong password is refused even when no
    // gateway is selected.
    if (passwordText.empty() || passwordText.size() > GatewayMaxPasswordText) {
        return RefusedResult(PasswordTooLongKey, PasswordTooLongText);
    }
    const GatewayInfo* info = SelectedGateway(device);
    if (info == nullptr) {
        return {};
    }
    const std::string stored = info->Password();
    // passwordText is never empty at this point, so an empty typed password could never equal an
    // empty stored string. The second test treats that pair as unchanged as well.
    if (passwordText == stored || (page.EditPassword.empty() && stored.empty())) {
        ConfigResult unchanged;
        unchanged.Stop = ConfigStop::NothingChanged;
        return unchanged;
    }
    GatewayCommand command(*info);
    command.Items().AppendPrefixed(gpPassword, passwordText);
    // kHidden fills both the password and the PasswordText slots, so neither reaches the log.
    command.Log(FormatText(" Update Password: %s (%s) (%s)", kHidden, kHidden, command.MacText()));
    return command.Finish(*device, false);
}
