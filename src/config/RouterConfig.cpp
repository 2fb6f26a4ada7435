/*
 * Turns a router configuration page into one router command that is sealed later with a password.
 * RouterCommandPassword supplies the PasswordText. Each Update function then refuses bad input,
 * builds a RouterCommand from the router's RouterInfo, and compares each page value with the
 * stored one, appending an item and a log line for every difference. Finish hands back the
 * unsealed command, the PasswordText to seal it with and the log lines. It queues the command and
 * marks it pending only when the device has a search thread, and announces a restart only for a
 * queued network change.
 */
#include "config/RouterConfig.h"

#include "config/CompareAddress.h"
#include "config/PageRules.h"
#include "protocols/Auth.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "search/FoundDeviceList.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The router record of the selected device, or null when none is selected or it
// is no plain router.
const RouterInfo* SelectedRouter(const FOUND_DEVICE* device) {
    // Only dtRouter passes; any other device type gives null, and the page returns a default
    // result.
    if (device == nullptr || device->DeviceType != dtRouter) {
        return nullptr;
    }
    return &device->RouterInfo;
}

// A value of the router's Flags byte as 0 or 1.
std::uint8_t FlagBit(const RouterInfo& info, std::uint8_t bit) {
    // Example: Flags 0x06 with bit 0x04 gives 1, and with bit 0x01 gives 0.
    return (info.Flags() & bit) != 0 ? 1 : 0;
}

// One command to a router, filled item by item while its page is compared with
// the router's last answer.
class RouterCommand {
public:
    // frame_ and items_ are built from their declarations before this body runs; MakeRouterCommand
    // then fills frame_ with the write command, the MAC and the router's DeviceToken.
    explicit RouterCommand(const RouterInfo& info) : macText_(MacToText(info.Mac())) {
        MakeRouterCommand(frame_, cmdWrite, info.Mac(), info.DeviceToken());
    }
    RouterCommand(const RouterCommand&) = delete;
    RouterCommand& operator=(const RouterCommand&) = delete;

    ItemAppender& Items() { return items_; }
    void Log(std::string line) { lines_.push_back(std::move(line)); }
    // The last "%s" of every log line.
    const char* MacText() const { return macText_.c_str(); }

    // Common end of every page: nothing changed stops; otherwise the command is
    // left open for sealing with passwordText when it is carried out, queued
    // when the device has a thread, and a queued network change restarts the
    // router and the search.
    ConfigResult Finish(const FOUND_DEVICE& device, std::string_view passwordText, bool restart) {
        ConfigResult result;
        if (items_.Length() == 0) {
            result.Stop = ConfigStop::NothingChanged;
            return result;
        }
        result.Stop = ConfigStop::None;
        // The bytes are copied out of the frame unsealed; they are sealed with SealWith only when
        // the command is carried out.
        result.Command.assign(frame_.Bytes.begin(), frame_.Bytes.end());
        // Copied into a string because passwordText is a view that need not outlive this call.
        result.SealWith = std::string(passwordText);
        result.LogLines = std::move(lines_);
        if (device.Thread == nullptr) {
            return result;
        }
        result.Queue.push_back({tkRouterCommand, result.Command});
        // Only a queued command marks the router's command pending.
        result.SetCommandPending = true;
        if (restart) {
            // The restart line goes to ClosingLines, which are logged after the sealing rather
            // than with the update lines.
            result.ClosingLines.push_back(FormatText(" ZOR_RTR (%s) will restart", MacText()));
            result.RestartCountdown = RestartTicks;
        }
        return result;
    }

private:
    std::string macText_;
    RouterCommandFrame frame_;
    // Declared after frame_, so frame_ already exists when items_ is made from it.
    ItemAppender items_{frame_.Items()};
    std::vector<std::string> lines_;
};

// Logs " Update <name>: <value> (<MAC>)".
void LogValue(RouterCommand& command, const char* name, unsigned value) {
    command.Log(FormatText(" Update %s: %u (%s)", name, value, command.MacText()));
}

// Compares one number edit of a page with the router's value in the field's
// width (the edit's low bits) and appends its item and log line when they differ.
template <typename Field>
void CompareNumber(RouterCommand& command, std::uint8_t code, const std::u16string& edit,
                   Field stored, const char* name) {
    // The edit's number is cut to the field's width before comparing, so a too-large value
    // compares and sends its low bits. For example, 300 in a one-byte field becomes 44.
    const auto value = static_cast<Field>(TextToInt(edit));
    if (value == stored) {
        return;
    }
    // The width of Field selects a one- or two-byte item at compile time.
    if constexpr (sizeof(Field) == 1) {
        command.Items().AppendU8(code, value);
    } else {
        command.Items().AppendU16(code, value);
    }
    LogValue(command, name, value);
}

// The same for an "Enabled" box against an out-of-service bit of Flags.
void CompareInService(RouterCommand& command, std::uint8_t code, bool enabled,
                      std::uint8_t outOfService, const char* name) {
    // A checked box means in service (out-of-service 0); an unchecked one sends 1.
    const std::uint8_t value = enabled ? 0 : 1;
    if (value == outOfService) {
        return;
    }
    command.Items().AppendU8(code, value);
    LogValue(command, name, value);
}

} // namespace

std::optional<std::string>
RouterCommandPassword(const FOUND_DEVICE* device,
                      const std::function<std::string()>& askRouterPassword) {
    const RouterInfo* info = SelectedRouter(device);
    if (info == nullptr) {
        return std::nullopt;
    }
    // The password is asked for again at every click that needs it; nothing here keeps the answer.
    if (RouterNeedsPassword(info->Flags())) {
        return askRouterPassword();
    }
    // A router that needs no password still gets a seal, made from the empty password's
    // PasswordText.
    return EncodePassword(u"");
}

