#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class TOSKAudioFileVorbisCommentTag;

// A FLAC stream: "fLaC", a chain of metadata blocks (STREAMINFO first, the last one flagged),
// then the audio frames. The reader takes the stream properties from STREAMINFO and notes where
// the comment block, the pictures and the padding lie; SaveTag rewrites a file with a new comment
// list and pictures, keeping the audio and every other block.
class TOSKAudioFileFLACFile : public TOSKAbstractFile
{
public:
    // The largest body a metadata block can hold (its length has 24 bits).
    static constexpr qint64 LargestBlockBody = 0xFFFFFF;

    // AOffset is where "fLaC" is expected: after a leading ID3v2 tag. Never raises; a stream that
    // is not FLAC or whose blocks run past its end reports Exists false.
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    // Writes AFilename anew: "fLaC", STREAMINFO, the comment list, the pictures, padding when the
    // original had some or there are pictures, the original's other blocks, the audio. No ID3v2
    // and no ID3v1 tag are written back. The new file is complete under a temporary name before
    // it replaces the original; on any error the original is left as it was and the error is
    // raised. The "original" values are those a load of the same file gave.
    static void SaveTag(const QString& AFilename, TOSKAudioFileVorbisCommentTag* AVorbisTag, bool AHasID3v1,
                        bool AOriginalHasPadding, bool AOriginalHasUnknownBlocks, uint32_t AOriginalRawDataStart,
                        int ANumberOfUnknownBlocks, bool AModifyTime);
    // The temporary name the rewrite uses: the name + "~", or for names of 256 characters or
    // more the name with its last character replaced by "~".
    static QString TemporaryName(const QString& AFilename);

    int NumberOfUnknownBlocks() const { return FNumberOfUnknownBlocks; }
    bool HasUnknownBlocks() const { return FHasUnknownBlocks; }
    // A block's declared length was wrong and the chain was found again after it: the file is
    // read, but not rewritten.
    bool ChainResynchronised() const { return FChainResynchronised; }
    bool HasPadding() const { return FPaddingOffset >= 0; }
    bool HasPictures() const { return !FPictureOffsets.isEmpty(); }
    bool PicturesAfterComments() const
    {
        return HasPictures() && FVorbisCommentsOffset < FPictureOffsets.first();
    }
    bool HeaderFound() const { return FHeaderFound; }
    const QList<qint64>& PictureOffsets() const { return FPictureOffsets; }
    qint64 VorbisCommentsOffset() const { return FVorbisCommentsOffset; }
    qint64 VorbisCommentsLength() const { return FVorbisCommentsLength; }
    qint64 PaddingOffset() const { return FPaddingOffset; }
    uint32_t RawDataStart() const { return FRawDataStart; }
    int64_t Samples() const { return FSamples; }
    // The body of the CUESHEET block, empty when the file has none.
    const QByteArray& CueSheetBlock() const { return FCueSheetBlock; }
    // The facade names the profile after the comment list's vendor.
    void SetProfileName(const QString& AName) { FProfileName = AName; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("FLAC"); }

private:
    void ReadStreamInfo(const QByteArray& AHeader);
    void WalkBlocks(QIODevice* AStream, qint64 AFirstHeader);

    int FNumberOfUnknownBlocks = 0;
    bool FHasUnknownBlocks = false;
    bool FChainResynchronised = false;
    qint64 FPaddingOffset = -1;
    int64_t FSamples = 0;
    qint64 FVorbisCommentsOffset = -1;
    qint64 FVorbisCommentsLength = 0;
    QList<qint64> FPictureOffsets;
    QByteArray FCueSheetBlock;
    bool FHeaderFound = false;
    uint32_t FRawDataStart = 0;
};
