// How fast the program itself turns a burst of answers into device-list rows: starts
// zelmo-devsim with N gateways in the lab's dev1 namespace, builds the real main window
// searching on the pc's first interface, and prints the time from the window's start
// (its threads send their probes at once) until all N are rows, and the peak memory.
//
//   tools/lab/zelmo-lab run -- build/<dir>/bench/MainWindowDiscovery
//       --devsim build/<dir>/tools/devsim/zelmo-devsim --devices 1000 [--burst]
//       [--filter TEXT] [--sort COLUMN]
//
// --filter types TEXT into the list's filter field and --sort clicks the header of
// COLUMN (0 device, 1 name, 2 IP, 3 MAC) before the first answer arrives; the time
// then runs until every row is in the list and in its sorted place.
//
// Run by hand, inside the lab only (the program broadcasts); QT_QPA_PLATFORM=offscreen
// is set when no display is given.

#include "app/UFMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The longest wait for the rows before the run counts as failed.
constexpr qint64 GiveUpMs = 60000;

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"devsim", "The zelmo-devsim program.", "path"});
    options.addOption({"devices", "How many simulated gateways answer.", "count", "1000"});
    options.addOption({"burst", "Answer every probe at once instead of paced."});
    options.addOption({"filter", "Text in the list's filter field.", "text"});
    options.addOption({"sort", "The column the list is sorted by.", "column"});
    options.process(application);
    const QByteArray dev1 = qgetenv("ZELMO_LAB_DEV1");
    const QByteArray pcAddress = qgetenv("ZELMO_LAB_PC_IF1_ADDR");
    if (dev1.isEmpty() || pcAddress.isEmpty() || !options.isSet("devsim")) {
        std::fprintf(stderr, "MainWindowDiscovery: run it through tools/lab/zelmo-lab run, "
                             "with --devsim\n");
        return 2;
    }
    const int devices = options.value("devices").toInt();

    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QString ready = data.filePath("ready");
    QStringList arguments = {"netns",
                             "exec",
                             QString::fromLocal8Bit(dev1),
                             options.value("devsim"),
                             "--generate",
                             QStringLiteral("gateway:%1").arg(devices),
                             "--ready-file",
                             ready};
    if (options.isSet("burst")) {
        arguments << "--burst";
    }
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start("ip", arguments);
    QElapsedTimer started;
    started.start();
    while (!QFile::exists(ready) && simulator.state() != QProcess::NotRunning &&
           started.elapsed() < GiveUpMs) {
        simulator.waitForFinished(50);
    }
    if (!QFile::exists(ready)) {
        std::fprintf(stderr, "MainWindowDiscovery: the simulator did not start\n");
        return 1;
    }

    const long baseline = PeakKilobytes();
    TMainWindowServices services = SystemServices();
    services.EnumerateInterfaces = [&] {
        return std::vector<std::string>{pcAddress.toStdString()};
    };
    QElapsedTimer clock;
    clock.start();
    TFormVIRoduviMain window(std::move(services));
    if (options.isSet("filter")) {
        window.findChild<QLineEdit*>(QStringLiteral("EditFilter"))
            ->setText(options.value("filter"));
    }
    if (options.isSet("sort")) {
        window.ListView1ColumnClick(options.value("sort").toInt());
    }
    window.show();
    while (window.ListView1->topLevelItemCount() < devices && clock.elapsed() < GiveUpMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The list sorts the rows of a pass when control returns to the event loop.
    QCoreApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    int shown = 0;
    for (int row = 0; row < window.ListView1->topLevelItemCount(); ++row) {
        shown += window.ListView1->topLevelItem(row)->isHidden() ? 0 : 1;
    }
    if (options.isSet("sort")) {
        const int column = options.value("sort").toInt();
        for (int row = 1; row < window.ListView1->topLevelItemCount(); ++row) {
            if (*window.ListView1->topLevelItem(row) < *window.ListView1->topLevelItem(row - 1)) {
                std::fprintf(stderr, "MainWindowDiscovery: row %d is out of order by column %d\n",
                             row, column);
                return 1;
            }
        }
    }
    const int rows = window.ListView1->topLevelItemCount();
    std::printf("window  devices %6d  %s  rows %6d  shown %6d  lost %5d  time to last row %7lld "
                "ms  peak memory %7ld KiB (%ld KiB before the window)\n",
                devices, options.isSet("burst") ? "burst" : "paced", rows, shown, devices - rows,
                static_cast<long long>(elapsed), PeakKilobytes(), baseline);
    simulator.terminate();
    simulator.waitForFinished();
    return rows == devices ? 0 : 1;
}
