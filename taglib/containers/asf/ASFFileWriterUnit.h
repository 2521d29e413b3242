#pragma once

#include "taglib/containers/asf/ASFAttributeUnit.h"

#include <QList>
#include <QString>

#include <functional>

// Rewriting the attributes of an ASF file: a new header object goes in front of the file's data
// and index objects, which are copied unchanged. The new file is composed under a temporary name
// next to the file and replaces it with one rename when complete; on any error the file stays as
// it was. A file whose header is damaged is never written.
class TASFFileWriter
{
public:
    TASFFileWriter() = delete;

    using TAttributeChange = std::function<QList<TASFAttribute>(const QList<TASFAttribute>&)>;

    // The file's attributes pass through AChange; what it returns is written.
    static void ChangeAttributes(const QString& AFilename, const TAttributeChange& AChange);
};
