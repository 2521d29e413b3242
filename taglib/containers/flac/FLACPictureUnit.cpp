/*
 * Reads and writes the body of one FLAC PICTURE metadata block: eight 32-bit big-endian fields
 * around the MIME type, description and picture bytes. A body loads from a byte stream, or from a
 * device at the offset where the body begins. Any length that runs past the data leaves the
 * picture cleared. A picture can also be taken from an ID3v2 attached picture, whose image is then
 * decoded to fill width, height and depth, and its bytes can be written out to a file.
 */
#include "taglib/containers/flac/FLACPictureUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// The block type written in front of every saved body.
constexpr quint8 PictureBlockType = 6;

// The bits per pixel of a decoded picture, as the picture itself stores them.
quint32 DepthOfFormat(const QImage& AImage)
{
    switch (AImage.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
        // A palette image is judged by its colours: 2 or fewer give 1, 3 to 16 give 4, and more
        // give 8.
        return AImage.colorCount() <= 2 ? 1 : (AImage.colorCount() <= 16 ? 4 : 8);
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_RGB555:
        return 15;
    case QImage::Format_RGB16:
        return 16;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
        return 32;
    // Any format not listed reports depth 0.
    default:
        return 0;
    }
}

} // namespace

void TFLACPicture::Clear()
{
    FPictureData.clear();
    // FOffset is kept, so a picture loaded from a device still knows where its body lay.
    FPictureType = FMIMESize = FDescriptionSize = FWidth = FHeight = FColorDepth = FColorsUsed = FPictureSize = 0;
    FMIME.clear();
    FDescription.clear();
}

int TFLACPicture::GetFrameSize() const
{
    // The 32 are the eight four-byte fields. For "image/png", no description and 1000 picture
    // bytes, the size is 32 + 9 + 0 + 1000 = 1041.
    return 32 + static_cast<int>(FMIME.size() + FDescription.size()) + static_cast<int>(FPictureSize);
}

void TFLACPicture::LoadFromStream(TOSKByteStream& AStream, bool)
{
    Clear();
    // A length is usable when that many bytes are left.
    auto readSized = [&AStream](QByteArray& AInto, quint32& ASize) {
        ASize = AStream.ReadBigEndian(4);
        // The comparison is done in 64 bits, so a huge stored length fails here instead of reading
        // past the end.
        if (ASize > static_cast<quint64>(AStream.Remaining()))
            return false;
        AInto = AStream.ReadBytes(ASize);
        return true;
    };
    // Fewer bytes than the eight fixed fields cannot be a body.
    if (AStream.Remaining() < 32)
        return;
    FPictureType = AStream.ReadBigEndian(4);
    // After both texts, 20 bytes must remain: width, height, depth, colours and the data length.
    if (!readSized(FMIME, FMIMESize) || !readSized(FDescription, FDescriptionSize) || AStream.Remaining() < 20) {
        Clear();
        return;
    }
    FWidth = AStream.ReadBigEndian(4);
    FHeight = AStream.ReadBigEndian(4);
    FColorDepth = AStream.ReadBigEndian(4);
    FColorsUsed = AStream.ReadBigEndian(4);
    if (!readSized(FPictureData, FPictureSize))
        Clear();
}

void TFLACPicture::LoadFromStream(QIODevice& AStream, qint64 AOffset)
{
    Clear();
    FOffset = AOffset;
    // The block header (one type byte, three length bytes) fills the 4 bytes before the body, so
    // an offset under 4 has no header.
    if (AOffset < 4 || !AStream.seek(AOffset - 3))
        return;
    const QByteArray length = AStream.read(3);
    if (length.size() != 3)
        return;
    // The 24-bit length is big-endian: bytes 00 01 00 give 256.
    const qint64 bodyLength = (static_cast<quint8>(length[0]) << 16) | (static_cast<quint8>(length[1]) << 8)
                              | static_cast<quint8>(length[2]);
    // A length reaching past the end of the device is refused, leaving the picture empty.
    if (bodyLength > AStream.size() - AOffset)
        return;
    TOSKByteStream body(AStream.read(bodyLength));
    LoadFromStream(body, false);
}

