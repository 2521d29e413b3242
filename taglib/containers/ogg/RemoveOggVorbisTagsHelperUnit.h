#pragma once

#include <QByteArray>
#include <QString>

// Removes every comment of an Ogg Vorbis file, ReplayGain values and pictures included: the
// comment header keeps the file's vendor string and lists no entries.
class TRemoveOggVorbisTagsHelper
{
public:
    // The file's layout, vendor and main comments; false when it is not an Ogg Vorbis file.
    bool ReadFromFile(const QString& FileName);
    // Writes the empty comment header; false when the file is not an Ogg Vorbis file or cannot be
    // rewritten (it is then unchanged).
    bool ClearTag(const QString& FileName);
    // ReadFromFile, then ClearTag; raises the rewrite's error, so that a caller never takes a
    // failed removal for a done one.
    static void DeleteOggVorbisTags(const QString& AFilename);

    qint64 FileSize() const { return FFileSize; }
    const QString& Title() const { return FTitle; }
    const QString& Artist() const { return FArtist; }
    const QString& Album() const { return FAlbum; }
    quint16 Track() const { return FTrack; }
    const QString& Date() const { return FDate; }
    const QString& Genre() const { return FGenre; }
    const QString& Comment() const { return FComment; }
    const QByteArray& Vendor() const { return FVendor; }

private:
    QByteArray EmptyCommentPacket() const;

    bool FRead = false;
    qint64 FFileSize = 0;
    QString FTitle, FArtist, FAlbum;
    quint16 FTrack = 0;
    QString FDate, FGenre, FComment;
    QByteArray FVendor;
};