ConfigResult UpdateRouterNetwork(const RouterNetworkPage& page, const FOUND_DEVICE* device,
                                 std::string_view passwordText) {
    const RouterInfo* info = SelectedRouter(device);
    if (info == nullptr) {
        return {};
    }
    if (!DeviceNameFits(page.EditName_Zor)) {
        return RefusedResult(DeviceNameRefusedKey, DeviceNameRefusedText);
    }
    if (!AllDottedQuads({&page.EditIP_Zor, &page.EditMask_Zor, &page.EditGateway_Zor,
                         &page.EditDnsServer, &page.EditAllowIP_Zor, &page.EditAllowMask_Zor}) ||
        !MaskMayBeSent(TextToAddress(page.EditMask_Zor), info->SubnetMask()) ||
        !MaskMayBeSent(TextToAddress(page.EditAllowMask_Zor), info->AllowedMask())) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    RouterCommand command(*info);
    bool restart = false;

    const std::string name = DeviceNameFromEdit(page.EditName_Zor);
    if (name != info->Name()) {
        command.Items().AppendText(rpName, name);
        restart = true;
        command.Log(FormatText(" Update hostname: %s (%s)", name.c_str(), command.MacText()));
    }

    const std::uint32_t ip = TextToAddress(page.EditIP_Zor);
    if (ip == 0 && !SameAddress(ip, info->IpAddress())) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    restart |= CompareAddress(command, rpIpAddress, ip, info->IpAddress(), "IP");
    restart |= CompareAddress(command, rpSubnetMask, TextToAddress(page.EditMask_Zor),
                              info->SubnetMask(), "mask");

    const std::uint32_t gateway = TextToAddress(page.EditGateway_Zor);
    if (gateway == 0) {
        return RefusedResult(WrongIpAddressKey, WrongIpAddressText);
    }
    restart |= CompareAddress(command, rpGateway, gateway, info->Gateway(), "gateway");
    // The DNS server counts as a restart change, like the router's own addresses.
    restart |= CompareAddress(command, rpDnsServer, TextToAddress(page.EditDnsServer),
                              info->DnsServer(), "dns server");

    // The allowed subnet changes no address of the router itself.
    CompareAddress(command, rpAllowedIp, TextToAddress(page.EditAllowIP_Zor), info->AllowedIp(),
                   "AllowIP");
    // The results of both allowed-subnet comparisons are ignored, so the allowed subnet alone
    // never restarts the router.
    CompareAddress(command, rpAllowedMask, TextToAddress(page.EditAllowMask_Zor),
                   info->AllowedMask(), "AllowMask");

    const std::uint8_t dhcp = page.CheckBoxDHCP_Zor ? 1 : 0;
    if (dhcp != info->Dhcp()) {
        command.Items().AppendU8(rpDhcp, dhcp);
        restart = true;
        command.Log(FormatText(" Update DHCP: %d (%s)", dhcp, command.MacText()));
    }

    return command.Finish(*device, passwordText, restart);
}

ConfigResult UpdateRouterMstp(const RouterMstpPage& page, const FOUND_DEVICE* device,
                              std::string_view passwordText) {
    const RouterInfo* info = SelectedRouter(device);
    if (info == nullptr) {
        return {};
    }
    RouterCommand command(*info);
    // Each number is compared and sent in its stored field's width. None of the MS/TP values
    // restarts the router.
    CompareNumber(command, rpMstpNet, page.EditMstpNet_ZOR, info->MstpNet(), "MstpNet");
    CompareNumber(command, rpMstpMac, page.EditMstpMac_ZOR, info->MstpMac(), "MstpMac");
    CompareNumber(command, rpMstpMaxMaster, page.EditMstpMaxMaster_ZOR, info->MstpMaxMaster(),
                  "MstpMaxMaster");
    CompareNumber(command, rpMstpMaxInfoFrames, page.EditMaxInfoFrames_ZOR,
                  info->MstpMaxInfoFrames(), "MaxInfoFrames");
    return command.Finish(*device, passwordText, false);
}

ConfigResult UpdateRouterBip(const RouterBipPage& page, const FOUND_DEVICE* device,
                             std::string_view passwordText) {
    const RouterInfo* info = SelectedRouter(device);
    if (info == nullptr) {
        return {};
    }
    RouterCommand command(*info);
    // The Enabled box is compared against the out-of-service bit through CompareInService, which
    // inverts the box, not the bit.
    CompareInService(command, rpBipOutOfService, page.CheckBoxBipEnabled_ZOR,
                     FlagBit(*info, RouterFlagBipOutOfService), "BipOos");
    CompareNumber(command, rpBipNet, page.EditBipNet_ZOR, info->BipNet(), "BipNet");
    CompareNumber(command, rpBipPort, page.EditBipPort_ZOR, info->BipPort(), "BipPort");
    return command.Finish(*device, passwordText, false);
}

ConfigResult UpdateRouterEth(const RouterEthPage& page, const FOUND_DEVICE* device,
                             std::string_view passwordText) {
    const RouterInfo* info = SelectedRouter(device);
    if (info == nullptr) {
        return {};
    }
    RouterCommand command(*info);
    // The same pairing as the B/IP page: the Enabled box against the Ethernet out-of-service bit
    // of Flags.
    CompareInService(command, rpEthOutOfService, page.CheckBoxEthEnabled_ZOR,
                     FlagBit(*info, RouterFlagEthOutOfService), "EthOos");
    CompareNumber(command, rpEthNet, page.EditEthNet_ZOR, info->EthNet(), "EthNet");
    // Ethernet changes never restart the router.
    return command.Finish(*device, passwordText, false);
}
