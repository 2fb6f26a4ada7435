#pragma once

#include "TestFolder.h"
#include "app/UFMain.h"
#include "protocols/Auth.h"
#include "search/VIRoduviThread.h"

#include <QTreeWidget>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// An IPv4 address as the program keeps it (first octet in the lowest byte).
inline std::uint32_t Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return a | (b << 8) | (c << 16) | (static_cast<std::uint32_t>(d) << 24);
}

inline MacAddress Mac(std::uint8_t last) {
    return {0x02, 0x5A, 0x01, 0x00, 0x00, last};
}

// A main window on a private data folder and program folder, built without any
// interface (so no search thread runs) and with the browser replaced by a list of the
// pages it was asked to open. Answers are handed to its result handler through search
// threads that are never started.
class TWindowFixture {
public:
    TWindowFixture() {
        qputenv("XDG_DATA_HOME", data_.Path().toLocal8Bit());
        QDir(program_.Path()).mkpath(QStringLiteral("Lng"));
    }

    // A new window; the previous one is destroyed first, as at a restart.
    TFormVIRoduviMain& Open() {
        window_.reset();
        TMainWindowServices services;
        InterfaceLookups = 0;
        services.EnumerateInterfaces = [this] {
            ++InterfaceLookups;
            return std::vector<std::string>();
        };
        services.OpenUrl = [this](const QUrl& url) {
            OpenedUrls.push_back(url.toString());
            return BrowserAvailable;
        };
        services.ProgramFolder = program_.Path();
        window_ = std::make_unique<TFormVIRoduviMain>(std::move(services));
        return *window_;
    }

    // Closes the window the way the user does (settings are written), then destroys it.
    void CloseAndDestroy() {
        window_->close();
        window_.reset();
    }

    TFormVIRoduviMain& Window() { return *window_; }

    // A search thread of the window's queue on a local address, never started.
    TVIRoduviThread& Thread(const std::string& address = "10.77.1.1") {
        threads_.push_back(
            std::make_unique<TVIRoduviThread>(window_->MainThread, address, TResultHandler()));
        return *threads_.back();
    }

    void Deliver(TVIRoduviThread& thread, const GatewayInfo& record) {
        thread.DeviceType = dtGateway;
        thread.GatewayInfo = record;
        window_->ResultHandler(thread);
    }
    void Deliver(TVIRoduviThread& thread, const RouterInfo& record) {
        thread.DeviceType = dtRouter;
        thread.RouterInfo = record;
        window_->ResultHandler(thread);
    }
    void Deliver(TVIRoduviThread& thread, const RouterScInfo& record) {
        thread.DeviceType = dtRouterSC;
        thread.RouterScInfo = record;
        window_->ResultHandler(thread);
    }
    void Deliver(TVIRoduviThread& thread, const DRAV2_INFO& record) {
        thread.DeviceType = dtIoModule;
        thread.IoModuleInfo = record;
        window_->ResultHandler(thread);
    }

    // Selects row index of the device list as a click would.
    void Select(int row) {
        window_->ListView1->setCurrentItem(window_->ListView1->topLevelItem(row));
    }

    QString ProgramFolder() const { return program_.Path(); }
    QString LanguageFilePath(const QString& name) const {
        return program_.File(QStringLiteral("Lng/") + name);
    }
    QString DataFolderPath() const { return data_.Path(); }

    std::vector<QString> OpenedUrls;
    // Whether the fake browser takes the pages it is asked to open.
    bool BrowserAvailable = true;
    // How often the window has looked for the machine's interfaces.
    int InterfaceLookups = 0;

private:
    TTestFolder data_;
    TTestFolder program_;
    // Threads outlive the window, whose devices point at them.
    std::deque<std::unique_ptr<TVIRoduviThread>> threads_;
    std::unique_ptr<TFormVIRoduviMain> window_;
};

