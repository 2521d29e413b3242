/*
 * Reads the stream properties of an ASF file from the objects of its header. LoadFromStream resets
 * the reader and checks the leading header frame's GUID. It then loads the header into memory, at
 * most its declared size, and walks the declared number of objects, handing each object's body to
 * the reader chosen by its GUID. File properties give size, maximum bit rate and play time, and
 * stream properties give the channels and sample rate of an audio stream. The codec list's
 * description fills only values still zero or undefined when it is reached, so the order of
 * objects in the file decides which source wins.
 */
#include "taglib/containers/asf/ASFPropertyReaderUnit.h"

#include "taglib/containers/asf/ASFAttributeUnit.h"
#include "taglib/containers/asf/ASFFrameUnit.h"
#include "taglib/containers/asf/ASFGuidUnit.h"
#include "taglib/containers/asf/ASFHeaderUnit.h"
#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QIODevice>
#include <QStringList>

#include <cmath>

namespace {

// The first number of a text ("64" of "64 kbps"), or -1.
int LeadingNumber(const QString& AText)
{
    // The whole trimmed text must be a number: callers cut the unit off first, so "64 " gives 64,
    // while "64k" or an empty text gives -1.
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

// A lookup on the exact kHz figure: 44 gives 44100 and 11 gives 11025, while 96 or the -1 of an
// unreadable number give 0.
uint32_t TASFPropertyReader::SampleRateFromKHz(int AKHz)
{
    static const struct
    {
        int KHz;
        uint32_t Rate;
    } rates[] = {{8, 8000},   {11, 11025}, {12, 12000}, {16, 16000}, {22, 22050},
                 {24, 24000}, {32, 32000}, {44, 44100}, {48, 48000}};
    for (const auto& entry : rates)
        if (entry.KHz == AKHz)
            return entry.Rate;
    return 0;
}

void TASFPropertyReader::LoadFromStream(QIODevice* AStream)
{
    *this = TASFPropertyReader();
    // The reader is reset just above, so a file that fails the GUID check leaves every property at
    // its default and ValidFile false.
    const QByteArray start = ReadUpToAt(AStream, 0, TASFHeaderFrame::HeaderSize);
    TOSKByteStream startStream(start);
    TASFHeaderFrame header;
    if (!header.Read(startStream) || header.IDGUID != QLatin1String(ASFGuid::Header))
        return;
    FValidFile = true;
    // The smallest of the declared header size, the file size and LargestHeader: a header
    // declaring 5000 bytes in a 3000-byte file reads 3000.
    const qint64 size = static_cast<qint64>(
        std::min<quint64>(header.ObjectSize, static_cast<quint64>(std::min<qint64>(AStream->size(), TASFHeader::LargestHeader))));
    AStream->seek(0);
    TOSKByteStream objects(AStream->read(std::max<qint64>(size, 0)));
    objects.Seek(TASFHeaderFrame::HeaderSize);
    for (quint32 index = 0; index < header.HeaderObjects; ++index) {
        const qint64 objectStart = objects.Position();
        TASFFrame frame;
        // Remaining is measured after the frame header was read, hence the added HeaderSize: with
        // 100 bytes left, an ObjectSize up to 124 is accepted. A frame that is unreadable, smaller
        // than its own header or longer than what is left ends the walk.
        if (!frame.Read(objects) || frame.ObjectSize < TASFFrame::HeaderSize
            || frame.ObjectSize > static_cast<quint64>(objects.Remaining() + TASFFrame::HeaderSize))
            break;
        TOSKByteStream body = objects.TakeWindow(static_cast<qint64>(frame.ObjectSize) - TASFFrame::HeaderSize);
        if (frame.IDGUID == QLatin1String(ASFGuid::FileProperties))
            ReadFileProperties(body);
        else if (frame.IDGUID == QLatin1String(ASFGuid::StreamProperties))
            ReadStreamProperties(body);
        else if (frame.IDGUID != QLatin1String(ASFGuid::ContentDescription)
                 && frame.IDGUID != QLatin1String(ASFGuid::ExtendedContentDescription))
            ReadCodecList(body);
        // The walk moves on by the declared object size, not by what the object's reader consumed,
        // so a reader that stops early cannot shift the next object.
        objects.Seek(objectStart + static_cast<qint64>(frame.ObjectSize));
    }
}

void TASFPropertyReader::ReadFileProperties(TOSKByteStream& ABody)
{
    // Fixed-size fields the reader does not use are stepped over by count.
    ABody.Skip(16);
    FFileSize = ReadASFQWord(ABody);
    ABody.Skip(8 + 8);
    const quint64 playDuration = ReadASFQWord(ABody);
    ReadASFQWord(ABody); // send duration
    const quint64 preroll = ReadASFQWord(ABody);
    ABody.Skip(4 + 4 + 4);
    const quint32 maximumBitrate = ABody.ReadU32LE();
    // FFileSize is stored before this check; bit rate and duration are kept only from a body that
    // was read whole.
    if (!ABody.Ok())
        return;
    FBitrateFull = static_cast<int32_t>(std::min<quint32>(maximumBitrate, INT32_MAX));
    // Ties go to the even number, as the default rounding does.
    const double seconds = static_cast<double>(playDuration) / 10000000.0 - static_cast<double>(preroll) / 1000.0;
    FDuration = seconds > 0 ? static_cast<uint32_t>(std::min(std::nearbyint(seconds), double(UINT32_MAX))) : 0;
}

void TASFPropertyReader::ReadStreamProperties(TOSKByteStream& ABody)
{
    // The stream type is kept for every stream, so the last stream properties object read sets
    // StreamType.
    FStreamType = ASFGuid::ToText(ABody.ReadBytes(16));
    ABody.Skip(16 + 8 + 4 + 4 + 2 + 4);
    if (FStreamType != QLatin1String(ASFGuid::AudioMedia) || !ABody.Ok())
        return;
    FHasAudioStream = true;
    // Channels other than 1 or 2 leave the mode undefined, which lets the codec description set it
    // later.
    ABody.ReadU16LE(); // format tag
    const quint16 channels = ABody.ReadU16LE();
    const quint32 samplesPerSecond = ABody.ReadU32LE();
    FWMAChannelMode = channels == 1 ? wmacmMono : channels == 2 ? wmacmStereo : wmacmUndefined;
    FSampleRate = samplesPerSecond;
}

void TASFPropertyReader::ReadCodecList(TOSKByteStream& ABody)
{
    // Each object that reaches here without this GUID clears FValidCodecObject, even after an
    // earlier codec list set it.
    if (ASFGuid::ToText(ABody.ReadBytes(16)) != QLatin1String(ASFGuid::CodecList)) {
        FValidCodecObject = false;
        return;
    }
    // Only a list of exactly one entry is read; any other count returns without touching the flag.
    if (ABody.ReadU32LE() != 1 || !ABody.Ok())
        return;
    const quint16 type = ABody.ReadU16LE();
    // The lengths count two-byte characters, hence the doubling.
    const QString name = ASFTextFromWide(ABody.ReadBytes(2 * qint64(ABody.ReadU16LE())));
    const QString description = ASFTextFromWide(ABody.ReadBytes(2 * qint64(ABody.ReadU16LE())));
    if (!ABody.Ok())
        return;
    FValidCodecObject = true;
    FCodecType = type == 1 ? ctVideo : type == 2 ? ctAudio : ctUndefined;
    FCodecName = name.trimmed();
    FCodecDescription = description.trimmed();
    ReadCodecDescription();
}

void TASFPropertyReader::ReadCodecDescription()
{
    bool bitrateSeen = false, rateSeen = false;
    // "64 kbps, 44 kHz, stereo" gives 64000 bits per second, 44100 Hz and stereo, each only where
    // the earlier objects left it unset. Only the first part naming a unit is considered, even
    // when it is not used.
    for (const QString& rawPart : FCodecDescription.split(',')) {
        const QString part = rawPart.toLower().trimmed();
        if (part.contains("kbps")) {
            if (!bitrateSeen && FBitrateFull == 0) {
                const int kbps = LeadingNumber(part.left(part.indexOf("kbps")));
                // A "kbps" part without a number sets -1, not 0.
                FBitrateFull = kbps < 0 ? -1 : kbps * 1000;
            }
            bitrateSeen = true;
        } else if (part.contains("khz")) {
            if (!rateSeen && FSampleRate == 0)
                FSampleRate = SampleRateFromKHz(LeadingNumber(part.left(part.indexOf("khz"))));
            rateSeen = true;
        } else if (FWMAChannelMode == wmacmUndefined) {
            if (part == "stereo")
                FWMAChannelMode = wmacmStereo;
            else if (part == "mono")
                FWMAChannelMode = wmacmMono;
        }
    }
}
