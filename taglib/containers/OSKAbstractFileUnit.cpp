/*
 * Common stream-property code for the file readers: the base load records the file name and its
 * modification time, and ToXML renders the properties as one StreamProperties element.
 */
#include "taglib/containers/OSKAbstractFileUnit.h"

#include "app/OSKXMLHelperUnit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <limits>

void TOSKAbstractFile::LoadFromStream(QIODevice* /*AStream*/, const QString& AFilename, int64_t /*AOffset*/)
{
    FFileName = AFilename;
    FFileTime = PackedFileTime(AFilename);
}

// Packs the local modification time in MS-DOS form: date in the high 16 bits (year minus 1980 in 7
// bits, month, day), time in the low 16 (hour, minute, seconds halved). For 2020-03-15 10:30:46
// the date is 40<<9|3<<5|15 = 20591 and the time 10<<11|30<<5|23 = 21463. A missing file, an
// invalid time or a year outside 1980 to 2107, the 7-bit range, gives -1.
int32_t TOSKAbstractFile::PackedFileTime(const QString& AFilename)
{
    const QFileInfo info(AFilename);
    if (!info.exists())
        return -1;
    const QDateTime written = info.lastModified().toLocalTime();
    if (!written.isValid())
        return -1;
    const QDate date = written.date();
    const QTime time = written.time();
    if (date.year() < 1980 || date.year() > 2107)
        return -1;
    const uint32_t dosDate = ((date.year() - 1980) << 9) | (date.month() << 5) | date.day();
    const uint32_t dosTime = (time.hour() << 11) | (time.minute() << 5) | (time.second() / 2);
    return static_cast<int32_t>((dosDate << 16) | dosTime);
}

// A null stream gives 0; sizes above 4294967295 are clamped to it rather than wrapped.
uint32_t TOSKAbstractFile::StreamSize32(QIODevice* AStream)
{
    const qint64 size = AStream ? AStream->size() : 0;
    return static_cast<uint32_t>(std::clamp<qint64>(size, 0, std::numeric_limits<uint32_t>::max()));
}

QString TOSKAbstractFile::ToXML() const
{
    // Each value is passed through PrepareXMLString before it goes between the tags; booleans are
    // written as True or False.
    auto element = [](const char* AName, const QString& AValue) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(AName), TOSKXMLHelper::PrepareXMLString(AValue));
    };
    QString xml = QStringLiteral("<StreamProperties>");
    xml += element("FileType", FileType());
    xml += element("Filename", FFileName);
    xml += element("Version", FVersion);
    xml += element("ProfileName", FProfileName);
    xml += element("Exists", FExists ? "True" : "False");
    xml += element("IsVBR", IsVBR() ? "True" : "False");
    xml += element("Bitrate", QString::number(FBitrate));
    xml += element("Duration", QString::number(FDuration));
    xml += element("SampleRate", QString::number(FSampleRate));
    xml += element("FileSize", QString::number(FFileSize));
    xml += element("Channels", QString::number(FChannels));
    xml += element("BitsPerSample", QString::number(FBitsPerSample));
    xml += element("FileTime", QString::number(FFileTime));
    xml += QStringLiteral("</StreamProperties>");
    return xml;
}
