#pragma once

// What the fuzz targets share: the fuzzer's bytes as a byte array, as a device, or as a file whose
// extension tells the facade which reader to use.
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

inline QByteArray Bytes(const uint8_t* AData, size_t ASize)
{
    return QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
}

// One folder for the whole run; the readers that open files by name read the input from there.
inline QString Folder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// The input as the file "fuzz.<AExtension>", written anew for every input.
inline QString WriteInput(const QByteArray& AInput, const QString& AExtension)
{
    const QString name = Folder() + "/fuzz." + AExtension;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(AInput) != AInput.size())
        __builtin_trap();
    return name;
}

// A reader may reject the input with the library's error: that is a documented outcome.
template <typename TAction>
void ToleratingRejection(TAction AAction)
{
    try {
        AAction();
    } catch (const EOSKTagLibraryError&) {
    }
}

} // namespace FuzzSupport
