#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>

class QIODevice;

// Which optional fields a Xing/Info header carries (flag bits 0-3).
struct TXINGFlags
{
    bool Frames = false;
    bool Bytes = false;
    bool TOC = false;
    bool Quality = false;
};

// One frame header as the stream checker sees it, with the Xing/Info, VBRI and LAME data that
// the first frame of a file may carry.
struct TMPEGFrame
{
    bool FIsValid = false;
    uint8_t FMPEGVersion = 0; // raw version code (TMPEGVersion)
    uint8_t FMPEGLayer = 0;   // raw layer code (TMPEGLayer)
    bool FCRCProtected = false;
    uint32_t FBitrate = 0;    // kbit/s
    uint32_t FSampleRate = 0; // Hz
    bool FPadding = false;
    bool FPrivate = false;
    bool FStereo = false;      // the mode bits are 01
    bool FJointStereo = false; // the mode-extension bits are 01
    bool FCopyright = false;
    bool FOriginal = false;
    uint8_t FEmphasis = 0;
    uint32_t FOffset = 0; // file offset of the header
    uint32_t FSamplesPerFrame = 0;
    double FFrameLength = 0.0; // bytes
    double FFrameTime = 0.0;   // milliseconds

    bool FIsXing = false;
    TXINGFlags FXINGFlags;
    bool FErrorInXingHeader = false; // the Xing/Info header stood at an unexpected offset
    uint32_t FXingFrames = 0;
    uint32_t FXingBytes = 0;
    std::array<uint8_t, 100> FXingToc{};
    uint32_t FXingQuality = 0;
    uint32_t FXingEndPos = 0;
    uint32_t FExpectedXingOffset = 0;

    bool FIsLAME = false;
    QString FLAMEString;
    QString FLameTagRevision;
    QString FLameVBRMethod;
    uint32_t FLameLowpass = 0; // Hz
    bool FLame_nspsytune = false;
    bool FLame_nssafejoint = false;
    bool FLame_nogap_continued = false;
    bool FLame_nogap_continuation = false;
    uint8_t FLameATH = 0;
    uint32_t FLameMinimumBitrate = 0;
    uint32_t FLameEncoderDelay = 0;
    uint32_t FLamePaddedSamples = 0;
    uint8_t FLameNoiseShaping = 0;
    QString FLameStereoMode;
    bool FLameUnwiseSettings = false;
    QString FLameInputFreq;
    QString FLameGain;
    QString FLameSurroundInfo;
    uint32_t FLamePreset = 0;
    uint32_t FLameLength = 0;
    bool FLameIsABR = false;

    bool FIsBlank = false; // the four header bytes are all zero
    uint8_t h_id = 0;      // 1 for MPEG 1
    uint8_t h_mode = 0;

    bool FIsVBRI = false;
    uint16_t FVBRIVersion = 0;
    uint16_t FVBRIDelay = 0;
    uint16_t FVBRIQuality = 0;
    uint32_t FVBRIBytes = 0;
    uint32_t FVBRIFrames = 0;
    uint16_t FVBRITocEntries = 0;
    uint16_t FVBRIScale = 0;
    uint16_t FVBRISizePerEntry = 0;
    uint16_t FVBRIFramesPerEntry = 0;
    uint32_t FVBRITOCSize = 0;
};

// Decodes the four header bytes at the stream position and leaves the stream after them.
// Bytes that could not be read make the frame invalid.
void ReadFrame(TMPEGFrame& AFrame, QIODevice* AStream);
// The same decoding of the four bytes at AOffset of a buffer of ASize bytes (fewer than four left
// make the frame invalid), for a walk over a file held in memory.
void DecodeFrameHeader(TMPEGFrame& AFrame, const uint8_t* AData, qint64 ASize, qint64 AOffset);
// Reads a VBRI header 32 bytes after the header; the stream position is always restored.
void ReadVBRIHeader(TMPEGFrame& AFrame, QIODevice* AStream);
// Looks for a Xing/Info header after the side information; on success the stream is left after
// the Xing data, otherwise its position is restored.
void ReadXingHeader(TMPEGFrame& AFrame, QIODevice* AStream);
// Reads a LAME (or GOGO) tag at the stream position; on success the stream is left after it,
// otherwise its position is restored.
void ReadLAMETag(TMPEGFrame& AFrame, QIODevice* AStream);
