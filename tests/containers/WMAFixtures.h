#pragma once

// WMA files made with FFmpeg's WMA encoder and ASF muxer, tagged by mutagen, and what mutagen and
// ffmpeg read from them.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace WMAFixtures {

inline bool RunOk(const QString& AProgram, const QStringList& AArguments)
{
    const TestSupport::ProgramOutput output = TestSupport::Run(AProgram, AArguments);
    EXPECT_EQ(output.ExitCode, 0) << AProgram.toStdString() << " " << AArguments.join(' ').toStdString() << ": "
                                  << output.StandardError.toStdString();
    return output.ExitCode == 0;
}

inline QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// ASeconds of a 44.1 kHz stereo tone as WMA (version 2, 128 kbit/s); ffmpeg adds a title and an
// artist of its own when AWithMetadata is set.
inline QString MakeWMA(const QString& APath, double ASeconds = 1.0, bool AWithMetadata = false)
{
    QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(ASeconds),
                             "-ac", "2", "-c:a", "wmav2", "-b:a", "128k"};
    if (AWithMetadata)
        arguments << "-metadata" << "title=FFmpeg Title" << "-metadata" << "artist=FFmpeg Artist";
    RunOk("ffmpeg", arguments << APath);
    return APath;
}

// Bytes that no compressor shrinks, as a picture's data.
inline QByteArray NoiseBytes(int ASize, quint32 ASeed)
{
    QByteArray bytes(ASize, '\0');
    QRandomGenerator generator(ASeed);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// mutagen replaces every attribute of AFile by those of ACode, a Python dict expression in which
// U, D, B, Q, W, Y and G make the attribute types and P(type, mime, description, path) a
// WM/Picture value.
inline bool TagWithMutagen(const QString& AFile, const QString& ACode)
{
    const auto result = TestSupport::RunPython(
        "import sys, struct\n"
        "from mutagen.asf import ASF, ASFUnicodeAttribute as U, ASFDWordAttribute as D, ASFBoolAttribute as B, "
        "ASFQWordAttribute as Q, ASFWordAttribute as W, ASFByteArrayAttribute as Y, ASFGUIDAttribute as G\n"
        "def P(t, mime, desc, path):\n"
        "    data = open(path, 'rb').read()\n"
        "    return Y(struct.pack('<BI', t, len(data)) + mime.encode('utf-16-le') + b'\\0\\0' + "
        "desc.encode('utf-16-le') + b'\\0\\0' + data)\n"
        "f = ASF(sys.argv[1])\n"
        "f.tags.clear()\n"
        "for k, v in (" + ACode + ").items():\n"
        "    f[k] = v if isinstance(v, list) else [v]\n"
        "f.save()\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return result.ExitCode == 0;
}

// What mutagen reads: every attribute as "name=value" (pictures as type:mime:description:md5 of
// the data, numbers in decimal, Booleans as True/False), in mutagen's order.
inline QStringList MutagenLines(const QString& AFile)
{
    const auto result = TestSupport::RunPython(
        "import sys, struct, hashlib\n"
        "from mutagen.asf import ASF\n"
        "f = ASF(sys.argv[1])\n"
        "for k, values in f.tags.as_dict().items():\n"
        "    for v in values:\n"
        "        if k == 'WM/Picture':\n"
        "            b = v.value; t, n = struct.unpack('<BI', b[:5]); rest = b[5:]\n"
        "            parts = []\n"
        "            for _ in range(2):\n"
        "                i = 0\n"
        "                while rest[i:i+2] != b'\\0\\0': i += 2\n"
        "                parts.append(rest[:i].decode('utf-16-le')); rest = rest[i+2:]\n"
        "            print('%s=%d:%s:%s:%s' % (k, t, parts[0], parts[1], hashlib.md5(rest[:n]).hexdigest()))\n"
        "        else: print('%s=%s' % (k, v.value))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

// The decoded audio's MD5, as ffmpeg computes it.
inline QString DecodedAudioMd5(const QString& AFile)
{
    const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-map", "0:a", "-f", "md5", "-"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromLatin1(result.StandardOutput).trimmed();
}

// What "ffprobe -v error" says about the whole file (nothing for a sound file).
inline QString FFprobeErrors(const QString& AFile)
{
    const auto result = TestSupport::Run("ffprobe", {"-v", "error", "-show_format", "-show_streams", AFile});
    return QString::fromUtf8(result.StandardError).trimmed() + (result.ExitCode == 0 ? "" : " (exit code)");
}

} // namespace WMAFixtures
