// zelmo-search: finds the maker's field devices on every local IPv4 network and shows
// their settings.

#include "app/Application.h"
#include "app/UFMain.h"
#include "dialogs/ProgramFont.h"

#include <clocale>

int main(int argc, char** argv) {
    // The log's date and time follow the user's locale.
    std::setlocale(LC_ALL, "");
    TApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Zelmo-Search Utility"));
    // Lets a desktop that shows no window icons (Wayland) find the program's icon
    // through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELMO_APP_ID));
    InstallProgramFont();
    try {
        TFormVIRoduviMain window;
        window.show();
        application.exec();
    } catch (...) {
        ShowException(nullptr);
    }
    return 0;
}
