#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace StreamPropertiesTestSupport {

// Loads a reader the way the audio-file facade does: the stream placed at the offset (the size
// of a leading ID3v2 tag).
inline void LoadFile(TOSKAbstractFile& AReader, const QString& APath, int64_t AOffset = 0)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    file.seek(AOffset);
    AReader.LoadFromStream(&file, APath, AOffset);
}

inline void LoadBytes(TOSKAbstractFile& AReader, QByteArray AData, int64_t AOffset = 0)
{
    QBuffer buffer(&AData);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(AOffset);
    AReader.LoadFromStream(&buffer, "memory", AOffset);
}

} // namespace StreamPropertiesTestSupport
