#pragma once

// Ogg Opus files made with opusenc and retagged with mutagen, and what mutagen and opusinfo read
// from them. The fixture maker serves every suite that needs an Opus file.

#include "FLACFixtures.h"
#include "OggFixtures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace OpusFixtures {

// ASeconds of tone at ARate Hz with AChannels channels, encoded by opusenc at 48 kbit/s a channel
// (less would make it mix surround down to stereo), with
// "--comment NAME=value" entries.
inline QString MakeOpus(const QString& AFolder, const QString& AName, const QStringList& AComments = {},
                        double ASeconds = 1.0, int AChannels = 2, int ARate = 44100)
{
    const QString wav = AFolder + "/" + AName + ".wav";
    FLACFixtures::RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                   QString("sine=frequency=440:duration=%1:sample_rate=%2").arg(ASeconds).arg(ARate),
                                   "-ac", QString::number(AChannels), "-c:a", "pcm_s16le", wav});
    QStringList arguments = {"--quiet", "--bitrate", QString::number(48 * AChannels)};
    for (const QString& comment : AComments)
        arguments << "--comment" << comment;
    const QString opus = AFolder + "/" + AName;
    FLACFixtures::RunOk("opusenc", arguments + QStringList{wav, opus});
    QFile::remove(wav);
    return opus;
}

// A PNG of noise, ASide pixels square: noise does not compress, so 260 gives about 200 KiB, enough
// for a comment header of several pages. (opusinfo checks that a picture is what its type says.)
inline QString NoisePNG(const QString& APath, int ASide)
{
    QImage noise(ASide, ASide, QImage::Format_RGB32);
    QRandomGenerator random(27);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    EXPECT_TRUE(noise.save(APath, "PNG"));
    return APath;
}

// AFile retagged by mutagen with AEntries ("NAME=value") and, when APicture is given, that file as
// the front cover ("Front", image/png) in a METADATA_BLOCK_PICTURE entry.
inline void MutagenRetag(const QString& AFile, const QStringList& AEntries, const QString& APicture = {})
{
    const auto result = TestSupport::RunPython(
        "import sys, base64\n"
        "from mutagen.oggopus import OggOpus\n"
        "from mutagen.flac import Picture\n"
        "f = OggOpus(sys.argv[1])\n"
        "for entry in sys.argv[3:]:\n"
        "    k, v = entry.split('=', 1)\n"
        "    f.tags[k] = f.tags.get(k, []) + [v]\n"
        "if sys.argv[2]:\n"
        "    p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'Front'\n"
        "    p.data = open(sys.argv[2], 'rb').read()\n"
        "    f.tags['metadata_block_picture'] = [base64.b64encode(p.write()).decode()]\n"
        "f.save()\n",
        QStringList{AFile, APicture} + AEntries);
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
}

// What mutagen reads: length, channels, vendor, the comments ("NAME=value", names in upper case)
// and the pictures as "PICTURE=type:description:MD5" lines after them.
inline QJsonObject MutagenOpus(const QString& AFile)
{
    const auto result = TestSupport::RunPython(
        "import sys, json, hashlib, base64\n"
        "from mutagen.oggopus import OggOpus\n"
        "from mutagen.flac import Picture\n"
        "f = OggOpus(sys.argv[1])\n"
        "lines = [k.upper() + '=' + v for k, v in f.tags if k.upper() != 'METADATA_BLOCK_PICTURE']\n"
        "for value in f.tags.get('metadata_block_picture', []):\n"
        "    p = Picture(base64.b64decode(value))\n"
        "    lines.append('PICTURE=%d:%s:%s' % (p.type, p.desc, hashlib.md5(p.data).hexdigest()))\n"
        "print(json.dumps({'length': f.info.length, 'channels': f.info.channels, 'vendor': f.tags.vendor,\n"
        "                  'lines': lines}))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QJsonDocument::fromJson(result.StandardOutput).object();
}

inline QStringList OpusLines(const QString& AFile)
{
    return FLACFixtures::Strings(MutagenOpus(AFile)["lines"]);
}

// opusinfo checks every page and packet; "" when it reports nothing wrong, else its report.
inline QString OpusinfoProblems(const QString& AFile)
{
    const auto result = TestSupport::Run("opusinfo", {AFile});
    const QString report = QString::fromUtf8(result.StandardOutput + result.StandardError);
    if (result.ExitCode == 0 && !report.contains("warning", Qt::CaseInsensitive)
        && !report.contains("error", Qt::CaseInsensitive))
        return QString();
    return report.isEmpty() ? QString("opusinfo failed") : report;
}

} // namespace OpusFixtures
