/*
 * Saves through QSaveFile in three steps: open, a write that must take every byte, then commit;
 * the error text is read before cancelWriting discards the temporary file.
 */
#include "update/InstallerFile.h"

#include <QSaveFile>

bool SaveInstaller(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
