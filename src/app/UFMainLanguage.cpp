/*
 * Keeps the main window's captions in step with the chosen language. A table maps each control,
 * found by object name, to a translation key, an English default and whether a colon follows;
 * SetCaptions walks the table and SetCaption picks the setter that fits the control's type.
 * ListLanguageFiles fills LanguageFiles, which BuildLanguageMenu needs to build one checkable item
 * per file, with each item's data being its index. Choosing an item runs SelectLanguage, which
 * unloads the current strings, loads the file, stores the choice in the settings and then runs
 * ApplyLanguage to caption the window again.
 */
#include "app/FeedbackTexts.h"
#include "app/RadioGroup.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "support/Func.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <string_view>

namespace {

// One caption of the main window that follows the language.
struct CAPTION {
    // Looked up with findChild, except "FormVIRoduviMain", which is the window itself and gets the
    // window title.
    const char* Control; // object name
    // Translation key for TranslateQ; entries may share one, e.g. every update button uses 27
    // "Update".
    int Key;
    const char* Default;
    bool Colon;               // the text is followed by ":"
    // For ListView1 the header column; for RadioGroupMode 0 and 1 are its items, while -1 sets the
    // group title.
    int Item = -1;            // list column or radio item; -1: the control's own caption
    // Used only by SetCaptions(true), and then in place of the default and the colon: LabelTO
    // becomes "Modbus Timeout:" as written.
    const char* Designed = 0; // the caption before any language is applied, when it
                              // differs from the default (with its colon)
};

// A name that findChild does not find gives null, which fails every cast in SetCaption, so that
// entry changes nothing. The last three entries take their key and default from the shared
// feedback texts.
constexpr CAPTION Captions[] = {
    {"FormVIRoduviMain", 0, "Zelmo-Search Utility", false},
    {"mLanguage", 1, "Language", false},
    {"mFile", 2, "File", false},
    {"PanelHeader", 3, "Found devices", false},
    {"ListView1", 4, "Device", false, 0},
    {"ListView1", 5, "Name", false, 1},
    {"ListView1", 6, "IP", false, 2},
    {"ListView1", 7, "MAC", false, 3},
    {"LabelNM", 5, "Name", true},
    {"LabelNM_Zor", 5, "Name", true},
    {"LabelIP", 6, "IP Address", true},
    {"LabelIP_Zor", 6, "IP Address", true},
    {"LabelLI", 8, "Local Interface", true},
    {"LabelLI_Drav", 8, "Local Interface", true},
    {"TabSheetInfo", 9, "Info", false, -1, " Info "},
    {"TabSheetDrav2Info", 9, "Info", false},
    {"TabSheetNetWork", 10, "Network", false, -1, " Network "},
    {"TabSheetZorNetwork", 10, "Network", false},
    {"TabSheetRS485", 11, "RS-485", false, -1, " RS-485 "},
    {"TabSheetMode", 12, "Mode", false, -1, " Mode "},
    {"TabSheetPassword", 13, "Password", false, -1, " Password "},
    {"LabelVer", 14, "Version", true},
    {"LabelV_Drav", 14, "Version", true},
    {"LabelSN", 15, "Serial Number", true},
    {"LabelSN_Drav", 15, "Serial Number", true},
    {"LabelPD", 16, "Production Date", true},
    {"LabelCIP", 17, "Current IP Address", true},
    {"LabelCIP_Drav", 17, "Current IP Address", true},
    {"LabelCSM", 18, "Current Subnet Mask", true},
    {"LabelCGW", 19, "Current Gateway", true},
    {"LabelSNM", 20, "Subnet Mask", true},
    {"LabelSNM_Zor", 20, "Subnet Mask", true},
    {"LabelGW", 21, "Standard Gateway", true},
    {"LabelGW_Zor", 21, "Standard Gateway", true},
    {"LabelANIP", 22, "Allowed Subnet IP", true},
    {"LabelANIP_Zor", 22, "Allowed Subnet IP", true},
    {"LabelANM", 23, "Allowed Subnet Mask", true},
    {"LabelANM_Zor", 23, "Allowed Subnet Mask", true},
    {"LabelDHCP", 24, "DHCP", true},
    {"LabelDHCP_Zor", 24, "DHCP", true},
    {"CheckBoxDHCP", 25, "Enabled", false},
    {"CheckBoxTerminator", 25, "Enabled", false},
    {"CheckBoxDHCP_Zor", 25, "Enabled", false},
    {"CheckBoxBipEnabled_ZOR", 25, "Enabled", false},
    {"CheckBoxBipv6Enabled_ZOR", 25, "Enabled", false},
    {"CheckBoxBscEnabled_ZOR", 25, "Enabled", false},
    {"CheckBoxEthEnabled_ZOR", 25, "Enabled", false},
    {"ButtonUpdateNetwork", 27, "Update", false},
    {"ButtonUpdateRS485", 27, "Update", false},
    {"ButtonUpdateMode", 27, "Update", false},
    {"ButtonUpdatePassword", 27, "Update", false},
    {"ButtonUpdateEth_Zor", 27, "Update", false},
    {"ButtonUpdateNetwork_Zor", 27, "Update", false},
    {"ButtonUpdateMstp_Zor", 27, "Update", false},
    {"ButtonUpdateBip_Zor", 27, "Update", false},
    {"ButtonUpdateBipv6_Zor", 27, "Update", false},
    {"ButtonUpdateBsc_Zor", 27, "Update", false},
    {"LabelBR", 28, "Baud Rate", true},
    {"LabelPT", 29, "Parity", true},
    {"LabelSB", 30, "Stop bits", true},
    {"LabelTO", 31, "Timeout", true, -1, "Modbus Timeout:"},
    {"LabelMS", 32, "ms", false},
    {"LabelTRM", 33, "Terminator", true},
    {"RadioGroupMode", 34, "Device mode", false},
    {"RadioGroupMode", 35, "MODBUS TCP (port 502)", false, 0},
    {"RadioGroupMode", 36, "MODBUS-RTU over TCP (port 4001)", false, 1},
    {"LabelNP", 37, "New password", true},
    {"LabelRetype", 38, "Retype password", true},
    {"CheckBoxShowPassword", 39, "Show password", false},
    {"mExit", 41, "Exit", false},
    {"mExport", 181, "Export list ...", false},
    {"mAbout", 42, "About", false},
    {"mStartSearch", 47, "Start search", false},
    {"LabelPassJump", 48, "Password jumper", true},
    {"mHelp", 51, "Help", false},
    {"mCheckUpdate", 52, "Check update ...", false},
    {"LabelLC", 65, "Location", true},
    {"LabelLC_Drav", 65, "Location", true},
    {"LabelDNS", 66, "DNS server", true},
    {"LabelMstpNet_ZOR", 68, "Network number", true},
    {"LabelBipNet_ZOR", 68, "Network number", true},
    {"LabelBipv6Net_ZOR", 68, "Network number", true},
    {"LabelBscNet_ZOR", 68, "Network number", true},
    {"LabelEthNet_ZOR", 68, "Network number", true},
    {"LabelMstpMac_ZOR", 69, "MAC address", true},
    {"LabelMstpMaxMaster_ZOR", 70, "Max master", true},
    {"LabelMaxInfoFrames_ZOR", 71, "Max info frames", true},
    {"LabelBipPort_ZOR", 72, "UDP port", true},
    {"LabelBipv6Port_ZOR", 72, "UDP port", true},
    {"mClear", 74, "Clear", false},
    {"LabelBscPort_ZOR", 75, "TCP port", true},
    {"LabelListHint", ListHintText.Key, ListHintText.Default, false},
    {"LabelPagesHint", PagesHintText.Key, PagesHintText.Default, false},
    {"LabelScNote", ScNoteText.Key, ScNoteText.Default, false},
};

// A menu title with its first letter as the mnemonic (Alt and the letter open it);
// ampersands of the text itself stay ampersands.
QString MenuTitle(QString text) {
    // Doubling keeps a literal ampersand visible: "A&B" becomes "&A&&B", shown as "A&B" with Alt+A
    // as the mnemonic.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // An empty title stays empty rather than becoming a lone "&".
    return text.isEmpty() ? text : QLatin1Char('&') + text;
}

// Gives control its caption text; item selects a list column or a radio item.
void SetCaption(QObject* control, QTabWidget* pages, int item, const QString& text) {
    // QTreeWidget, QLabel, QAbstractButton and QMenu are all QWidgets, so each must be tested
    // before the final widget branch, which is meant for tab pages.
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        item < 0 ? group->setTitle(text) : group->SetItemText(item, text);
    } else if (auto* list = qobject_cast<QTreeWidget*>(control)) {
        list->headerItem()->setText(item, text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(MenuTitle(text));
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
    } else if (auto* page = qobject_cast<QWidget*>(control); page && pages->indexOf(page) >= 0) {
        pages->setTabText(pages->indexOf(page), text);
    }
}

} // namespace

