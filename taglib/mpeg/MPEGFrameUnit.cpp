/*
 * Decodes one MPEG audio frame header, plus the optional Xing/Info, VBRI and LAME tag data that
 * can follow it, into a TMPEGFrame. ReadFrame reads four header bytes at the stream position and
 * hands them to DecodeFrameHeader, which derives bitrate, sample rate, frame length and frame time
 * through TMPEGCodeTables. ReadVBRIHeader and ReadXingHeader take their offsets from the stream
 * position, counted after the four header bytes, and ReadLAMETag reads at the position it is
 * given. ReadVBRIHeader always moves the stream back to where it started. ReadXingHeader and
 * ReadLAMETag do so only when nothing matches; otherwise they leave it after the data they read.
 */
#include "taglib/mpeg/MPEGFrameUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"
#include "taglib/mpeg/MPEGCodeTablesUnit.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t ModeMono = 3;
constexpr uint8_t Layer1 = 3;
// Offset of the VBRI identifier, counted from the stream position on entry.
constexpr qint64 VBRIOffset = 32;
constexpr qint64 VBRIFieldsSize = 22; // version … frames per entry
constexpr qint64 LAMEStringSize = 9;
constexpr qint64 LAMEFieldsSize = 27; // the rest of the 36-byte tag

// Indexed by bits 2-4 of the LAME tag's misc byte: three bits, eight names.
constexpr std::array<const char*, 8> LameStereoModes = {"mono", "stereo", "dual", "joint",
                                                        "force", "auto", "intensity", "unidentified/different"};
// Indexed by the top two bits of that byte.
constexpr std::array<const char*, 4> LameInputFrequencies = {"32kHz or smaller", "44.1 khz", "48 kHz",
                                                             "higher than 48 kHz"};

QString TagRevisionName(uint8_t ARevision)
{
    switch (ARevision) {
    case 0: return QStringLiteral("rev0");
    case 1: return QStringLiteral("rev1");
    case 15: return QStringLiteral("reserved");
    default: return QStringLiteral("unknown");
    }
}

// Every method the LAME tag's nibble names; the gaps (7, 10-15) are unassigned.
QString VBRMethodName(uint8_t AMethod)
{
    switch (AMethod) {
    case 1: return QStringLiteral("cbr");
    case 2: return QStringLiteral("abr");
    case 3: return QStringLiteral("vbr old / vbr rh");
    case 4: return QStringLiteral("vbr mtrh");
    case 5: return QStringLiteral("vbr mt");
    case 6: return QStringLiteral("vbr");
    case 8: return QStringLiteral("cbr 2-pass");
    case 9: return QStringLiteral("abr 2-pass");
    default: return QStringLiteral("unknown");
    }
}

// Surround is three bits of the preset word, so values 4-7 fall to the default.
QString SurroundName(uint8_t ASurround)
{
    switch (ASurround) {
    case 1: return QStringLiteral("DPL encoding");
    case 2: return QStringLiteral("DPL2 encoding");
    case 3: return QStringLiteral("Ambisonic encoding");
    default: return QStringLiteral("no surround info");
    }
}

// The gain byte: bit 7 the sign, bits 0-6 steps of 1.5 dB; 0x80 (minus zero) reads as 0 dB.
QString GainText(uint8_t AGain)
{
    // 0x86 gives "-9 dB" and 0x06 gives "9 dB"; %g drops trailing zeros, so 0x03 gives "4.5 dB".
    const double magnitude = (AGain & 0x7F) * 1.5;
    const bool negative = AGain > 0x7F && AGain != 0x80;
    return QString::asprintf(negative ? "-%g dB" : "%g dB", magnitude);
}

} // namespace

void ReadFrame(TMPEGFrame& AFrame, QIODevice* AStream)
{
    // The offset is taken before the read. DecodeFrameHeader sets FOffset to its AOffset of 0, so
    // it is overwritten afterwards.
    const qint64 offset = AStream->pos();
    const QByteArray header = ReadUpTo(AStream, 4);
    // A short read passes a size below 4, which leaves the frame invalid and not blank.
    DecodeFrameHeader(AFrame, reinterpret_cast<const uint8_t*>(header.constData()), header.size(), 0);
    AFrame.FOffset = ClampedTo<uint32_t>(offset);
}

