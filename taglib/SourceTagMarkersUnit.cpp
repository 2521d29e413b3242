#include "taglib/SourceTagMarkersUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/ASFHeaderUnit.h"

#include <QFile>
#include <QtEndian>

#include <utility>
#include <vector>

namespace {

// How far from the end a trailing APEv2 footer can lie (behind it only an ID3v1 tag and a
// Lyrics3v2 tag, which is smaller than this).
constexpr qint64 TrailingTagReach = 64 * 1024;
// How far into an Ogg file the comment header can begin (the identification header comes first,
// and a leading ID3v2 tag may come before that).
constexpr qint64 OggHeaderReach = 256 * 1024;
// An MP4 file's atoms outside the media data are searched up to this many bytes.
constexpr qint64 LargestMovieSearch = 64 * 1024 * 1024;

QByteArray ReadAt(QFile& AFile, qint64 APosition, qint64 ACount)
{
    if (APosition < 0 || !AFile.seek(APosition))
        return QByteArray();
    return AFile.read(ACount);
}

bool StartsWithID3v2(QFile& AFile)
{
    return ReadAt(AFile, 0, 3) == "ID3";
}

bool HasTrailingAPEv2(QFile& AFile)
{
    const qint64 start = std::max<qint64>(0, AFile.size() - TrailingTagReach);
    return ReadAt(AFile, start, TrailingTagReach).contains("APETAGEX");
}

bool HasTrailingID3v1(QFile& AFile)
{
    return AFile.size() >= 128 && ReadAt(AFile, AFile.size() - 128, 3) == "TAG";
}

// The byte ranges of the top-level "mdat" atoms, as far as the top-level sizes can be followed.
std::vector<std::pair<qint64, qint64>> MediaDataRanges(QFile& AFile)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    const qint64 size = AFile.size();
    qint64 position = 0;
    while (position + 8 <= size) {
        const QByteArray header = ReadAt(AFile, position, 16);
        if (header.size() < 8)
            break;
        qint64 length = qFromBigEndian<quint32>(header.constData());
        if (length == 1 && header.size() == 16)
            length = static_cast<qint64>(qFromBigEndian<quint64>(header.constData() + 8));
        else if (length == 0)
            length = size - position;
        if (length < 8 || length > size - position)
            break;
        if (header.mid(4, 4) == "mdat")
            ranges.emplace_back(position, position + length);
        position += length;
    }
    return ranges;
}

// An "ilst" atom header (a size that fits the file before the name) outside the media data.
bool HasItemListAtom(QFile& AFile)
{
    const std::vector<std::pair<qint64, qint64>> media = MediaDataRanges(AFile);
    auto inMedia = [&media](qint64 APosition) {
        for (const auto& [from, to] : media)
            if (APosition >= from && APosition < to)
                return true;
        return false;
    };
    const QByteArray bytes = ReadAt(AFile, 0, std::min(AFile.size(), LargestMovieSearch));
    for (qsizetype at = bytes.indexOf("ilst", 4); at >= 0; at = bytes.indexOf("ilst", at + 1)) {
        const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at - 4);
        if (length >= 8 && length <= AFile.size() - (at - 4) && !inMedia(at))
            return true;
    }
    return false;
}

bool HasHeaderNear(QFile& AFile, const QByteArray& AMarker)
{
    return ReadAt(AFile, 0, OggHeaderReach).contains(AMarker);
}

QStringList VorbisCommentProblems(const TOSKAudioFile& AFile, QFile& AData)
{
    const TOSKAudioFileFileTypes type = AFile.ActiveFileType();
    bool unread = AFile.VorbisCommentTag().IsErrorFile();
    if (type == aftOGG && AFile.OGGFile().VorbisCommentsOffset() < 0)
        unread = HasHeaderNear(AData, QByteArray("\x03vorbis", 7));
    else if (type == aftOpus && AFile.OpusFile().CommentPacket().isEmpty())
        unread = HasHeaderNear(AData, "OpusTags");
    return unread ? QStringList{"Vorbis comments"} : QStringList();
}

bool ReadsLeadingID3v2(TOSKAudioFileFileTypes AType)
{
    return TOSKAudioFile::SupportsID3v2(AType) || AType == aftAAC || AType == aftMonkey || AType == aftWavePack;
}

} // namespace

QStringList TSourceTagMarkers::UnreadTags(const TOSKAudioFile& AFile)
{
    QFile data(AFile.ActiveFilename());
    if (!data.open(QIODevice::ReadOnly))
        return {};
    const TOSKAudioFileFileTypes type = AFile.ActiveFileType();
    const bool id3v2Read = AFile.ID3v2Tag().Exists();
    QStringList unread;
    if (!id3v2Read && ReadsLeadingID3v2(type) && StartsWithID3v2(data))
        unread << "ID3v2";
    if (!id3v2Read && type == aftWAVE && AFile.WAVFile().ID3ChunkPosition() >= 0)
        unread << "ID3v2";
    if (TOSKAudioFile::SupportsAPEv2(type) && !AFile.APEv2Tag().Exists() && HasTrailingAPEv2(data))
        unread << "APEv2";
    if (TOSKAudioFile::SupportsID3v1(type) && !AFile.ID3v1Tag().Exists() && HasTrailingID3v1(data))
        unread << "ID3v1";
    if (type == aftM4A && !AFile.M4ATag().Exists() && HasItemListAtom(data))
        unread << "MP4";
    if (type == aftFLAC || type == aftOGG || type == aftOpus)
        unread << VorbisCommentProblems(AFile, data);
    if (type == aftWMA) {
        TASFHeader header;
        header.Read(data);
        if (header.IsASF() && header.DescriptionDamaged())
            unread << "ASF";
    }
    return unread;
}
