#include "taglib/model/OSKSafeFileWriterUnit.h"

#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QSaveFile>

void TOSKSafeFileWriter::WriteFile(const QString& AFilename, const QByteArray& AData)
{
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        throw EOSKTagLibraryError(QString("Unable to create the file %1: %2").arg(AFilename, file.errorString()));
    if (file.write(AData) != AData.size() || !file.commit())
        throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, file.errorString()));
}
