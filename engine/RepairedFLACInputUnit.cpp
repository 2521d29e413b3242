/*
 * Builds a replacement byte stream for FLAC files whose metadata chain the tag reader had to
 * resynchronise. ForDamagedChain uses the tag reader to find where the audio starts, and reads the
 * STREAMINFO block that follows "fLaC" and any leading ID3v2 tag. Read then presents that 42-byte
 * header, marked as the last block, followed by the file's bytes from the first audio frame on.
 * The position lives in FPosition, and the file is seeked on every Read.
 */
#include "engine/RepairedFLACInputUnit.h"

#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"

#include <algorithm>
#include <cstring>

namespace {

// The STREAMINFO body is 34 bytes (0x22), the length the check below requires.
constexpr int StreamInfoBlockSize = 4 + 34; // block header and body
constexpr char LastBlockFlag = '\x80';

// "fLaC" and a STREAMINFO block of the right length at AOffset, or an empty array.
QByteArray StreamInfoHeader(QFile& AFile, qint64 AOffset)
{
    if (!AFile.seek(AOffset))
        return {};
    QByteArray header = AFile.read(4 + StreamInfoBlockSize);
    // Byte 4 is the block header: a type of 0 after masking the last-block bit means STREAMINFO,
    // and bytes 5-7 must hold the 24-bit length 0x000022.
    const bool streamInfo = header.size() == 4 + StreamInfoBlockSize && header.startsWith("fLaC")
                            && (header[4] & 0x7F) == 0 && header.mid(5, 3) == QByteArray("\x00\x00\x22", 3);
    if (!streamInfo)
        return {};
    // Setting the last-block flag makes decoders go straight from STREAMINFO to the audio,
    // skipping every damaged block.
    header[4] = static_cast<char>(header[4] | LastBlockFlag);
    return header;
}

} // namespace

std::unique_ptr<TRepairedFLACInput> TRepairedFLACInput::ForDamagedChain(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    int leading = 0;
    // With no ID3v2 tag, the "fLaC" marker is expected at offset 0.
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(file, leading))
        leading = 0;
    TOSKAudioFileFLACFile flac;
    flac.LoadFromStream(&file, AFilename, leading);
    // Only files whose chain was actually resynchronised, with audio found past the tag, are
    // repaired.
    if (!flac.ChainResynchronised() || flac.RawDataStart() <= static_cast<uint32_t>(leading))
        return nullptr;
    QByteArray header = StreamInfoHeader(file, leading);
    if (header.isEmpty())
        return nullptr;
    return std::unique_ptr<TRepairedFLACInput>(
        new TRepairedFLACInput(AFilename, std::move(header), flac.RawDataStart()));
}

TRepairedFLACInput::TRepairedFLACInput(const QString& AFilename, QByteArray AHeader, qint64 AAudioStart)
    : FFile(AFilename), FHeader(std::move(AHeader)), FAudioStart(AAudioStart)
{
    FFile.open(QIODevice::ReadOnly);
}

int64_t TRepairedFLACInput::Size() const
{
    // Example: a 1000-byte file with audio from offset 300 gives 42 + 700 = 742.
    return FHeader.size() + std::max<qint64>(FFile.size() - FAudioStart, 0);
}

bool TRepairedFLACInput::SeekTo(int64_t APosition)
{
    // Seeking to exactly Size(), the end, is allowed.
    if (APosition > Size())
        return false;
    FPosition = APosition;
    return true;
}

int TRepairedFLACInput::Read(uint8_t* ATarget, int ACount)
{
    int copied = 0;
    if (FPosition < FHeader.size()) {
        copied = static_cast<int>(std::min<int64_t>(ACount, FHeader.size() - FPosition));
        std::memcpy(ATarget, FHeader.constData() + FPosition, copied);
    }
    // Positions past the header map into the file. Example: FPosition 40 and ACount 10 copy 2
    // header bytes, then read 8 bytes starting at FAudioStart + 40 + 2 - 42 = FAudioStart.
    if (copied < ACount && FFile.seek(FAudioStart + FPosition + copied - FHeader.size())) {
        const qint64 read = FFile.read(reinterpret_cast<char*>(ATarget) + copied, ACount - copied);
        // A failed read adds nothing, so the returned count covers only the header bytes.
        copied += static_cast<int>(std::max<qint64>(read, 0));
    }
    FPosition += copied;
    return copied;
}
