#pragma once

#include "taglib/containers/mp4/OSKM4AAtomUnit.h"

// One entry of a sample description table.
struct TSampleDescriptionTable
{
    quint32 Size = 0;
    QByteArray DataFormat;
    quint32 Reserved = 0;
    quint32 ReferenceIndex = 0;
    quint32 EncoderVersion = 0;
    quint32 EncoderRevision = 0;
    QByteArray EncoderVendor;
    quint32 AudioChannels = 0;
    quint32 AudioBitDepth = 0;
    quint32 AudioCompressionID = 0;
    quint32 AudioPacketSize = 0;
    quint32 AudioSampleRate = 0;
    // The sample depth an Apple Lossless configuration ("alac" box) names; 0 without one. The
    // entry's own AudioBitDepth says 16 whatever the depth.
    quint32 ALACBitDepth = 0;
};

// The sample description of a track: the format of its samples and, for sound, channels, bits
// and the sample rate. The last entry read is kept.
class TM4ASTSDAtom : public TM4AAtom
{
public:
    using TM4AAtom::TM4AAtom;

    void ReadBody(const QByteArray& ABody);

    quint8 Version() const { return FVersion; }
    quint32 Flags() const { return FFlags; }
    quint32 NumberOfEntries() const { return FNumberOfEntries; }
    const TSampleDescriptionTable& SampleDescriptionTable() const { return FSampleDescriptionTable; }
    // The handler of the track it describes ("soun" for sound, "text" for chapters, ...), as the
    // atom list found it before this atom.
    const QByteArray& HandlerType() const { return FHandlerType; }
    void SetHandlerType(const QByteArray& AType) { FHandlerType = AType; }
    // The time scale of the track's media header, which is the sample rate of a sound track: the
    // description's 16.16 field cannot hold rates above 65535.
    quint32 MediaTimeScale() const { return FMediaTimeScale; }
    void SetMediaTimeScale(quint32 AScale) { FMediaTimeScale = AScale; }

private:
    quint8 FVersion = 0;
    quint32 FFlags = 0;
    quint32 FNumberOfEntries = 0;
    TSampleDescriptionTable FSampleDescriptionTable;
    QByteArray FHandlerType;
    quint32 FMediaTimeScale = 0;
};
