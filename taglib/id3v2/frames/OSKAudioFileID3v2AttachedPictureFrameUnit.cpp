/*
 * Reads and writes picture frames: the 2.2 layout has a three-letter format code, the later layout
 * a MIME string, and ReadBody picks between them by the flag the constructor sets. The later
 * layout reads encoding, MIME type, picture type, description and data, with repairs for known
 * damaged bodies. Both paths end in FixMIMETypeFromData, which corrects the MIME type when the
 * data's opening bytes contradict it. BodyBytes always writes the later layout, and
 * SavePictureToFilename and ToXML turn the description into a file name through PlainFileName
 * before writing the data out.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"

#include "util/PrivateTempFolderUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "util/OSKXMLHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

using Enc = TID3v2TextEncoding;

namespace {

// Indexed by the picture-type byte 0..20; PictureTypeName answers index 0 for anything outside
// that range.
constexpr std::array<const char*, 21> PictureTypeNames = {
    "Other", "32x32 pixels 'file icon'", "Other file icon", "Cover (front)", "Cover (back)", "Leaflet page",
    "Media (e.g. lable side of CD)", "Lead artist/lead performer/soloist", "Artist/performer", "Conductor",
    "Band/Orchestra", "Composer", "Lyricist/text writer", "Recording Location", "During recording",
    "During performance", "Movie/video screen capture", "A bright coloured fish", "Illustration",
    "Band/artist logotype", "Publisher/Studio logotype"};

// Bytes up to the first zero byte (consumed), with trailing blanks and controls removed.
QByteArray ReadTerminatedBytes(TOSKByteStream& AStream)
{
    QByteArray bytes = AStream.ReadTerminated();
    // The cast matters because char is signed: without it, bytes 0x80..0xFF would compare as
    // negative and be chopped too. "image/jpeg \x01" becomes "image/jpeg".
    while (!bytes.isEmpty() && static_cast<quint8>(bytes.back()) <= 0x20)
        bytes.chop(1);
    return bytes;
}

} // namespace

// The data starts empty, so GetExists is false until data and a MIME type are set.
TOSKID3v2AttachedPictureField::TOSKID3v2AttachedPictureField(quint8 APictureType, const QString& ADescription)
    : TOSKID3v2BaseTagField(QByteArray("APIC")), FID(TOSKClassHelper::GetNewGUID()), FPictureType(APictureType),
      FDescription(ADescription)
{
}

TOSKID3v2AttachedPictureField::TOSKID3v2AttachedPictureField(const TID3v2FrameHeader& AHeader, const QByteArray& AKey)
    : TOSKID3v2BaseTagField(AHeader, AKey), FID(TOSKClassHelper::GetNewGUID())
{
}

// Only this constructor sets FVersion22Layout, so only PIC frames take the three-letter format
// path.
TOSKID3v2AttachedPictureField::TOSKID3v2AttachedPictureField(const TID3v22FrameHeader& AHeader, const QByteArray& AKey)
    : TOSKID3v2BaseTagField(AHeader, AKey), FID(TOSKClassHelper::GetNewGUID()), FVersion22Layout(true)
{
}

void TOSKID3v2AttachedPictureField::ReadBody(TOSKByteStream& ABody)
{
    if (FVersion22Layout)
        ReadVersion22Body(ABody);
    else
        ReadVersion23Body(ABody);
}

void TOSKID3v2AttachedPictureField::ReadVersion23Body(TOSKByteStream& ABody)
{
    const int encoding = ABody.ReadByte();
    // Any byte past teUTF8 becomes teUnsupported, which later makes the frame drop its description
    // and data.
    FTextEncoding = encoding >= Enc::teANSI && encoding <= Enc::teUTF8 ? static_cast<quint8>(encoding)
                                                                       : Enc::teUnsupported;
    FMIMEType = ReadTerminatedBytes(ABody);
    bool repaired = false;
    // Seeking to the end and clearing leaves no MIME type and no data, so the frame reports that
    // it does not exist.
    if (FMIMEType == "-->") {
        // A linked picture: there is nothing to keep.
        ABody.Seek(ABody.Size());
        Clear();
        return;
    }
    // Seek(5) is the encoding byte plus four skipped bytes. "image/png" and "JPG" pass unchanged,
    // while "PNG" triggers the reread. Setting repaired also makes the data go through
    // unsynchronisation removal below.
    if (!FMIMEType.contains("image") && FMIMEType != "JPG") {
        // Damaged writers put four bytes between the encoding and the MIME type.
        ABody.Seek(5);
        FMIMEType = ReadTerminatedBytes(ABody);
        repaired = true;
    }
    // The first terminated field is thrown away and the next one is taken as the MIME type.
    if (FTextEncoding == Enc::teANSI && FMIMEType.isEmpty()) {
        ReadTerminatedBytes(ABody);
        FMIMEType = ReadTerminatedBytes(ABody);
        repaired = true;
    }
    const int pictureType = std::max(ABody.ReadByte(), 0);
    // Types above 20 fall back to 0, so PictureTypeNames is never indexed out of range.
    FPictureType = pictureType > 20 ? 0 : static_cast<quint8>(pictureType);
    ReadDescription(ABody);
    // Three or more bytes must remain; with fewer, FData keeps its previous value.
    const qint64 dataLength = FTextEncoding == Enc::teUnsupported ? 0 : ABody.Remaining();
    if (dataLength > 2) {
        FData = ABody.ReadSlice(dataLength);
        FixMIMETypeFromData(false);
    }
    if (repaired)
        FData = TOSKByteSlice(RemoveUnsynchronisation(FData.ToByteArray()));
}

void TOSKID3v2AttachedPictureField::ReadDescription(TOSKByteStream& ABody)
{
    // A UTF-16 picture with no MIME type is assumed to be JPEG.
    if (FTextEncoding == Enc::teUTF16) {
        FDescription = Enc::ReadTerminatedUTF16(ABody);
        if (FMIMEType.isEmpty())
            FMIMEType = "image/jpeg";
        return;
    }
    if (FTextEncoding == Enc::teUTF16BE) {
        FDescription = Enc::ReadTerminatedUTF16BE(ABody);
        return;
    }
    if (FTextEncoding == Enc::teUTF8) {
        // Version 2.4 allows UTF-8 descriptions; the picture is kept like any other.
        FDescription = Enc::ReadTerminatedUTF8(ABody);
        return;
    }
    // teUnsupported consumes nothing here, and its data is dropped later anyway.
    if (FTextEncoding != Enc::teANSI)
        return;
    // PeekBytes does not consume, so the JPEG case leaves the data starting at its first byte.
    const QByteArray start = ABody.PeekBytes(4);
    if (start == "\xFF\xD8\xFF\xE0") {
        // No description at all: the JPEG data follows the picture type; nothing is consumed.
        FDescription.clear();
    } else if (start.startsWith('\xFF')) {
        FDescription = Enc::ReadTerminatedUTF16(ABody);
    } else {
        FDescription = Enc::ReadTerminatedAnsi(ABody);
    }
}

void TOSKID3v2AttachedPictureField::ReadVersion22Body(TOSKByteStream& ABody)
{
    const int encoding = ABody.ReadByte();
    // Every encoding byte other than UTF-16 is treated as ANSI.
    FTextEncoding = encoding == Enc::teUTF16 ? Enc::teUTF16 : Enc::teANSI;
    const QString format = Enc::ReadFixedAnsi(ABody, 3).toLower();
    const QByteArray mime = ExtensionToMIMEType(format);
    // An unknown format is kept lower-cased as the MIME type. "PNG" becomes "image/png", while
    // "tif" stays "tif".
    FMIMEType = mime.isEmpty() ? format.toLatin1() : mime;
    // Unlike the later layout, values above 20 are stored as they are. PictureTypeName still shows
    // them as the first name.
    FPictureType = static_cast<quint8>(std::max(ABody.ReadByte(), 0));
    FDescription = FTextEncoding == Enc::teUTF16 ? Enc::ReadTerminatedUTF16(ABody) : Enc::ReadTerminatedAnsi(ABody);
    // Everything after the description is data, with no minimum length.
    FData = ABody.ReadSlice(ABody.Remaining());
    FixMIMETypeFromData(true);
}

void TOSKID3v2AttachedPictureField::FixMIMETypeFromData(bool AVersion22)
{
    const QString extension = FileExtension();
    const QByteArrayView data = FData.View();
    // The check of data.size() keeps sliced(6, 4) inside the data. A "image/bmp" picture whose
    // bytes 6..9 read "JFIF" becomes "image/jpeg".
    if (extension == "bmp" && data.size() >= 10 && data.sliced(6, 4) == "JFIF")
        FMIMEType = "image/jpeg";
    else if (extension == "jpg" && data.startsWith(AVersion22 ? "BM" : "BMP"))
        FMIMEType = "image/bitmap";
    else if (extension == "jpg" && data.startsWith("GIF"))
        FMIMEType = "image/gif";
}

bool TOSKID3v2AttachedPictureField::GetExists() const
{
    // A picture of 64 bytes or fewer counts as missing, so ToXML writes nothing for it.
    return !FMIMEType.isEmpty() && FData.Size() > 64;
}

void TOSKID3v2AttachedPictureField::Clear()
{
    // The picture type and FID survive a Clear.
    FMIMEType.clear();
    FDescription.clear();
    FData = TOSKByteSlice();
}

void TOSKID3v2AttachedPictureField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    // The whole body is built just to measure it.
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

QByteArray TOSKID3v2AttachedPictureField::BodyBytes(TID3v2TagModes) const
{
    // The description alone decides: a picture is written the same way whatever the modes.
    const quint8 encoding = WrittenEncoding(TID3v2TagModes(), {FDescription});
    // Passing empty modes means tmSaveUnicode never forces UTF-16 here.
    const QByteArray description = Enc::Encode(FDescription, encoding, true);
    QByteArray body;
    // The extra 3 bytes are the encoding byte, the MIME terminator and the picture-type byte.
    body.reserve(FMIMEType.size() + description.size() + FData.Size() + 3);
    body += static_cast<char>(encoding);
    // A picture read from a PIC frame is written with its mapped MIME string, not its three-letter
    // code.
    body += FMIMEType;
    body += '\0';
    body += static_cast<char>(FPictureType);
    body += description;
    body.append(FData.View());
    return body;
}

void TOSKID3v2AttachedPictureField::AssignFromAPIC(const TOSKID3v2AttachedPictureField& ASource)
{
    // FID, the key, the text encoding and the 2.2 flag stay this frame's own.
    FData = ASource.FData;
    FMIMEType = ASource.FMIMEType;
    FPictureType = ASource.FPictureType;
    FDescription = ASource.FDescription;
}

void TOSKID3v2AttachedPictureField::LoadPictureFromFile(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        FData = TOSKByteSlice();
        return;
    }
    FData = TOSKByteSlice(file.readAll());
    // An unknown suffix gives an empty MIME type, so GetExists stays false even with data.
    FMIMEType = ExtensionToMIMEType(QFileInfo(AFilename).suffix().toLower());
}

void TOSKID3v2AttachedPictureField::LoadPictureFromStream(QIODevice& AStream)
{
    // The MIME type is left unchanged; the caller has to set it for the picture to exist.
    FData = TOSKByteSlice(AStream.readAll());
}

void TOSKID3v2AttachedPictureField::SavePictureToStream(QIODevice& AStream) const
{
    // Only the raw picture bytes are written, with no frame header.
    AStream.write(FData.View().data(), FData.Size());
}

QString TOSKID3v2AttachedPictureField::FileExtension() const
{
    return MIMETypeToExtension(FMIMEType);
}

QString TOSKID3v2AttachedPictureField::PictureTypeDisplay() const
{
    return PictureTypeName(FPictureType);
}

QString TOSKID3v2AttachedPictureField::MIMETypeToExtension(const QByteArray& AMIMEType)
{
    // Matching ignores case. The bare "jpg" is accepted as well, and anything unlisted gives an
    // empty extension.
    const QByteArray mime = AMIMEType.toLower();
    if (mime == "image/jpeg" || mime == "jpg" || mime == "image/jpg")
        return "jpg";
    if (mime == "image/bitmap" || mime == "image/bmp")
        return "bmp";
    if (mime == "image/png")
        return "png";
    if (mime == "image/gif")
        return "gif";
    if (mime == "image/ico")
        return "ico";
    return QString();
}

// Matching is case-sensitive, so callers lower-case the extension first. "bmp" maps to
// "image/bitmap", which MIMETypeToExtension maps back to "bmp".
QByteArray TOSKID3v2AttachedPictureField::ExtensionToMIMEType(const QString& AExtension)
{
    if (AExtension == "jpeg")
        return "image/jpeg";
    if (AExtension == "jpg")
        return "image/jpeg";
    if (AExtension == "bmp")
        return "image/bitmap";
    if (AExtension == "png")
        return "image/png";
    if (AExtension == "gif")
        return "image/gif";
    if (AExtension == "ico")
        return "image/ico";
    return QByteArray();
}

QString TOSKID3v2AttachedPictureField::PictureTypeName(int APictureType)
{
    if (APictureType < 0 || APictureType > 20)
        return PictureTypeNames[0];
    return PictureTypeNames[APictureType];
}

QString TOSKID3v2AttachedPictureField::PlainFileName(const QString& ADescription)
{
    // Only the first line is kept. "n/a" in any case means no name.
    QString name = ADescription.section(QRegularExpression("[\r\n]"), 0, 0);
    if (name.compare("n/a", Qt::CaseInsensitive) == 0)
        return QString();
    QString cleaned;
    for (const QChar character : name) {
        if (character.unicode() < 32 || QStringLiteral("<>:|*").contains(character))
            continue;
        cleaned += QStringLiteral("/\\?\"").contains(character) ? QChar('_') : character;
    }
    cleaned = cleaned.trimmed();
    // A name must stay inside its folder and visible: no "..", no leading dots.
    cleaned.replace(QRegularExpression("\\.{2,}"), "_");
    while (cleaned.startsWith('.') || cleaned.startsWith(' '))
        cleaned.remove(0, 1);
    return cleaned;
}

QString TOSKID3v2AttachedPictureField::SavePictureToFilename(const QString& APath, int AIndex, bool, bool AGUIDName,
                                                             const QString& APrefix) const
{
    if (FData.IsEmpty())
        return QString();
    QString name = PlainFileName(FDescription);
    // The fallback counts from one, so index 0 gives "No Description. (Index 1)".
    if (name.isEmpty())
        name = AGUIDName ? TOSKClassHelper::GetNewGUID() : QString("No Description. (Index %1)").arg(AIndex + 1);
    // An unmapped MIME type leaves a bare "." as the extension.
    const QString extension = "." + FileExtension();
    // The prefix is the caller's own; it must not lead out of the folder either.
    const QString prefix = PlainFileName(APrefix);
    const QString filename = TOSKClassHelper::GetUniqueFilename(APath, name + extension, prefix, extension);
    TOSKSafeFileWriter::WriteNewFile(filename, FData.ToByteArray());
    return filename;
}

QString TOSKID3v2AttachedPictureField::ToString() const
{
    // The arguments are split over three arg calls because the int overload fills one marker at a
    // time, always the lowest one left.
    return QString("Key: %1, PicType: %2, DataSize: %3, MIME: %4, Description: %5, Class: %6, Exists: %7")
        .arg(QString::fromLatin1(FKey), PictureTypeDisplay())
        .arg(FData.Size())
        .arg(QString::fromLatin1(FMIMEType), FDescription, ClassName(), BooleanText(GetExists()));
}

QString TOSKID3v2AttachedPictureField::ToXML() const
{
    if (!GetExists())
        return QString();
    // Each call writes a new file with a GUID name into the temporary folder.
    const QString filename = SavePictureToFilename(TPrivateTempFolder::Path(), 0, false, true, QString());
    // The filename attribute holds the base name, and the element text holds the full path.
    return QString("  <TagField name=\"%1\" picture_type=\"%2\" mime_type=\"%3\" picture_type_byte=\"%4\" "
                   "description=\"%5\" filename=\"%6\">%7</TagField>")
        .arg(QString::fromLatin1(FKey), TOSKXMLHelper::PrepareXMLString(PictureTypeDisplay()),
             TOSKXMLHelper::PrepareXMLString(QString::fromLatin1(FMIMEType)))
        .arg(FPictureType)
        .arg(TOSKXMLHelper::PrepareXMLString(FDescription),
             TOSKXMLHelper::PrepareXMLString(QFileInfo(filename).fileName()),
             TOSKXMLHelper::PrepareXMLString(filename));
}
