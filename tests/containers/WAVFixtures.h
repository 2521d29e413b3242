#pragma once

// RIFF WAVE files put together byte by byte, so that each shows one way real files are built (or
// broken), and what the independent readers (mutagen's RIFF reader, ffprobe) make of a file.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

namespace WAVFixtures {

inline QByteArray LE32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(AValue, bytes.data());
    return bytes;
}

inline QByteArray LE16(quint16 AValue)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(AValue, bytes.data());
    return bytes;
}

// A chunk with its pad byte (unless APad is false), or with a size field of its own.
inline QByteArray Chunk(const QByteArray& AId, const QByteArray& ABody, bool APad = true, qint64 ASize = -1)
{
    QByteArray chunk = AId + LE32(static_cast<quint32>(ASize >= 0 ? ASize : ABody.size())) + ABody;
    if ((ABody.size() & 1) && APad)
        chunk.append('\0');
    return chunk;
}

// 8 kHz mono 16-bit PCM: 16000 bytes a second.
inline QByteArray Fmt()
{
    return Chunk("fmt ", LE16(1) + LE16(1) + LE32(8000) + LE32(16000) + LE16(2) + LE16(16));
}

inline QByteArray Audio(int ABytes)
{
    QByteArray audio(ABytes, '\0');
    for (int index = 0; index < ABytes; ++index)
        audio[index] = static_cast<char>((index * 37) & 0xFF);
    return audio;
}

// An INFO list body: "INFO" and one sub-chunk per pair (text, zero byte, pad byte).
inline QByteArray Info(const QList<QPair<QByteArray, QByteArray>>& AFields)
{
    QByteArray body("INFO");
    for (const auto& field : AFields)
        body += Chunk(field.first, field.second + QByteArray(1, '\0'));
    return Chunk("LIST", body);
}

// "RIFF", the size (file size - 8 unless given), "WAVE" and the chunks.
inline QByteArray Riff(const QByteArray& AChunks, qint64 ASize = -1, const QByteArray& AForm = "RIFF")
{
    return AForm + LE32(static_cast<quint32>(ASize >= 0 ? ASize : AChunks.size() + 4)) + "WAVE" + AChunks;
}

// An ID3v2.3 tag with one Latin-1 TIT2 frame.
inline QByteArray ID3v2Title(const QByteArray& ATitle)
{
    const QByteArray frame = "TIT2" + QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 0)
                             + QByteArray(1, static_cast<char>(ATitle.size() + 1)) + QByteArray(2, 0)
                             + QByteArray(1, 0) + ATitle;
    const int size = static_cast<int>(frame.size());
    QByteArray tag("ID3\x03\x00\x00", 6);
    tag.append(char((size >> 21) & 0x7F)).append(char((size >> 14) & 0x7F));
    tag.append(char((size >> 7) & 0x7F)).append(char(size & 0x7F));
    return tag + frame;
}

// The chunk ids mutagen's own RIFF reader finds at the top level of a file.
inline QStringList MutagenChunkIds(const QString& AFile)
{
    const TestSupport::ProgramOutput output = TestSupport::RunPython(
        "import sys\nfrom mutagen._riff import RiffFile\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    for c in RiffFile(f).root.subchunks(): print(repr(c.id))\n",
        {AFile});
    EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    QStringList ids;
    for (const QString& line : QString::fromUtf8(output.StandardOutput).split('\n', Qt::SkipEmptyParts))
        ids << line.mid(1, line.size() - 2);
    return ids;
}

// The container's tags as ffprobe reads them; ffprobe's complaints go to AErrors.
inline QJsonObject FfprobeTags(const QString& AFile, QByteArray* AErrors = nullptr)
{
    const TestSupport::ProgramOutput output =
        TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", AFile});
    EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    if (AErrors)
        *AErrors = output.StandardError;
    return QJsonDocument::fromJson(output.StandardOutput).object()["format"].toObject()["tags"].toObject();
}

// The decoded audio as 16-bit PCM.
inline QByteArray DecodedPCM(const QString& AFile)
{
    const TestSupport::ProgramOutput output =
        TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-f", "s16le", "-c:a", "pcm_s16le", "-"});
    EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    return output.StandardOutput;
}

} // namespace WAVFixtures
