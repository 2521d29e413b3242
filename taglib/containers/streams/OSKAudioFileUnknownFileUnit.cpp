#include "taglib/containers/streams/OSKAudioFileUnknownFileUnit.h"

// Nothing of the stream is read, so the file name and time are not recorded either.
void TOSKAudioFileUnknownFile::LoadFromStream(QIODevice* AStream, const QString& /*AFilename*/, int64_t /*AOffset*/)
{
    FExists = true;
    FVersion = QStringLiteral("N/A");
    FProfileName = QStringLiteral("N/A");
    FBitrate = 0;
    FDuration = 0;
    FSampleRate = 0;
    FChannels = 0;
    FBitsPerSample = 0;
    FFileSize = StreamSize32(AStream);
}
