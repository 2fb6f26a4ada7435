// A Qt generic plugin that the package test loads into the installed program
// (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=zelmoprobe), so that the program is
// looked at as it was installed, not rebuilt for the test. Once the main window runs,
// it writes "objectName=text" lines to $ZELMO_PROBE_OUTPUT: the main menus' titles as shown,
// whether the window's icon is the picture of $ZELMO_PROBE_ICON, and the About box's
// labels. Then it closes the About box and the main window, so the program ends as if
// the user had closed it.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr const char* MenuNames[] = {"mFile", "mLanguage", "mHelp"};
constexpr const char* AboutLabelNames[] = {"LabelProductName", "LabelVersion"};

// A caption as the user reads it: without its mnemonic marker ("&&" is a plain "&").
QString Shown(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        text += caption[i];
    }
    return text;
}

// The size at which the window's icon is compared with the picture.
constexpr int IconSize = 32;

// The SVG picture at path drawn square at size pixels, as the program draws its own;
// a null image when path holds no picture.
QImage Drawn(const QString& path, int size) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

class WindowProbe : public QObject {
    Q_OBJECT

public:
    WindowProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    // Waits for the main window to show, then reads it once the event loop runs.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QMainWindow*>(watched); window != nullptr) {
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, this, [this, window] { ReadMainWindow(window); });
            }
        }
        return false;
    }

private:
    void ReadMainWindow(QMainWindow* window) {
        for (const char* name : MenuNames) {
            const auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
            lines_ << QString::fromLatin1(name) + '=' +
                          (menu != nullptr ? Shown(menu->title()) : QStringLiteral("(missing)"));
        }
        const QImage icon = window->windowIcon()
                                .pixmap(IconSize, IconSize)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage picture = Drawn(qEnvironmentVariable("ZELMO_PROBE_ICON"), IconSize);
        const bool same = !picture.isNull() && icon == picture;
        lines_ << QStringLiteral("windowIcon=") +
                      (same ? QStringLiteral("the picture") : QStringLiteral("another picture"));
        auto* about = window->findChild<QAction*>(QStringLiteral("mAbout"));
        if (about == nullptr) {
            lines_ << QStringLiteral("error=no About entry");
        } else {
            // The About box is modal: it is read from inside its own event loop.
            QTimer::singleShot(0, this, &WindowProbe::ReadAbout);
            about->trigger();
        }
        WriteLines();
        window->close();
    }

    void ReadAbout() {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || box->objectName() != QStringLiteral("FormAbout")) {
            lines_ << QStringLiteral("error=no About box");
            return;
        }
        for (const char* name : AboutLabelNames) {
            const auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
            lines_ << QString::fromLatin1(name) + '=' +
                          (label != nullptr ? label->text() : QStringLiteral("(missing)"));
        }
        if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("ButtonOK")); ok != nullptr) {
            ok->click();
        } else {
            box->close();
        }
    }

    void WriteLines() const {
        QFile file(qEnvironmentVariable("ZELMO_PROBE_OUTPUT"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&file);
            for (const QString& line : lines_) {
                out << line << '\n';
            }
        }
    }

    QStringList lines_;
};

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowProbe.json")

public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare(QStringLiteral("zelmoprobe"), Qt::CaseInsensitive) == 0 ? new WindowProbe
                                                                                   : nullptr;
    }
};

} // namespace

#include "WindowProbe.moc"
