#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/vorbis/OSKVorbisCommentFieldUnit.h"
#include "taglib/containers/vorbis/VorbisCommentTagIteratorUnit.h"

#include <QList>

class TOSKID3v2AttachedPictureField;

// A Vorbis comment list: a vendor string and "NAME=value" entries, as FLAC files hold it in their
// VORBIS_COMMENT block and Ogg Vorbis files in their comment header. The field list also holds
// the pictures of a FLAC file (TFLACPicture), which are written as blocks of their own.
//
// On loading, legacy names are renamed, entries of the same name are joined with ";", a plain
// RATING gains its K2_RATING and the K2_RATING entries fill the iterator's rating list.
class TOSKAudioFileVorbisCommentTag : public TOSKAbstractTagClass
{
public:
    TOSKAudioFileVorbisCommentTag();

    static constexpr const char* FLACVendor = "reference libFLAC 1.1.0 20030126";
    static constexpr const char* OggVendor = "Xiph.Org libVorbis I 20020717";

    QString GetVersion() const override { return "N/A"; }
    // The body length of a FLAC VORBIS_COMMENT block: vendor + 8 + every existing entry.
    int GetSize() const override;
    // Reads a comment list at the offset. Lengths are checked against what the stream holds; a
    // list that cannot be what it claims marks the tag as an error file.
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // As LoadFromStream, reading only the ALength bytes of the block that holds the list (a FLAC
    // file's comment block), not whatever follows it.
    void LoadFromBlock(QIODevice& AStream, qint64 AOffset, qint64 ALength);
    // Writes the list (with the Ogg packet's "\x03vorbis" unless IsFLAC); no framing byte.
    void SaveToStream(QIODevice& AStream) override;
    QByteArray SaveToBytes();
    // The content of the last entry with that name (ignoring case), or "".
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    // The entry of that name takes the value, or a new entry is appended with the name as given;
    // an empty value keeps the entry but it is no longer written. Setting K2_RATING sets RATING
    // to the number of stars it gives.
    void SetContentByKey(const QString& AKey, const QString& AValue);
    // Without preservation everything goes, pictures included; with it only the known names that
    // are not ReplayGain values.
    void ClearVorbisTag(bool APreserveReplayGain);
    // Every entry is emptied (and so no longer written); pictures stay.
    void Clear();

    void LoadPictures(QIODevice& AStream, const QList<qint64>& AOffsets);
    void AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC);
    // A picture read elsewhere (the picture entries of an Ogg file's comment header).
    void AddPicture(std::unique_ptr<TFLACPicture> APicture);
    // Every picture as a PICTURE block (last-block flag clear).
    void SavePicturesToStream(QIODevice& AStream);
    QByteArray PicturesToBytes();

    TVorbisCommentTagIterator* VorbisIterator() const { return static_cast<TVorbisCommentTagIterator*>(TagIterator()); }
    // The entries of the list (pictures left out), in order.
    QList<TOSKVorbisCommentField*> VorbisFields() const;

    const QByteArray& VendorName() const { return FVendorName; }
    void SetVendorName(const QByteArray& AVendor);
    int CommentCount() const { return FCommentCount; }
    bool IsFLAC() const { return FIsFLAC; }
    void SetIsFLAC(bool AValue);
    qint64 EndPosition() const { return FEndPosition; }
    bool IsErrorFile() const { return FIsErrorFile; }
    bool HasPictures() const { return VorbisIterator()->APICCount() > 0; }

private:
    // Reads the list at AStart from at most AMaxLength bytes.
    void LoadList(QIODevice& AStream, qint64 AStart, qint64 AMaxLength);
    void AddLoadedField(std::unique_ptr<TOSKVorbisCommentField> AField);
    void ImportStandardRating();
    void ParseRatings();

    int FVendorLength = 0;
    QByteArray FVendorName;
    int FCommentCount = 0;
    bool FIsFLAC = false;
    qint64 FEndPosition = 0;
    bool FIsErrorFile = false;
};
