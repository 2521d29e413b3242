/*
 * Shared stream-properties work: recording the file name and last-write time, emptying the stream
 * values, limiting a size to 32 bits, and writing every field as XML. Readers call LoadFromStream
 * first and then fill in their own values. ClearProperties leaves the name and time untouched.
 * ToXML gets the format-specific answers through the virtual FileType and IsVBR.
 */
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include "taglib/model/RoundingUnit.h"
#include "util/OSKXMLHelperUnit.h"

#include <QFile>
#include <QIODevice>

#include <sys/stat.h>
#include <ctime>

void TOSKAbstractFile::LoadFromStream(QIODevice* /*AStream*/, const QString& AFilename, int64_t /*AOffset*/)
{
    FFileName = AFilename;
    FFileTime = PackedFileTime(AFilename);
}

// stat and localtime_r rather than QFileInfo and QDateTime: this runs for every file loaded,
// and the Qt route looks up the time zone again on every call.
int32_t TOSKAbstractFile::PackedFileTime(const QString& AFilename)
{
    struct stat status {};
    // An empty name or a failed stat returns -1 before any time-zone lookup.
    if (AFilename.isEmpty() || ::stat(QFile::encodeName(AFilename).constData(), &status) != 0)
        return -1;
    struct tm local {};
    if (!::localtime_r(&status.st_mtime, &local))
        return -1;
    const int year = local.tm_year + 1900;
    // The DOS date holds the year as 7 bits counted from 1980, so only 1980 to 2107 fit; for
    // example, 2000 is stored as 20.
    if (year < 1980 || year > 2107)
        return -1;
    const uint32_t dosDate = ((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
    // Seconds are halved to fit 5 bits, so an odd second reads back one lower.
    const uint32_t dosTime = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
    // From 2044 on the year sets bit 31 and the result is negative, but it is never -1, because
    // the month field never holds 15.
    return static_cast<int32_t>((dosDate << 16) | dosTime);
}

void TOSKAbstractFile::ClearProperties()
{
    FVersion.clear();
    FProfileName.clear();
    FExists = false;
    FBitrate = 0;
    FDuration = 0;
    FSampleRate = 0;
    FFileSize = 0;
    FChannels = 0;
    FBitsPerSample = 0;
}

uint32_t TOSKAbstractFile::StreamSize32(QIODevice* AStream)
{
    // A null stream counts as size 0.
    const qint64 size = AStream ? AStream->size() : 0;
    return ClampedTo<uint32_t>(size);
}

QString TOSKAbstractFile::ToXML() const
{
    auto element = [](const char* AName, const QString& AValue) {
        // Each value is escaped by the XML helper, and the element name appears in both the
        // opening and closing tags.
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
