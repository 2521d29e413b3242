#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v1/OSKAudioFileID3v1TypesUnit.h"

// The fixed 128-byte ID3v1 record at the very end of a file (or alone, as a cache file).
// The tag owns its seven fields; its list refers to them, in record order, only while a tag
// was loaded.
class TOSKID3v1Tag : public TOSKAbstractTagClass
{
public:
    static constexpr int TagSize = 128;

    TOSKID3v1Tag();

    QString GetVersion() const override;
    int GetSize() const override;
    // Reads the last 128 bytes of the stream; the offset arguments are not used.
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // Writes exactly 128 bytes at the stream's position.
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString& AKey) const override;
    bool GetIsEmpty() const override { return false; }

    // Reads a record from 128 bytes; the tag exists when they begin with "TAG".
    void LoadFromBytes(const QByteArray& ARecord, qint64 ARecordOffset);
    QByteArray SaveToBytes() const;

    bool TagIsEmpty() const;
    void SetContentByKey(const QString& AKey, const QString& AValue);
    void SetContentByKeyAsInteger(const QString& AKey, int AValue);
    void Clear();

    TOSKID3v1TextField& TitleField() { return FTitleField; }
    TOSKID3v1TextField& ArtistField() { return FArtistField; }
    TOSKID3v1TextField& AlbumField() { return FAlbumField; }
    TOSKID3v1ValueField& YearField() { return FYearField; }
    TOSKID3v1TextField& CommentField() { return FCommentField; }
    TOSKID3v1ValueField& TrackField() { return FTrackField; }
    TOSKID3v1GenreField& GenreField() { return FGenreField; }
    int MajorVersion() const { return FMajVersion; }
    int MinorVersion() const { return FMinVersion; }

private:
    TOSKAbstractTagField* FieldByKey(const QString& AKey) const;

    TOSKID3v1TextField FTitleField{"Title"};
    TOSKID3v1TextField FArtistField{"Artist"};
    TOSKID3v1TextField FAlbumField{"Album"};
    TOSKID3v1ValueField FYearField{"Year"};
    TOSKID3v1TextField FCommentField{"Comment"};
    TOSKID3v1ValueField FTrackField{"Track"};
    TOSKID3v1GenreField FGenreField{"Genre"};
    int FMajVersion = 1;
    int FMinVersion = 0;
};
