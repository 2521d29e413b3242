#pragma once

// Checks shared by the tests of the tags found from a file's end (APEv2, Lyrics3v2, ID3v1).

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace TrailingTagTestHelpers {

// A TTag loaded from AFileBytes as named AFilename, the tag ending ABytesAfter bytes before the end.
template <typename TTag>
std::unique_ptr<TTag> LoadedFromEnd(const QByteArray& AFileBytes, const QString& AFilename, qint64 ABytesAfter)
{
    QByteArray bytes = AFileBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto tag = std::make_unique<TTag>();
    tag->LoadFromStream(buffer, AFilename, -ABytesAfter, soEnd);
    return tag;
}

// Saving into a stream that cannot be written raises the library error; into a writable one the
// tag writes the bytes SaveToBytes gives.
template <typename TTag>
void ExpectSaveNeedsAWritableStream(TTag& ATag)
{
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(ATag.SaveToStream(readOnly), EOSKTagLibraryError);

    QBuffer writable(&bytes);
    writable.open(QIODevice::WriteOnly);
    ATag.SaveToStream(writable);
    EXPECT_EQ(bytes, ATag.SaveToBytes());
}

} // namespace TrailingTagTestHelpers