void DecodeFrameHeader(TMPEGFrame& AFrame, const uint8_t* AData, qint64 ASize, qint64 AOffset)
{
    AFrame.FIsXing = false;
    AFrame.FOffset = ClampedTo<uint32_t>(AOffset);
    // AOffset indexes into AData; with fewer than four bytes there, every byte counts as 0.
    const bool complete = AOffset >= 0 && ASize - AOffset >= 4;
    const uint8_t b0 = complete ? AData[AOffset] : 0, b1 = complete ? AData[AOffset + 1] : 0;
    const uint8_t b2 = complete ? AData[AOffset + 2] : 0, b3 = complete ? AData[AOffset + 3] : 0;
    // Only the sync bits decide validity here, a looser test than IsStrictHeader. Reserved codes
    // pass and get 0 from the tables.
    AFrame.FIsValid = complete && b0 == 0xFF && b1 >= 0xE0;
    // Four zero bytes are reported separately from validity.
    AFrame.FIsBlank = complete && (b0 | b1 | b2 | b3) == 0;
    // On an invalid header, every field below keeps its earlier value.
    if (!AFrame.FIsValid)
        return;

    AFrame.FMPEGVersion = (b1 >> 3) & 0x03;
    AFrame.FMPEGLayer = (b1 >> 1) & 0x03;
    AFrame.FCRCProtected = (b1 & 0x01) == 0;
    AFrame.FBitrate = TMPEGCodeTables::Bitrate(AFrame.FMPEGVersion, AFrame.FMPEGLayer, b2 >> 4);
    AFrame.FSampleRate = TMPEGCodeTables::SampleRate(AFrame.FMPEGVersion, (b2 >> 2) & 0x03);
    AFrame.FPadding = (b2 & 0x02) != 0;
    AFrame.FPrivate = (b2 & 0x01) != 0;
    AFrame.FStereo = (b3 >> 6) == 1;
    AFrame.FJointStereo = ((b3 >> 4) & 0x03) == 1;
    AFrame.FCopyright = (b3 & 0x08) != 0;
    AFrame.FOriginal = (b3 & 0x04) != 0;
    AFrame.FEmphasis = b3 & 0x03;
    // The low bit of the version code is 1 for MPEG 1 (3) and for the reserved code 1, and 0 for
    // MPEG 2 and 2.5. ReadXingHeader chooses its offsets by it.
    AFrame.h_id = (b1 >> 3) & 0x01;
    AFrame.h_mode = b3 >> 6;
    // The fields above are already set, but with no sample rate the frame is marked invalid, and
    // length and time keep their earlier values.
    if (AFrame.FSampleRate == 0) {
        AFrame.FIsValid = false;
        return;
    }

    AFrame.FSamplesPerFrame = TMPEGCodeTables::SamplesPerFrame(AFrame.FMPEGVersion, AFrame.FMPEGLayer);
    const double bitrate = AFrame.FBitrate;
    const double sampleRate = AFrame.FSampleRate;
    // For Layer I, 384 kbit/s at 48000 Hz gives 48000 × 384 ÷ 48000 = 384 bytes. For the others,
    // 1152 × 128 × 1000 ÷ (44100 × 8) ≈ 417.96, or 418.96 padded; the fraction is kept.
    if (AFrame.FMPEGLayer == Layer1)
        AFrame.FFrameLength = 48000.0 * bitrate / sampleRate + (AFrame.FPadding ? 4 : 0);
    else
        AFrame.FFrameLength = AFrame.FSamplesPerFrame * bitrate * 1000.0 / (sampleRate * 8) + (AFrame.FPadding ? 1 : 0);
    // Milliseconds per frame: 1152 samples at 44100 Hz last about 26.12 ms.
    AFrame.FFrameTime = AFrame.FSamplesPerFrame * 1000.0 / sampleRate;
}

