/*
 * Models one picture of a cover item: a format code plus the picture bytes, read from a data
 * atom's body and written back through the shared data-atom encoder. A small table links the known
 * format codes to a file extension and a MIME type, and codes outside it yield empty text for
 * both. The code can also be derived from the picture's leading bytes. Loading falls back on that
 * when the stored code is not in the table.
 */
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 GIFType = 12;
constexpr quint32 BMPType = 27;

struct TPictureFormat
{
    quint32 Type;
    const char* Extension;
    const char* MIMEType;
};

const TPictureFormat PictureFormats[] = {{TPictureDataAtom::JPEGType, "jpg", "image/jpeg"},
                                         {TPictureDataAtom::PNGType, "png", "image/png"},
                                         {GIFType, "gif", "image/gif"},
                                         {BMPType, "bmp", "image/bmp"}};

const TPictureFormat* FormatOf(quint32 AType)
{
    for (const TPictureFormat& format : PictureFormats)
        if (format.Type == AType)
            return &format;
    return nullptr;
}

} // namespace

TPictureDataAtom::TPictureDataAtom(quint32 AType, const QByteArray& AData)
    : TOSKAbstractTagField("data", true), FType(AType), FData(AData)
{
}

quint32 TPictureDataAtom::TypeFromData(QByteArrayView AData)
{
    if (AData.startsWith("\xFF\xD8\xFF"))
        return JPEGType;
    if (AData.startsWith("\x89PNG\r\n\x1A\n"))
        return PNGType;
    if (AData.startsWith("GIF8"))
        return GIFType;
    if (AData.startsWith("BM"))
        return BMPType;
    return 0;
}

void TPictureDataAtom::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    // Only the low 24 bits of this word are taken as the type.
    FType = AStream.ReadU32BE() & 0x00FFFFFF;
    AStream.Skip(4);
    // Everything after the type and locale words is the picture; a body of exactly 8 bytes leaves
    // it empty, and the atom then counts as not existing.
    FData = AStream.ReadSlice(AStream.Remaining());
    if (!FormatOf(FType))
        FType = TypeFromData(FData.View()) ? TypeFromData(FData.View()) : FType;
    FExists = true;
}

QByteArray TPictureDataAtom::AtomBytes() const
{
    return M4ADataAtomBytes(FType, FData.ToByteArray());
}

void TPictureDataAtom::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(AtomBytes());
}

QString TPictureDataAtom::ToString() const
{
    return QString("%1 bytes (%2)").arg(FData.Size()).arg(FileExtension());
}

QString TPictureDataAtom::FileExtension() const
{
    const TPictureFormat* format = FormatOf(FType);
    return format ? QString::fromLatin1(format->Extension) : QString();
}

QByteArray TPictureDataAtom::MIMEType() const
{
    const TPictureFormat* format = FormatOf(FType);
    return format ? QByteArray(format->MIMEType) : QByteArray();
}

QString TPictureDataAtom::SavePictureToFilename(const QString& APath, bool /*ARename*/, const QString& APrefix) const
{
    if (FData.IsEmpty())
        return QString();
    const QString extension = FileExtension();
    const QString filename = QDir(APath).filePath(APrefix + TOSKClassHelper::GetNewGUID() + "." + extension);
    try {
        TOSKSafeFileWriter::WriteNewFile(filename, FData.ToByteArray());
    } catch (const EOSKTagLibraryError&) {
        // A write failure yields the empty name rather than passing the error on to the caller.
        return QString();
    }
    return filename;
}