// With designed true, the captions are the ones the window was built with: the Designed text if
// there is one, otherwise the English default, with no lookup. With designed false, each caption
// is TranslateQ(key, default). In both cases the colon is added where the entry asks for one, e.g.
// LabelTO becomes "Timeout:".
void TFormVIRoduviMain::SetCaptions(bool designed) {
    for (const CAPTION& caption : Captions) {
        QString text;
        if (designed && caption.Designed) {
            text = QString::fromLatin1(caption.Designed);
        } else {
            text = designed ? QString::fromLatin1(caption.Default)
                            : TranslateQ(caption.Key, caption.Default);
            if (caption.Colon) {
                text += QLatin1Char(':');
            }
        }
        // findChild searches only the children, so the window's own entry is matched by name here.
        if (std::string_view(caption.Control) == "FormVIRoduviMain") {
            setWindowTitle(text);
        } else {
            SetCaption(findChild<QObject*>(QString::fromLatin1(caption.Control)), PageControl1,
                       caption.Item, text);
        }
    }
    // Shows "-" in the designed state and is emptied after a translation; ApplyLanguage may fill
    // it again through ShowJumper.
    LabelJumper->setText(designed ? QStringLiteral("-") : QString());
    // The header also counts the rows while a filter is set.
    ShowListCount();
    // The filter's placeholder and the list's accessible name are not captions in the table, so
    // they are set here on every call.
    const QString filter = TranslateQ(182, "Filter");
    filterEdit_->setPlaceholderText(filter);
    filterEdit_->setAccessibleName(filter);
    ListView1->setAccessibleName(TranslateQ(3, "Found devices"));
}