void ReadVBRIHeader(TMPEGFrame& AFrame, QIODevice* AStream)
{
    const qint64 afterHeader = AStream->pos();
    const QByteArray id = ReadUpToAt(AStream, afterHeader + VBRIOffset, 4);
    if (id == "VBRI") {
        AFrame.FIsVBRI = true;
        // The 22 bytes hold seven 16-bit and two 32-bit big-endian fields, read in this order.
        TOSKByteStream fields(ReadUpTo(AStream, VBRIFieldsSize));
        AFrame.FVBRIVersion = fields.ReadU16BE();
        AFrame.FVBRIDelay = fields.ReadU16BE();
        AFrame.FVBRIQuality = fields.ReadU16BE();
        AFrame.FVBRIBytes = fields.ReadU32BE();
        AFrame.FVBRIFrames = fields.ReadU32BE();
        AFrame.FVBRITocEntries = fields.ReadU16BE();
        AFrame.FVBRIScale = fields.ReadU16BE();
        AFrame.FVBRISizePerEntry = fields.ReadU16BE();
        AFrame.FVBRIFramesPerEntry = fields.ReadU16BE();
        // TOC length in bytes, widened before multiplying: 100 entries of 2 bytes give 200.
        AFrame.FVBRITOCSize = static_cast<uint32_t>(AFrame.FVBRISizePerEntry) * AFrame.FVBRITocEntries;
    }
    SeekWithin(AStream, afterHeader);
}

void ReadXingHeader(TMPEGFrame& AFrame, QIODevice* AStream)
{
    AFrame.FErrorInXingHeader = false;
    const qint64 afterHeader = AStream->pos();
    const bool mono = AFrame.h_mode == ModeMono;
    // Offsets of the Xing identifier after the header: 17 or 32 for MPEG 1 mono or otherwise, and
    // 9 or 17 for the rest, as in VBRHeaderOffset without the 4 header bytes.
    if (AFrame.h_id == 1)
        AFrame.FExpectedXingOffset = mono ? 17 : 32;
    else
        AFrame.FExpectedXingOffset = mono ? 9 : 17;

    // The expected offset is tried first. The fixed offsets 9, 17 and 32 follow, so an identifier
    // found at another offset is still read, with FErrorInXingHeader set.
    const std::array<qint64, 4> probes = {AFrame.FExpectedXingOffset, 9, 17, 32};
    // A set padding bit moves every probe one byte further.
    const qint64 paddingShift = AFrame.FPadding ? 1 : 0;
    for (size_t probe = 0; probe < probes.size(); ++probe) {
        const QByteArray id = ReadUpToAt(AStream, afterHeader + probes[probe] + paddingShift, 4);
        // The "Xing" and "Info" identifiers are read alike.
        if (id != "Xing" && id != "Info")
            continue;
        AFrame.FIsXing = true;
        AFrame.FErrorInXingHeader = probe != 0;
        // The flag word follows the identifier. Bits 0-3 announce frames, bytes, TOC and quality,
        // and each field is present only when its bit is set, in that order, so the reads below
        // follow the actual layout.
        const uint32_t flags = TOSKByteStream(ReadUpTo(AStream, 4)).ReadU32BE();
        AFrame.FXINGFlags = TXINGFlags{(flags & 0x1) != 0, (flags & 0x2) != 0, (flags & 0x4) != 0, (flags & 0x8) != 0};
        if (AFrame.FXINGFlags.Frames)
            AFrame.FXingFrames = TOSKByteStream(ReadUpTo(AStream, 4)).ReadU32BE();
        if (AFrame.FXINGFlags.Bytes)
            AFrame.FXingBytes = TOSKByteStream(ReadUpTo(AStream, 4)).ReadU32BE();
        if (AFrame.FXINGFlags.TOC) {
            const QByteArray toc = ReadUpTo(AStream, 100);
            // The table is zeroed first, so a short read leaves its remaining entries at 0.
            AFrame.FXingToc.fill(0);
            std::copy(toc.cbegin(), toc.cend(), AFrame.FXingToc.begin());
        }
        if (AFrame.FXINGFlags.Quality)
            AFrame.FXingQuality = TOSKByteStream(ReadUpTo(AStream, 4)).ReadU32BE();
        // The stream stays after the last field read, and this records that position.
        AFrame.FXingEndPos = ClampedTo<uint32_t>(AStream->pos());
        return;
    }
    SeekWithin(AStream, afterHeader);
}