void TFLACPicture::SaveToStream(TOSKByteStream& AStream)
{
    const auto length = static_cast<quint32>(GetFrameSize());
    AStream.WriteByte(PictureBlockType);
    // The length follows the type byte, high byte first, and only its low 24 bits are written.
    AStream.WriteByte(static_cast<quint8>(length >> 16));
    AStream.WriteByte(static_cast<quint8>(length >> 8));
    AStream.WriteByte(static_cast<quint8>(length));
    AStream.WriteBigEndian32(FPictureType);
    AStream.WriteBigEndian32(static_cast<quint32>(FMIME.size()));
    AStream.Write(FMIME);
    AStream.WriteBigEndian32(static_cast<quint32>(FDescription.size()));
    AStream.Write(FDescription);
    AStream.WriteBigEndian32(FWidth);
    AStream.WriteBigEndian32(FHeight);
    AStream.WriteBigEndian32(FColorDepth);
    AStream.WriteBigEndian32(FColorsUsed);
    // The size field comes from FPictureSize while the bytes come from FPictureData, so the two
    // must agree for the block to read back.
    AStream.WriteBigEndian32(FPictureSize);
    AStream.Write(FPictureData);
}

void TFLACPicture::SavePictureToStream(QIODevice& AStream) const
{
    AStream.write(FPictureData);
}

QString TFLACPicture::FileExtension() const
{
    return TOSKID3v2AttachedPictureField::MIMETypeToExtension(FMIME);
}

QString TFLACPicture::PictureTypeDisplay() const
{
    return TOSKID3v2AttachedPictureField::PictureTypeName(static_cast<int>(FPictureType));
}

QString TFLACPicture::SavePictureToFilename(const QString& APath, int AIndex, bool, bool AGUIDName,
                                            const QString& APrefix) const
{
    // The description comes from the file: it is cut to a plain name, so that it can neither
    // leave the folder nor name a device.
    QString name = TOSKID3v2AttachedPictureField::PlainFileName(Description());
    // AIndex counts from 0, so the first picture without a usable description is named "No
    // Description. (Index 1)".
    if (name.isEmpty())
        name = AGUIDName ? TOSKClassHelper::GetNewGUID() : QString("No Description. (Index %1)").arg(AIndex + 1);
    const QString extension = "." + FileExtension();
    const QString prefix = TOSKID3v2AttachedPictureField::PlainFileName(APrefix);
    // The prefix is cut to a plain name as well, so it too stays inside APath.
    const QString filename = TOSKClassHelper::GetUniqueFilename(APath, name + extension, prefix, extension);
    TOSKSafeFileWriter::WriteNewFile(filename, FPictureData);
    return filename;
}

void TFLACPicture::AssignFromAPIC(const TOSKID3v2AttachedPictureField& APIC)
{
    Clear();
    FPictureType = APIC.PictureType();
    FMIME = APIC.MIMEType();
    // "image/jpg" is stored as "image/jpeg", compared without regard to case.
    if (FMIME.toLower() == "image/jpg")
        FMIME = "image/jpeg";
    FMIMESize = static_cast<quint32>(FMIME.size());
    FDescription = APIC.Description().toUtf8();
    FDescriptionSize = static_cast<quint32>(FDescription.size());
    FPictureData = APIC.Data();
    FPictureSize = static_cast<quint32>(FPictureData.size());
    // Decoding comes last because it needs the MIME type and data set above.
    DecodeDimensions();
}

void TFLACPicture::DecodeDimensions()
{
    const QString extension = FileExtension();
    // Only JPEG, PNG and BMP are decoded; any other picture keeps width, height and depth at 0
    // from Clear.
    if (extension != "jpg" && extension != "png" && extension != "bmp")
        return;
    QBuffer buffer(&FPictureData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, extension == "jpg" ? "jpeg" : extension.toLatin1());
    const QImage image = reader.read();
    if (image.isNull())
        return;
    FWidth = static_cast<quint32>(image.width());
    FHeight = static_cast<quint32>(image.height());
    if (extension == "jpg") {
        // A decoded JPEG reports 8 bits when grey and 24 otherwise.
        const bool gray = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Indexed8;
        FColorDepth = gray ? 8 : 24;
    } else {
        FColorDepth = DepthOfFormat(image);
    }
    // Colours used is always 0 here, whatever the image.
    FColorsUsed = 0;
}
