// WAV results keep every tag: beside the INFO list, the hub goes into an "id3 " chunk as an
// ID3v2.4 tag, which mutagen's WAVE reader reads; the RIFF rules hold and the audio is untouched.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"
#include "WAVFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using FLACFixtures::Md5;

// The ID3v2 chunk's version and frames as ConversionTestSupport::ID3Lines prints them.
QStringList WAVEID3Lines(const QString& AFile)
{
    // Runs the script on AFile and keeps the lines it prints. Each picture is printed as
    // APIC:description=type:md5 of its data. Lyrics are printed as USLT=text, and a UFID as its
    // key followed by its data decoded as text. Every other frame that has text prints its values
    // joined by '|'. Frames without text are not printed.
    return ConversionTestSupport::PythonLines(
        "import sys, hashlib\nfrom mutagen.wave import WAVE\n"
        "t = WAVE(sys.argv[1]).tags\n"
        "print('version=%d.%d' % t.version[:2])\n"
        "for f in t.values():\n"
        "    if f.FrameID == 'APIC': print(f.HashKey + '=' + str(f.type.real) + ':' + hashlib.md5(f.data).hexdigest())\n"
        "    elif f.FrameID == 'USLT': print('USLT=' + f.text)\n"
        "    elif f.FrameID == 'UFID': print(f.HashKey + '=' + f.data.decode())\n"
        "    elif hasattr(f, 'text'): print(f.HashKey + '=' + '|'.join(str(t) for t in f.text))\n",
        AFile);
}

TEST(WAVID3ChunkTest, ARichFLACReachesWavWithEveryFieldAndBothPictures)
{
    QTemporaryDir folder;
    // The two ARTIST comments must come out as one TPE1 frame with two values. The é in the album
    // checks that non-ASCII text passes through the chunk unchanged.
    const QString flac = FLACFixtures::MakeFLAC(
        folder.path(), "rich.flac",
        {"--tag=TITLE=Rich Title", "--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist",
         "--tag=ALBUM=Rich Album \u00e9", "--tag=TRACKNUMBER=3/12", "--tag=DISCNUMBER=1/2", "--tag=DATE=2004-07-21",
         "--tag=GENRE=Jazz", "--tag=COMPOSER=Rich Composer", "--tag=COMMENT=Rich comment", "--tag=LYRICS=Rich lyrics",
         "--tag=MUSICBRAINZ_TRACKID=track-id-1", "--tag=MUSICBRAINZ_ALBUMID=album-id-1", "--tag=MY_OWN_FIELD=mine",
         "--tag=REPLAYGAIN_TRACK_GAIN=-6.20 dB"});
    const QString png = FLACFixtures::MakePNG(folder.filePath("front.png"), 16, 8, QImage::Format_RGB32);
    const QString jpeg = FLACFixtures::MakeJPEG(folder.filePath("back.jpg"), 10, 6);
    // metaflac's picture spec is type|MIME|description|dimensions|file. The JPEG below leaves the
    // dimensions empty, so metaflac works them out from the file.
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + png, flac});
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + jpeg, flac});

    const QString wav = ConversionTestSupport::Convert(flac, "wav", folder.filePath("out"));
    // Both pictures are compared by the MD5 of the image files, so their data must arrive byte for
    // byte. MY_OWN_FIELD and the ReplayGain value become TXXX frames named after the comment.
    ConversionTestSupport::ExpectAll(
        WAVEID3Lines(wav),
        {"version=2.4", "TIT2=Rich Title", "TPE1=First Artist|Second Artist", "TALB=Rich Album \u00e9", "TRCK=3/12",
         "TPOS=1/2", "TDRC=2004-07-21", "TCON=Jazz", "TCOM=Rich Composer", "USLT=Rich lyrics",
         "TXXX:MusicBrainz Album Id=album-id-1", "UFID:http://musicbrainz.org=track-id-1", "TXXX:MY_OWN_FIELD=mine",
         "TXXX:replaygain_track_gain=-6.20 dB", "APIC:Front=3:" + Md5(TestSupport::ReadFile(png)),
         "APIC:Back=4:" + Md5(TestSupport::ReadFile(jpeg))});
    // The INFO list stays beside it, for the readers that know only that.
    const QStringList chunks = WAVFixtures::MutagenChunkIds(wav);
    // Exactly one LIST chunk means the INFO list is written once, next to the ID3 chunk rather
    // than replaced by it.
    EXPECT_EQ(chunks.count("LIST"), 1) << chunks.join(' ').toStdString();
    // Accepts the chunk id either as "id3" or as "id3 " with its trailing space.
    EXPECT_EQ(chunks.filter(QRegularExpression("^id3 ?$")).size(), 1) << chunks.join(' ').toStdString();
    const QJsonObject info = WAVFixtures::FfprobeTags(wav);
    EXPECT_EQ(info["title"].toString(), "Rich Title");

    const QByteArray bytes = TestSupport::ReadFile(wav);
    // The RIFF size at offset 4 counts every byte after the 8 bytes of the "RIFF" id and the size
    // field itself. A 1000-byte file must therefore hold 992 there, and adding the ID3 chunk must
    // keep that field in step.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), static_cast<quint32>(bytes.size() - 8));
    // Equal decoded PCM from the result and the FLAC source shows that writing the tags changed no
    // audio sample.
    EXPECT_EQ(WAVFixtures::DecodedPCM(wav), WAVFixtures::DecodedPCM(flac));
}

} // namespace