// Device records with distinct, plausible contents.
inline GatewayInfo GatewayRecord(std::uint8_t macLast, const std::string& name,
                                 std::uint32_t currentIp) {
    GatewayInfo record;
    record.SetName(name);
    record.SetMac(Mac(macLast));
    record.SetIpAddress(currentIp);
    record.SetSubnetMask(Ip(255, 255, 255, 0));
    record.SetGateway(Ip(10, 77, 1, 254));
    record.SetAllowedIp(Ip(10, 77, 0, 0));
    record.SetAllowedMask(Ip(255, 255, 0, 0));
    record.SetSerialNumber(1234);
    record.SetProductionDate("2024-03-01");
    record.SetMode(1);
    record.SetBaudRate(19200);
    record.SetParity(2);
    record.SetStopBits(2);
    record.SetModbusTimeout(750);
    record.SetTerminator(1);
    record.SetCurrentIp(currentIp);
    record.SetCurrentMask(Ip(255, 255, 255, 0));
    record.SetCurrentGateway(Ip(10, 77, 1, 254));
    record.SetVersionMajor(2);
    record.SetVersionMinor(5);
    return record;
}

template <typename Record>
Record RouterAnswerOf(std::uint8_t macLast, const std::string& name, std::uint32_t currentIp) {
    Record record;
    record.SetMac(Mac(macLast));
    record.SetName(name);
    record.SetIpAddress(currentIp);
    record.SetSubnetMask(Ip(255, 255, 255, 0));
    record.SetGateway(Ip(10, 77, 1, 254));
    record.SetDnsServer(Ip(10, 77, 1, 53));
    record.SetAllowedIp(Ip(10, 77, 0, 0));
    record.SetAllowedMask(Ip(255, 255, 0, 0));
    record.SetSerialNumber(77);
    record.SetProductionDate("2023-11-30");
    record.SetCurrentIp(currentIp);
    record.SetCurrentMask(Ip(255, 255, 255, 0));
    record.SetCurrentGateway(Ip(10, 77, 1, 254));
    record.SetVersionMajor(1);
    record.SetVersionMinor(12);
    record.SetFlags(RouterFlagEthOutOfService);
    record.SetBipNet(1001);
    record.SetBipPort(47808);
    record.SetEthNet(1003);
    record.SetMstpNet(1002);
    record.SetMstpMac(5);
    record.SetMstpMaxMaster(127);
    record.SetMstpMaxInfoFrames(3);
    record.SetLocation("Boiler room");
    return record;
}

inline RouterInfo RouterAnswer(std::uint8_t macLast, const std::string& name,
                               std::uint32_t currentIp) {
    RouterInfo record = RouterAnswerOf<RouterInfo>(macLast, name, currentIp);
    record.SetMagic(RouterMagic);
    return record;
}

inline RouterScInfo RouterScAnswer(std::uint8_t macLast, const std::string& name,
                                   std::uint32_t currentIp) {
    RouterScInfo record = RouterAnswerOf<RouterScInfo>(macLast, name, currentIp);
    record.SetMagic(RouterScMagic);
    record.SetBipv6Net(2001);
    record.SetBipv6Port(47809);
    record.SetBscNet(2002);
    record.SetBscPort(443);
    record.SetScFlags(ScFlagBscOutOfService);
    return record;
}

inline DRAV2_INFO IoModuleRecord(const std::string& serial, const std::string& name,
                                 std::uint32_t address) {
    DRAV2_INFO record;
    record.Magic = "DRAV2DA";
    record.DeviceKind = "DRAV2-8DI";
    record.Version = "3.1";
    record.SerialNumber = serial;
    record.MacText = "02:5A:02:00:00:01";
    record.Mac = {0x02, 0x5A, 0x02, 0x00, 0x00, 0x01};
    record.Name = name;
    record.Location = "Hall \xE9"; // Windows-1252 e acute
    record.Address = address;
    return record;
}
