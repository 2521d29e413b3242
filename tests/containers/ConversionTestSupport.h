#pragma once

// What the conversion tests of the containers share: running the program's command-line
// converter, and comparing the lines an independent reader (mutagen) prints with expected ones.

#include "FLACFixtures.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ConversionTestSupport {

// The lines a Python script (mutagen) prints for AFile, its first argument.
inline QStringList PythonLines(const QString& ACode, const QString& AFile)
{
    const auto result = TestSupport::RunPython(ACode, {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

// Text frames as "key=value", pictures as their type and MD5, ratings, lyrics and unique ids.
inline QStringList ID3Lines(const QString& AFile)
{
    return PythonLines("import sys, hashlib\nfrom mutagen.id3 import ID3\n"
                       "for f in ID3(sys.argv[1]).values():\n"
                       "    if f.FrameID == 'APIC': print(f.HashKey + '=' + str(f.type.real) + ':' + hashlib.md5(f.data).hexdigest())\n"
                       "    elif f.FrameID == 'POPM': print(f.HashKey + '=' + str(f.rating))\n"
                       "    elif f.FrameID == 'USLT': print('USLT=' + f.text)\n"
                       "    elif f.FrameID == 'UFID': print(f.HashKey + '=' + f.data.decode())\n"
                       "    elif hasattr(f, 'text'): print(f.HashKey + '=' + '|'.join(str(t) for t in f.text))\n",
                       AFile);
}

// Text items as "key=value"; binary items (pictures) as "key=" and the MD5 of the picture data.
inline QStringList APEv2Lines(const QString& AFile)
{
    return PythonLines("import sys, hashlib\nfrom mutagen.apev2 import APEv2, BINARY\n"
                       "for k, v in APEv2(sys.argv[1]).items():\n"
                       "    if v.kind == BINARY: print(k + '=' + hashlib.md5(v.value.split(b'\\0', 1)[1]).hexdigest())\n"
                       "    else: print(k + '=' + str(v).replace('\\0', '|'))\n",
                       AFile);
}

// A FLAC file's comments as "key=value", pictures as "PICTURE=type:description:MD5".
inline QStringList FLACLines(const QString& AFile)
{
    const QJsonObject flac = FLACFixtures::MutagenFLAC(AFile);
    QStringList lines = FLACFixtures::Strings(flac["comments"]);
    for (const QJsonValue& picture : flac["pictures"].toArray())
        lines << QString("PICTURE=%1:%2:%3")
                     .arg(picture["type"].toInt())
                     .arg(picture["desc"].toString(), picture["md5"].toString());
    return lines;
}

// A second of tone as an MP3 at APath with a rich ID3v2.3 tag written by mutagen (texts, ids,
// comment, lyrics, a rating and APicture as the front cover); empty when a tool failed.
inline QString MakeRichMP3(const QString& APath, const QString& APicture)
{
    const QString wav = APath + ".wav";
    if (!FLACFixtures::RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-ac", "2", wav})
        || !FLACFixtures::RunOk("lame", {"--quiet", wav, APath}))
        return QString();
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TPOS, TDRC, TCON, TCOM, TXXX, COMM, USLT, "
        "POPM, APIC, UFID\n"
        "t = ID3()\n"
        "t.add(TIT2(encoding=3, text='Rich Title')); t.add(TPE1(encoding=3, text='Rich Artist'))\n"
        "t.add(TALB(encoding=3, text='Rich Album')); t.add(TRCK(encoding=3, text='3/12'))\n"
        "t.add(TPOS(encoding=3, text='1/2')); t.add(TDRC(encoding=3, text='2004-07-21'))\n"
        "t.add(TCON(encoding=3, text='Jazz')); t.add(TCOM(encoding=3, text='Rich Composer'))\n"
        "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='album-id-1'))\n"
        "t.add(UFID(owner='http://musicbrainz.org', data=b'track-id-1'))\n"
        "t.add(COMM(encoding=3, lang='eng', desc='', text='Rich comment'))\n"
        "t.add(USLT(encoding=3, lang='eng', desc='', text='Rich lyrics'))\n"
        "t.add(POPM(email='Default', rating=204))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Cover', data=open(sys.argv[2], 'rb').read()))\n"
        "t.save(sys.argv[1], v2_version=3)\n",
        {APath, APicture});
    EXPECT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    return tagged.ExitCode == 0 ? APath : QString();
}

// Every expected line must be among ALines.
inline void ExpectAll(const QStringList& ALines, const QStringList& AExpected)
{
    for (const QString& expected : AExpected)
        EXPECT_TRUE(ALines.contains(expected)) << expected.toStdString() << " not in\n"
                                               << ALines.join('\n').left(4000).toStdString();
}

// Converts ASource into AFormat in AOutputFolder (gain off); the run must report it converted
// without anything missing. The result's path.
inline QString Convert(const QString& ASource, const QString& AFormat, const QString& AOutputFolder)
{
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                         {"-convert", "--format", AFormat, "--gain", "off", "--output-folder",
                                          AOutputFolder, ASource},
                                         240000);
    EXPECT_EQ(result.ExitCode, 0) << result.StandardOutput.toStdString() << result.StandardError.toStdString();
    const QString output = AOutputFolder + "/" + QFileInfo(ASource).completeBaseName() + "." + AFormat;
    EXPECT_TRUE(QFileInfo::exists(output)) << output.toStdString();
    return output;
}

} // namespace ConversionTestSupport
