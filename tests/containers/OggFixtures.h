#pragma once

// Ogg files made with oggenc, ffmpeg and mutagen, and what mutagen, ogginfo and ffmpeg read from
// them.

#include "FLACFixtures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace OggFixtures {

using FLACFixtures::Md5;
using FLACFixtures::RunOk;
using FLACFixtures::Strings;

// ASeconds of a 44.1 kHz tone as 16-bit WAV.
inline QString MakeWav(const QString& AFolder, const QString& AName, double ASeconds = 1.0, int AChannels = 2,
                       int AFrequency = 440)
{
    const QString wav = AFolder + "/" + AName;
    RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                     QString("sine=frequency=%1:duration=%2:sample_rate=44100").arg(AFrequency).arg(ASeconds), "-ac",
                     QString::number(AChannels), "-c:a", "pcm_s16le", wav});
    return wav;
}

// oggenc at quality 3 with "-c NAME=value" comments.
inline QString OggEnc(const QString& AFolder, const QString& AName, const QStringList& AComments = {},
                      double ASeconds = 1.0)
{
    const QString wav = MakeWav(AFolder, AName + ".wav", ASeconds);
    QStringList arguments = {"-Q", "-q", "3"};
    for (const QString& comment : AComments)
        arguments << "-c" << comment;
    const QString ogg = AFolder + "/" + AName;
    RunOk("oggenc", arguments + QStringList{"-o", ogg, wav});
    QFile::remove(wav);
    return ogg;
}

// ffmpeg's own Ogg muxer with libvorbis (or the codec given), with "-metadata" pairs.
inline QString Ffmpeg(const QString& AFolder, const QString& AName, const QStringList& AMetadata = {},
                      const QStringList& ACodec = {"-c:a", "libvorbis"})
{
    const QString wav = MakeWav(AFolder, AName + ".wav");
    QStringList arguments = {"-v", "error", "-y", "-i", wav};
    for (const QString& pair : AMetadata)
        arguments << "-metadata" << pair;
    const QString ogg = AFolder + "/" + AName;
    RunOk("ffmpeg", arguments + ACodec + QStringList{"-f", "ogg", ogg});
    QFile::remove(wav);
    return ogg;
}

inline QByteArray RandomBytes(int ASize)
{
    QByteArray bytes(ASize, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->generate() & 0xFF);
    return bytes;
}

// AFile retagged by mutagen: a front cover of APictureSize random bytes as METADATA_BLOCK_PICTURE,
// a comment of ACommentLength characters, a title and two artists. A large picture makes the
// comment packet run over several pages.
inline void MutagenRetag(const QString& AFile, const QString& APictureFile, int ACommentLength)
{
    const auto result = TestSupport::RunPython(
        "import sys, base64\n"
        "from mutagen.oggvorbis import OggVorbis\n"
        "from mutagen.flac import Picture\n"
        "f = OggVorbis(sys.argv[1])\n"
        "p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'Front'\n"
        "p.data = open(sys.argv[2], 'rb').read()\n"
        "f['metadata_block_picture'] = [base64.b64encode(p.write()).decode()]\n"
        "f['title'] = 'Mutagen Title'\n"
        "f['artist'] = ['One', 'Two']\n"
        "f['album'] = 'Mutagen Album \\u00e9\\u6f22'\n"
        "f['comment'] = ('0123456789' * (int(sys.argv[3]) // 10 + 1))[:int(sys.argv[3])]\n"
        "f.save()\n",
        {AFile, APictureFile, QString::number(ACommentLength)});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
}

// What mutagen reads: stream info, vendor, the comments in order ("NAME=value", names in upper
// case, pictures left out) and the pictures.
inline QJsonObject MutagenOgg(const QString& AFile)
{
    const auto result = TestSupport::RunPython(
        "import sys, json, hashlib, base64\n"
        "from mutagen.oggvorbis import OggVorbis\n"
        "from mutagen.flac import Picture\n"
        "f = OggVorbis(sys.argv[1])\n"
        "i = f.info\n"
        "pictures = []\n"
        "for value in f.tags.get('metadata_block_picture', []):\n"
        "    p = Picture(base64.b64decode(value))\n"
        "    pictures.append({'type': p.type, 'mime': p.mime, 'desc': p.desc,\n"
        "                     'md5': hashlib.md5(p.data).hexdigest()})\n"
        "out = {'length': i.length, 'rate': i.sample_rate, 'channels': i.channels, 'bitrate': i.bitrate,\n"
        "       'vendor': f.tags.vendor,\n"
        "       'comments': [k.upper() + '=' + v for k, v in f.tags if k.upper() != 'METADATA_BLOCK_PICTURE'],\n"
        "       'pictures': pictures}\n"
        "print(json.dumps(out))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QJsonDocument::fromJson(result.StandardOutput).object();
}

// The MD5 of the PCM ffmpeg decodes.
inline QString DecodedMd5(const QString& AFile)
{
    const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-map", "0:a:0", "-f", "md5", "-"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromLatin1(result.StandardOutput).trimmed();
}

// ogginfo checks every page and packet; "" when it reports nothing wrong, else its report.
inline QString OgginfoProblems(const QString& AFile)
{
    const auto result = TestSupport::Run("ogginfo", {AFile});
    const QString report = QString::fromUtf8(result.StandardOutput + result.StandardError);
    if (result.ExitCode == 0 && !report.contains("warning", Qt::CaseInsensitive)
        && !report.contains("error", Qt::CaseInsensitive))
        return QString();
    return report.isEmpty() ? QString("ogginfo failed") : report;
}

} // namespace OggFixtures