void TFormVIRoduviMain::ListLanguageFiles() {
    // The order of this list gives each menu item its index, which SelectLanguage uses to find the
    // file.
    LanguageFiles = ::ListLanguageFiles((services_.ProgramFolder + "/Lng").toStdString());
}

void TFormVIRoduviMain::BuildLanguageMenu() {
    // Each existing item is removed and deleted first, so a rebuild does not add the languages a
    // second time.
    const QList<QAction*> items = mLanguage->actions();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        mLanguage->removeAction(*item);
        delete *item;
    }
    // Each item goes into languageGroup_, which is exclusive, so checking one item unchecks the
    // others; the tag is -1 for English and an index into LanguageFiles for every other item.
    const auto addItem = [this](const QString& caption, int tag) {
        auto* item = new QAction(caption, mLanguage);
        item->setCheckable(true);
        item->setData(tag);
        languageGroup_->addAction(item);
        mLanguage->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] {
            item->setChecked(true);
            SelectLanguage(item->data().toInt());
        });
        return item;
    };
    // English comes first and starts out checked; a saved language that matches below takes the
    // check over.
    EnglishItem = addItem(QStringLiteral("English"), -1);
    EnglishItem->setChecked(true);
    for (int index = 0; index < static_cast<int>(LanguageFiles.size()); ++index) {
        QAction* item = addItem(LanguageCaption(LanguageFiles[index]), index);
        // LanguageFile holds the saved file name; the item whose file matches it is checked and
        // loaded.
        if (LanguageFiles[index] == LanguageFile) {
            item->setChecked(true);
            SelectLanguage(index);
        }
    }
}

// LanguageFile and the stored setting are cleared first, so that a failed load leaves English both
// shown and saved. An index of -1 or one out of range only unloads the strings. A successful load
// stores the file name, and a failed one checks English again.
void TFormVIRoduviMain::SelectLanguage(int index) {
    LanguageFile.clear();
    if (Settings) {
        Settings->WriteString(MainSection, LanguageKey, "");
    }
    UnloadLanguage();
    if (index >= 0 && index < static_cast<int>(LanguageFiles.size())) {
        const std::string& fileName = LanguageFiles[index];
        if (LoadLanguage((services_.ProgramFolder + "/Lng/").toStdString() + fileName)) {
            if (Settings) {
                Settings->WriteString(MainSection, LanguageKey, fileName);
            }
        } else {
            EnglishItem->setChecked(true);
        }
    }
    // Runs in every case, so a failed load still resets the captions to English.
    ApplyLanguage();
}

void TFormVIRoduviMain::ApplyLanguage() {
    // English is the window as it started, so that a round trip through another
    // language ends where it began.
    SetCaptions(!LanguageStrings);
    // SetCaptions cleared the jumper label, so a selected gateway shows it again, but only while
    // its pages are visible.
    if (const FOUND_DEVICE* device = SelectedDevice();
        device && device->DeviceType == dtGateway && !PageControl1->isHidden()) {
        ShowJumper(device->GatewayInfo);
    }
    UpdateFindings();
}
