#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

// The decoded first frame header of a file. The default values are the reset state, chosen so
// that the name lookups answer "MPEG ?", "Unknown" and "Unknown" for a file without frames.
struct TMPEGFrameData
{
    bool Found = false;
    int32_t Position = 0; // offset of the header inside the block it was found in
    uint16_t Size = 0;    // frame length in bytes
    bool Xing = false;    // the six bytes after the header are zero (an information frame)
    std::array<uint8_t, 4> Data{};
    uint8_t VersionID = 1;
    uint8_t LayerID = 0;
    bool ProtectionBit = false; // true when a CRC follows the header
    uint16_t BitRateID = 0;
    uint16_t SampleRateID = 3;
    bool PaddingBit = false;
    bool PrivateBit = false;
    uint8_t ModeID = 4;
    uint8_t ModeExtensionID = 4;
    bool CopyrightBit = false;
    bool OriginalBit = false;
    uint8_t EmphasisID = 2;
    uint32_t VerifiedBitrate = 0;

    // Every field zero: the state a block search starts from.
    static TMPEGFrameData Zeroed();
};

// A Xing or VBRI header found in the first frame.
struct TMPEGVBRData
{
    bool Found = false;
    QByteArray ID;      // "Xing" or "VBRI"
    int32_t Frames = 0;
    int32_t Bytes = 0;
    uint8_t Scale = 0;
    QString VendorID;   // Xing: the eight characters after the quality field (e.g. LAME3.97)
};

// Looks at a whole MPEG audio file once: skips the ID3v2 tag and zero padding, finds the first
// frame header confirmed by a second one, reads its Xing or VBRI header, looks for an encoder
// name near the end and answers the stream's properties. The static functions are the pieces the
// stream-properties reader of MPEG files shares with it.
class TMPEGInfoClass
{
public:
    // The size of the blocks searched for a first frame.
    static constexpr qint64 SearchBlockSize = 3458;

    // Decodes the file and returns the file offset of the found header (the start of the last
    // block read when none was found).
    int32_t Decode2(QIODevice* fsMP3Stream, int32_t ID3v2Size, bool ID3v1Exists);

    const TMPEGFrameData& Frame() const { return FFrame; }
    const TMPEGVBRData& VBRFrame() const { return FVBR; }
    bool VBR() const { return FVBR.Found; }
    int32_t FileSize() const { return FFileLength; }
    void SetFileSize(int32_t AFileSize) { FFileLength = AFileSize; }
    QString MPEGVersion() const;
    QString MPEGLayer() const;
    uint16_t Bitrate() const;
    uint16_t Frequency() const;
    bool ProtectionBit() const { return FFrame.ProtectionBit; }
    bool PaddingBit() const { return FFrame.PaddingBit; }
    bool CopyrightBit() const { return FFrame.CopyrightBit; }
    bool OriginalBit() const { return FFrame.OriginalBit; }
    QString Channels() const;
    uint8_t ChannelsI() const { return FFrame.ModeID; }
    uint8_t ModeExtension() const { return FFrame.ModeExtensionID; }
    QString Emphasis() const;
    uint8_t EmphasisID() const { return FFrame.EmphasisID; }
    QString Encoder() const;
    double Duration() const;
    int32_t TotalFrames() const;
    uint16_t FrameSize() const { return FFrame.Size; }
    uint32_t StartPosition() const { return FStartPosition; }
    uint8_t MPEGVersionAsInt() const { return FFrame.VersionID; }
    uint8_t MPEGLayerAsInt() const { return FFrame.LayerID; }

    // --- Shared with the stream-properties reader ---

    // The strict test on four header bytes.
    static bool IsStrictHeader(const uint8_t* AHeader);
    // The fields of four header bytes (Found, Position, Size and Xing left unset).
    static TMPEGFrameData DecodeHeader(const uint8_t* AHeader);
    static uint16_t FrameSizeOf(const TMPEGFrameData& AFrame);
    // Searches the start positions 0 … 1729 of one block for a confirmed header and reads the
    // VBR header of the frame found. Returns AFrame.Found.
    static bool FindFirstFrame(const QByteArray& ABlock, TMPEGFrameData& AFrame, TMPEGVBRData& AVBR);
    // A "LAME…" or "GOGO" string among the last 2 × frame size + 1 windows of the block.
    static QString FindVendorString(const QByteArray& ABlock, int AFrameSize);

    static uint16_t DerivedBitrate(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR);
    static double DerivedDuration(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, qint64 AID3v2Size,
                                  qint64 AFileLength);
    static int32_t DerivedTotalFrames(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, qint64 AID3v2Size,
                                      qint64 AFileLength);
    // Index into the encoder names; AVendorID is the string found near the end of the file.
    static int DerivedEncoderCode(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, const QString& AVendorID);
    static QString DerivedEncoderName(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, const QString& AVendorID);

private:
    void Reset();

    int32_t FID32Size = 0;
    TMPEGFrameData FFrame;
    TMPEGVBRData FVBR;
    int32_t FFileLength = 0;
    QString FVendorID;
    uint32_t FStartPosition = 0;
};
