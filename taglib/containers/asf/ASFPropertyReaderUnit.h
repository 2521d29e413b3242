#pragma once

#include <QString>

#include <cstdint>

class QIODevice;
class TOSKByteStream;

enum TCodecType { ctVideo, ctAudio, ctUndefined };
enum TWMAChannelMode { wmacmUndefined, wmacmMono, wmacmStereo };

// The stream properties of an ASF file, read from its header objects: file properties (size,
// bit rate, play time), stream properties (stream type, channels, sample rate) and the codec list
// (codec name, and from its description the bit rate, sample rate and channels that the other
// objects did not give).
class TASFPropertyReader
{
public:
    void LoadFromStream(QIODevice* AStream);

    bool ValidFile() const { return FValidFile; }
    bool ValidCodecObject() const { return FValidCodecObject; }
    // Bits per second (-1 when a codec description gave a rate that is no number).
    int32_t BitrateFull() const { return FBitrateFull; }
    int32_t Bitrate() const { return FBitrateFull / 1000; }
    const QString& StreamType() const { return FStreamType; }
    bool HasAudioStream() const { return FHasAudioStream; }
    TCodecType CodecType() const { return FCodecType; }
    const QString& CodecName() const { return FCodecName; }
    const QString& CodecDescription() const { return FCodecDescription; }
    uint32_t SampleRate() const { return FSampleRate; }
    TWMAChannelMode WMAChannelMode() const { return FWMAChannelMode; }
    uint64_t FileSize() const { return FFileSize; }
    uint32_t Duration() const { return FDuration; }

    // The sample rate a codec description's "NN kHz" stands for (0 for numbers it does not know).
    static uint32_t SampleRateFromKHz(int AKHz);

private:
    void ReadFileProperties(TOSKByteStream& ABody);
    void ReadStreamProperties(TOSKByteStream& ABody);
    void ReadCodecList(TOSKByteStream& ABody);
    void ReadCodecDescription();

    bool FValidCodecObject = false;
    bool FValidFile = false;
    bool FHasAudioStream = false;
    int32_t FBitrateFull = 0;
    QString FStreamType;
    TCodecType FCodecType = ctUndefined;
    QString FCodecName;
    QString FCodecDescription;
    uint32_t FSampleRate = 0;
    TWMAChannelMode FWMAChannelMode = wmacmUndefined;
    uint64_t FFileSize = 0;
    uint32_t FDuration = 0;
};
