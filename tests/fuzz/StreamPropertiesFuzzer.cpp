// Fuzz target of the stream-properties readers of MPEG, Musepack, Monkey's Audio, WavPack, AAC and
// unknown files: each reads the same bytes, as the facade hands them a stream behind a tag.
#include "FuzzSupport.h"

#include "taglib/containers/streams/OSKAACFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPCFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMonkeyFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileUnknownFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileWavePackFileUnit.h"

#include <QBuffer>

#include <algorithm>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    QByteArray input = FuzzSupport::Bytes(AData, ASize);
    std::vector<std::unique_ptr<TOSKAbstractFile>> readers;
    readers.push_back(std::make_unique<TOSKAudioFileMPEGFile>());
    readers.push_back(std::make_unique<TOSKAudioFileMPCFile>());
    readers.push_back(std::make_unique<TOSKAudioFileMonkeyFile>());
    readers.push_back(std::make_unique<TOSKAudioFileWavePackFile>());
    readers.push_back(std::make_unique<TOSKAACFile>());
    readers.push_back(std::make_unique<TOSKAudioFileUnknownFile>());
    // The offset a reader is given is the size of a leading tag; the first byte plays that part.
    const int64_t offset = ASize > 0 ? AData[0] : 0;
    for (const auto& reader : readers) {
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(std::min<qint64>(offset, input.size()));
        FuzzSupport::ToleratingRejection([&] { reader->LoadFromStream(&buffer, "fuzz", offset); });
        (void)reader->ToXML();
    }
    return 0;
}
