#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagTypesUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A Lyrics3 version 2.00 tag: "LYRICSBEGIN", fields, six digits giving the size of everything
// before them, and "LYRICS200". It sits between an APEv2 tag and an ID3v1 tag, or alone in a
// cache file.
class TOSKLyrics3v2Tag : public TOSKAbstractTagClass
{
public:
    TOSKLyrics3v2Tag();

    QString GetVersion() const override { return "2.0"; }
    // The whole tag including its 15-byte end when it exists, else 0.
    int GetSize() const override { return FExists ? static_cast<int>(FTagSize) : 0; }
    // The position AOffset from ASeekOrigin is where the tag ends.
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // Writes the whole tag at the stream's position.
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    // The whole tag as SaveToStream writes it, with fresh indications.
    QByteArray SaveToBytes() const;
    // Sets the first text field with that ID, or appends a new one.
    void SetContentByKey(const QString& AKey, const QString& AValue);
    // The image field's lines ("" without one), and setting them (creating the field).
    QString GetImages() const;
    void SetImages(const QString& AContent);
    // Removes all fields.
    void Clear();
    // Sets "LYR", "INF", "AUT", "EAL", "EAR" and "ETT" from the lyrics, comment, lyricist, album,
    // artist and title that AProperties answers (the hub's, when a cache is written).
    void FillFromProperties(TOSKAudioFileAbstractPropertyGetter& AProperties);

    quint32 TagSize() const { return FTagSize; }

private:
    // Reads the fields from the bytes between "LYRICSBEGIN" and the size digits.
    void ReadFields(const QByteArray& AFields);
    // "IND" with three flags: lyrics present, lyrics with time stamps, and 0.
    QByteArray Indications() const;

    quint32 FTagSize = 0;
};
