#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

// A fresh folder for one test case, removed with its content when the object goes; it
// lies under $ZELMO_TEST_TMP (set by CTest) or else under the system's temporary folder.
class TTestFolder {
public:
    TTestFolder() : dir_(Base() + QStringLiteral("/case-XXXXXX")) {}

    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    std::string FileStd(const QString& name) const { return File(name).toStdString(); }

    // Writes bytes into the file name (created or replaced); false when it cannot.
    bool Write(const QString& name, const QByteArray& bytes) const {
        QFile file(File(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    static QString Base() {
        const QString base = qEnvironmentVariable("ZELMO_TEST_TMP", QDir::tempPath());
        QDir().mkpath(base);
        return base;
    }

    QTemporaryDir dir_;
};
