#pragma once

// MP4/M4A files made with ffmpeg and tagged with mutagen, the atom-tree variants real files show
// (made by mp4_atom_tool.py), and what mutagen, ffprobe and ffmpeg read from them.

#include "FLACFixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace MP4Fixtures {

using FLACFixtures::Md5;
using FLACFixtures::RunOk;

// ASeconds of a tone as AAC (or another codec by ACodec) in an MP4 container named AName.
inline QString MakeMP4(const QString& AFolder, const QString& AName, const QStringList& ACodec = {"-c:a", "aac", "-b:a", "128k"},
                       const QStringList& AExtra = {}, int ASampleRate = 44100, int AChannels = 2, double ASeconds = 2.0)
{
    const QString path = AFolder + "/" + AName;
    RunOk("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                QString("sine=frequency=440:duration=%1:sample_rate=%2").arg(ASeconds).arg(ASampleRate),
                                "-ac", QString::number(AChannels)}
                        + ACodec + AExtra + QStringList{path});
    return path;
}

// A rich tag as other taggers write it: text items (a second artist as a second value), track and
// disc pairs, tempo, compilation, a JPEG and a PNG cover, free-form MusicBrainz and ReplayGain
// items, and a second title item that a reader has to ignore.
inline void TagWithMutagen(const QString& AFile, const QString& AJPEG, const QString& APNG)
{
    const auto result = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm\n"
        "f = MP4(sys.argv[1])\n"
        "f['\\xa9nam'] = ['T\\u00eftle \\u2603']\n"
        "f['\\xa9ART'] = ['First Artist', 'Second Artist']\n"
        "f['\\xa9alb'] = ['Rich Album']\n"
        "f['aART'] = ['Album Artist']\n"
        "f['\\xa9wrt'] = ['Composer']\n"
        "f['\\xa9day'] = ['2004-07-21']\n"
        "f['\\xa9gen'] = ['Jazz']\n"
        "f['\\xa9cmt'] = ['Rich comment']\n"
        "f['\\xa9lyr'] = ['Rich lyrics']\n"
        "f['trkn'] = [(3, 12)]\n"
        "f['disk'] = [(1, 2)]\n"
        "f['tmpo'] = [120]\n"
        "f['cpil'] = True\n"
        "f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), MP4Cover.FORMAT_JPEG),\n"
        "             MP4Cover(open(sys.argv[3], 'rb').read(), MP4Cover.FORMAT_PNG)]\n"
        "f['----:com.apple.iTunes:MusicBrainz Track Id'] = [MP4FreeForm(b'track-id-1')]\n"
        "f['----:com.apple.iTunes:MusicBrainz Album Id'] = [MP4FreeForm(b'album-id-1')]\n"
        "f['----:com.apple.iTunes:replaygain_track_gain'] = [MP4FreeForm(b'-6.20 dB')]\n"
        "f['----:com.apple.iTunes:MY_OWN_FIELD'] = [MP4FreeForm(b'mine')]\n"
        "f.save()\n",
        {AFile, AJPEG, APNG});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
}

// The file rewritten into the atom-tree variant(s) AChanges ("co64", "qtmeta", "noudta", "mdat64",
// "moov0", "moovfirst", "moovlast", joined by ",").
inline QString Variant(const QString& AFile, const QString& AChanges, const QString& ATarget)
{
    RunOk("/usr/bin/python3",
          {TestSupport::SourceDir() + "/tests/containers/mp4_atom_tool.py", AFile, ATarget, AChanges});
    return ATarget;
}

// What mutagen reads: "key=value" a value (pairs as "3/12", covers as "covr=format:md5",
// free-form items decoded), sorted; and the stream's length, rate, channels and bits.
inline QJsonObject MutagenMP4(const QString& AFile)
{
    const auto result = TestSupport::RunPython(
        "import sys, json, hashlib\n"
        "from mutagen.mp4 import MP4\n"
        "f = MP4(sys.argv[1])\n"
        "items = []\n"
        "for k, vs in (f.tags or {}).items():\n"
        "    for v in (vs if isinstance(vs, list) else [vs]):\n"
        "        if k == 'covr': items.append('covr=%d:%s' % (v.imageformat, hashlib.md5(bytes(v)).hexdigest()))\n"
        "        elif isinstance(v, tuple): items.append('%s=%d/%d' % (k, v[0], v[1]))\n"
        "        elif isinstance(v, bytes): items.append(k + '=' + v.decode('utf-8'))\n"
        "        elif isinstance(v, bool): items.append(k + '=' + str(int(v)))\n"
        "        else: items.append(k + '=' + str(v))\n"
        "i = f.info\n"
        "print(json.dumps({'items': sorted(items), 'length': i.length, 'rate': i.sample_rate,\n"
        "                  'channels': i.channels, 'bits': i.bits_per_sample, 'bitrate': i.bitrate}))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QJsonDocument::fromJson(result.StandardOutput).object();
}

inline QStringList MutagenItems(const QString& AFile)
{
    QStringList items;
    for (const QJsonValue& item : MutagenMP4(AFile)["items"].toArray())
        items << item.toString();
    return items;
}

// The MD5 of the decoded audio as 16-bit PCM.
inline QString AudioMD5(const QString& AFile)
{
    const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-map", "0:a", "-f", "s16le", "-"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return Md5(result.StandardOutput);
}

// What ffprobe says about the file at level "error" (nothing for a sound file).
inline QString ProbeErrors(const QString& AFile)
{
    const auto result = TestSupport::Run("ffprobe", {"-v", "error", AFile});
    return QString::fromUtf8(result.StandardError) + (result.ExitCode != 0 ? "exit code not 0" : "");
}

} // namespace MP4Fixtures
