#pragma once

#include <QString>

#include <cstdint>

class QIODevice;

// Base of the stream-properties objects: every format reads its audio stream's headers and
// answers duration, bit rate, sample rate, channels, a format text and a profile text. A reader
// takes the stream as the caller positioned it, the file name and an offset (as a rule the size of
// a leading ID3v2 tag); it never writes and, unless its format says otherwise, never raises.
class TOSKAbstractFile
{
public:
    virtual ~TOSKAbstractFile() = default;

    // Records the file name and its last-write time; the readers add their own work.
    virtual void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset);
    // An XML description of the fields.
    virtual QString ToXML() const;

    bool IsVBR() const { return GetIsVBR(); }
    QString FileType() const { return GetFileType(); }

    const QString& Filename() const { return FFileName; }
    const QString& Version() const { return FVersion; }
    const QString& ProfileName() const { return FProfileName; }
    bool Exists() const { return FExists; }
    uint32_t Bitrate() const { return FBitrate; }
    uint32_t Duration() const { return FDuration; }
    uint32_t SampleRate() const { return FSampleRate; }
    uint32_t FileSize() const { return FFileSize; }
    uint8_t Channels() const { return FChannels; }
    uint32_t BitsPerSample() const { return FBitsPerSample; }
    // Last-write time in local time as a DOS date (high 16 bits) and time, or -1.
    int32_t FileTime() const { return FFileTime; }

    // The DOS date-time of a file's last write, or -1 when it cannot be read or lies outside
    // the years 1980-2107 that the packing can hold.
    static int32_t PackedFileTime(const QString& AFilename);

protected:
    virtual bool GetIsVBR() const = 0;
    virtual QString GetFileType() const = 0;

    // Empties the stream values (not the file name and time), so that an object loaded a second
    // time shows nothing of the first file.
    void ClearProperties();
    // A stream size as the 32-bit field holds it (larger files saturate).
    static uint32_t StreamSize32(QIODevice* AStream);

    QString FFileName;
    QString FVersion;
    QString FProfileName;
    bool FExists = false;
    uint32_t FBitrate = 0;    // kbit/s
    uint32_t FDuration = 0;   // whole seconds
    uint32_t FSampleRate = 0; // Hz
    uint32_t FFileSize = 0;   // bytes
    uint8_t FChannels = 0;    // meaning per format
    uint32_t FBitsPerSample = 0;
    int32_t FFileTime = -1;
};
