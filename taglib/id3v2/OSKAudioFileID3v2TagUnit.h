#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagIteratorUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagTypesUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TextFrameUnit.h"

#include <QStringList>

#include <functional>

// The ID3v2 tag, the hub of the tag library: every format's tags can be mapped into one, every
// destination is written from one. Versions 2.2, 2.3 and 2.4 are read (2.2 converted to 2.4
// frame IDs), 2.3 or 2.4 is written. The reader is tolerant: it repairs the damage that known
// writers leave and walks over garbage byte by byte.
//
// The whole tag is read into memory first (its size checked against the stream); frames are
// then decoded from that copy, each from exactly its own body bytes.
class TOSKAudioFileID3v2TagClass : public TOSKAbstractTagClass
{
public:
    TOSKAudioFileID3v2TagClass();

    QString GetVersion() const override;
    int GetSize() const override;
    // The tag must begin at the stream position the offset names (a file's start or a cache).
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // Writes the whole tag (header, frames, padding) at the stream's position.
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    // Loads a tag that starts at the first byte of AData.
    void LoadFromBytes(const QByteArray& AData, const QString& AFilename = QString());
    // The tag image SaveToStream writes; empty when the tag has no frames at all.
    QByteArray SaveToBytes();

    // Reads a header at the stream's position (which is kept): true with ASize = size + 10 when
    // it is valid, else false with ASize = 0.
    static bool ID3v2TagExists(QIODevice& AStream, int& ASize);

    TID3v2TagIterator* ID3v2Iterator() const { return FID3v2Iterator; }
    TOSKAudioFileTrackRecord GetTrack() const;
    TOSKAudioFileTrackRecord GetCD() const;
    // Appends a frame; the caller re-links the iterator when it needs the typed lists.
    TOSKID3v2BaseTagField* AddTagItem(std::unique_ptr<TOSKID3v2BaseTagField> AItem);
    // The first frame with that ID, when it is a text frame.
    TOSKID3v2TextField* TextFrame(const QString& AKey) const;
    // Sets the first text frame with that ID, or appends a new one.
    TOSKID3v2TextField* SetTextFrame(const QByteArray& AKey, const QString& AContent);

    quint32 PCNTValue() const;
    // -1 counts one more play (or starts at 1); any other value is stored.
    void SetPCNT(qint64 AValue);
    QString iTunesTSO2() const;
    // Empties the tag without reading; it no longer exists.
    void Clear();

    void ClearComments(bool ANativeOnly);
    void ClearPictures();
    void ClearTXXX();
    void ClearPRIV();
    void ClearPCNT();
    void DeleteTXXXFrame(const QString& ADescription);
    void DeleteTelvaneComment();
    void DeleteTelvaneRatingTXXX();
    void DeleteMMJBRating();
    void ConvertITunesTags();
    void ConvertRatingToMMJB() {}

    TID3v2TagModes ID3v2TagModes() const { return FID3v2TagModes; }
    void SetID3v2TagModes(TID3v2TagModes AModes) { FID3v2TagModes = AModes; }
    bool FastDecoding() const { return FFastDecoding; }
    void SetFastDecoding(bool AValue) { FFastDecoding = AValue; }
    quint32 PaddingSize() const { return FPaddingSize; }
    void SetPaddingSize(quint32 ASize) { FPaddingSize = ASize; }
    bool EmptyTagWritten() const { return FEmptyTagWritten; }
    bool FeaturedArtistConverted() const { return FFeatConverted; }
    int MajorVersion() const { return FMajorVersion; }
    int MinorVersion() const { return FMinorVersion; }
    const TInternalID3v2TagHeader& Header() const { return FID3v2Header; }

    // One of the 85 frame IDs the reader's repairs know (the ID3v2.4 list, TSTU and TYER).
    static bool IsKnownFrameID(const QByteArray& AKey);
    // Four characters, each a digit or a capital letter.
    static bool IsWellFormedFrameID(const QByteArray& AKey);
    // ADescription, or with a number appended ("2", "Cover 2", ...) when AUsed holds it already:
    // readers keep one attached picture per description.
    static QString UniquePictureDescription(const QString& ADescription, const QStringList& AUsed);
    // Gives every picture a description of its own, as ID3v2 demands; a hub that carries several
    // pictures of one description (from FLAC) into an MPEG file needs it.
    void MakePictureDescriptionsUnique();

private:
    // The header and, when it is valid, the whole tag from the stream's position.
    static QByteArray ReadTagBytes(QIODevice& AStream, qint64 AStreamSize);
    static void RecycleReadBuffer(QByteArray&& ABuffer);
    void LoadTag(const QByteArray& ATagBytes, qint64 AStreamSize, const QString& AFilename);
    static int WalkFrames(const TOSKByteStream& AStream, qint64 ATagEnd, bool ASyncSafe, qint64& AOvershoot);
    static bool FrameSizesArePlain(const TOSKByteStream& AStream, qint64 ATagEnd);
    void AppendTextFrame(std::unique_ptr<TOSKID3v2TextField> AFrame);
    void CompleteRecordingDate();
    void ReadFrames(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised);
    void ReadVersion22Frames(TOSKByteStream& AStream, qint64 ATagEnd);
    void ReadVersion22Frame(TOSKByteStream& AStream, const TID3v22FrameHeader& AHeader);
    void ReadVersion23Frames(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised);
    // One round of the version 2.3/2.4 reader; sets AStop when reading must end.
    void ReadVersion23Frame(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised, bool& AStop);
    // Repairs of damaged headers before the frame is read; false when this round is over.
    bool RepairFrameHeader(TOSKByteStream& AStream, TID3v2FrameHeader& AHeader, qint64 ATagEnd, bool& AStop);
    void DispatchFrame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader, bool AUnsync);
    void ReadUserTextFrame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader, bool AUnsync);
    void ReadConvertedVersion23Frame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader, bool AUnsync);
    void RecomputeSizeAfterNORM(QIODevice& AStream, qint64 ATagStart);

    template <class TFrame>
    TFrame* AppendFrame(std::unique_ptr<TFrame> AFrame);
    void RemoveFrames(const std::function<bool(const TOSKAbstractTagField*)>& AMatches, bool AFirstOnly = false);

    void ApplyConversionsAfterReading();
    void MergeFeaturedArtist();
    void CarryOverRating();
    void ConvertMusicMatchPreference();
    void SnapRating();
    void SplitTrackAndDisc();

    void ApplyPreSaveConversions();
    void MirrorRatingToMusicMatch();
    void EmptyEqualSortOrders();
    void WriteReleaseTypeAsCompilation();
    void DownConvertToVersion23();
    void ReorderPictures();

    TID3v2TagIterator* FID3v2Iterator;
    bool FFeatConverted = false;
    int FMajorVersion = 0;
    int FMinorVersion = 0;
    TInternalID3v2TagHeader FID3v2Header;
    TID3v2TagModes FID3v2TagModes;
    bool FFastDecoding = false;
    quint32 FPaddingSize = 0;
    bool FEmptyTagWritten = false;
    bool FNORMSeen = false;
};
