// A raw AAC (ADTS) file that starts with an ID3v2 tag, as some taggers and recorders write it,
// converted by the program's command-line converter: the tag reaches the result. Mutagen reads it.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ffmpeg writes three seconds of stereo tone as AAC in raw ADTS framing, a file with no container
// of its own to hold a tag.
TEST(AACConversionTest, TheLeadingID3v2TagOfAnADTSFileReachesTheResult)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("tagged.aac");
    const auto encoded = TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=3",
                                                     "-ac", "2", "-c:a", "aac", "-f", "adts", source});
    ASSERT_EQ(encoded.ExitCode, 0) << encoded.StandardError.toStdString();
    const QString cover = FLACFixtures::MakePNG(folder.filePath("cover.png"), 16, 8, QImage::Format_RGB32);
    // Mutagen puts an ID3v2.4 tag in front of the raw stream: a title given as Unicode escapes,
    // two artists in one TPE1 frame, a replay gain TXXX frame and the PNG as front cover, type 3.
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TXXX, APIC\nt = ID3()\n"
        "t.add(TIT2(encoding=3, text='\\u03a4\\u03af\\u03c4\\u03bb\\u03bf\\u03c2'))\n"
        "t.add(TPE1(encoding=3, text=['First Artist', 'Second Artist']))\n"
        "t.add(TXXX(encoding=3, desc='replaygain_track_gain', text='-6.20 dB'))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Front', data=open(sys.argv[2], 'rb').read()))\n"
        "t.save(sys.argv[1], v2_version=4)\n",
        {source, cover});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();

    // Convert also checks the exit code and that the .flac file exists.
    const QString result = ConversionTestSupport::Convert(source, "flac", folder.filePath("out"));
    ASSERT_TRUE(QFileInfo::exists(result));
    // The two TPE1 values must arrive as two ARTIST comments, the TXXX description as an
    // upper-case REPLAYGAIN_TRACK_GAIN, and the picture with type 3, its description and the PNG's
    // MD5.
    ConversionTestSupport::ExpectAll(
        ConversionTestSupport::FLACLines(result),
        {"TITLE=Τίτλος", "ARTIST=First Artist", "ARTIST=Second Artist", "REPLAYGAIN_TRACK_GAIN=-6.20 dB",
         "PICTURE=3:Front:" + QString::fromLatin1(QCryptographicHash::hash(TestSupport::ReadFile(cover),
                                                                          QCryptographicHash::Md5)
                                                      .toHex())});
}

} // namespace