void ReadLAMETag(TMPEGFrame& AFrame, QIODevice* AStream)
{
    const qint64 tagStart = AStream->pos();
    AFrame.FLAMEString = QString::fromLatin1(ReadUpTo(AStream, LAMEStringSize));
    const QString lowerCase = AFrame.FLAMEString.toLower();
    // Any occurrence of "lame" or "gogo", in either case, within the nine characters counts; only
    // then are the tag fields read.
    AFrame.FIsLAME = lowerCase.contains("lame") || lowerCase.contains("gogo");
    if (!AFrame.FIsLAME) {
        SeekWithin(AStream, tagStart);
        return;
    }

    // The remaining 27 bytes are read at once and parsed in order from memory.
    TOSKByteStream tag(ReadUpTo(AStream, LAMEFieldsSize));
    const uint8_t revisionAndMethod = tag.ReadU8();
    AFrame.FLameTagRevision = TagRevisionName(revisionAndMethod >> 4);
    AFrame.FLameVBRMethod = VBRMethodName(revisionAndMethod & 0x0F);
    AFrame.FLameIsABR = (revisionAndMethod & 0x0F) == 2;
    // Stored in units of 100 Hz: a byte of 195 gives 19500.
    AFrame.FLameLowpass = tag.ReadU8() * 100u;
    tag.Skip(8); // peak amplitude and the two replay-gain words

    const uint8_t encodingFlags = tag.ReadU8();
    AFrame.FLame_nspsytune = (encodingFlags & 0x10) != 0;
    AFrame.FLame_nssafejoint = (encodingFlags & 0x20) != 0;
    AFrame.FLame_nogap_continued = (encodingFlags & 0x40) != 0;
    AFrame.FLame_nogap_continuation = (encodingFlags & 0x80) != 0;
    // The low nibble is the ATH type; the high four bits are the flags above.
    AFrame.FLameATH = encodingFlags & 0x0F;
    AFrame.FLameMinimumBitrate = tag.ReadU8();

    const uint8_t c0 = tag.ReadU8(), c1 = tag.ReadU8(), c2 = tag.ReadU8();
    // Three bytes hold two 12-bit values. Bytes 0x24 0x02 0x10 give a delay of 0x24 × 16 + 0 = 576
    // and padding of 2 × 256 + 0x10 = 528.
    AFrame.FLameEncoderDelay = c0 * 16u + (c1 >> 4);
    AFrame.FLamePaddedSamples = (c1 & 0x0Fu) * 256u + c2;

    const uint8_t misc = tag.ReadU8();
    AFrame.FLameNoiseShaping = misc & 0x03;
    // The masks keep both lookups in range: three bits for eight modes, two bits for four
    // frequencies.
    AFrame.FLameStereoMode = QString::fromLatin1(LameStereoModes[(misc >> 2) & 0x07]);
    AFrame.FLameUnwiseSettings = (misc & 0x20) != 0;
    AFrame.FLameInputFreq = QString::fromLatin1(LameInputFrequencies[misc >> 6]);

    AFrame.FLameGain = GainText(tag.ReadU8());
    // Surround takes bits 11-13 of the word, and the preset takes the low 11 bits.
    const uint16_t presetAndSurround = tag.ReadU16BE();
    AFrame.FLameSurroundInfo = SurroundName((presetAndSurround >> 11) & 0x07);
    AFrame.FLamePreset = presetAndSurround & 0x07FF;
    AFrame.FLameLength = tag.ReadU32BE();
    // The music CRC and the tag CRC (2 bytes each) close the tag; the read above covered them.
}
