// Tags as real taggers write them, flaws included: each fixture is read here and by mutagen, and
// both must see the same title, artists, album, track, date, genre and picture.
#include "ID3v2TestBytes.h"

#include "support/TestSupport.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ID3v2TestBytes;

namespace {

const char* MutagenRead = R"PY(
import sys
from mutagen.id3 import ID3
tags = ID3(sys.argv[1])
for key in ("TIT2", "TPE1", "TALB", "TRCK", "TDRC"):
    if key in tags:
        print("%s=%s" % (key, "|".join(str(t).replace(" ", "T") for t in tags[key].text)))
if "TCON" in tags:
    print("genre=%s" % "|".join(tags["TCON"].genres))
for picture in tags.getall("APIC"):
    print("picture=%d" % len(picture.data))
)PY";

QString OurRead(const QByteArray& ATagBytes)
{
    const auto tag = Load(ATagBytes);
    QStringList lines;
    for (const char* key : {"TIT2", "TPE1", "TALB", "TRCK", "TDRC"})
        if (const TOSKID3v2TextField* frame = tag->TextFrame(key))
            lines << QString("%1=%2").arg(key, QString(frame->Content()).replace(QChar(0), '|'));
    if (tag->TextFrame("TCON"))
        lines << "genre=" + tag->PropertyGetter()->GetGenre();
    for (int i = 0; i < tag->TagList().Count(); ++i)
        if (const auto* picture = dynamic_cast<const TOSKID3v2AttachedPictureField*>(tag->TagList().Items(i)))
            lines << QString("picture=%1").arg(picture->Data().size());
    return lines.join('\n') + '\n';
}

QByteArray Picture()
{
    // Large enough that its size differs when read sync-safe.
    QByteArray data = "\xff\xd8\xff\xe0";
    data += QByteArray(300, 'p');
    return QByteArray(1, '\0') + "image/jpeg" + QByteArray(1, '\0') + '\x03' + "c" + QByteArray(1, '\0') + data;
}

// A version 2.4 frame whose size is written as a plain big-endian number.
QByteArray PlainSizedFrame(const QByteArray& AID, const QByteArray& ABody)
{
    return Frame(AID, ABody, false);
}

struct RealWorldCase
{
    const char* Name;
    QByteArray Tag;
    QString Expected;
    // What we read when it differs from mutagen: mutagen gives a TIME without seconds ":00"
    // seconds; we add none the tag did not hold.
    QString OursWhereDifferent = QString();
};

std::vector<RealWorldCase> Cases()
{
    const auto text = [](const char* AText) { return Latin1Text(AText); };
    return {
        {"plain_frame_sizes_in_24_tag",
         Tag(4, PlainSizedFrame("TIT2", text("Title")) + PlainSizedFrame("APIC", Picture())
                    + PlainSizedFrame("TPE1", text("Artist")) + PlainSizedFrame("TALB", text("Album"))
                    + PlainSizedFrame("TRCK", text("7")) + PlainSizedFrame("TDRC", text("2009"))
                    + PlainSizedFrame("TCON", text("Rock")),
             64),
         "TIT2=Title\nTPE1=Artist\nTALB=Album\nTRCK=7\nTDRC=2009\ngenre=Rock\npicture=304\n"},
        {"flagged_extended_header_absent",
         Tag(4, Frame("TIT2", text("Title"), true) + Frame("TPE1", text("Artist"), true), 16, 0x40),
         "TIT2=Title\nTPE1=Artist\n"},
        {"bare_number_genre", Tag(4, Frame("TCON", text("35"), true)), "genre=House\n"},
        {"two_artist_frames_23", Tag(3, Frame("TPE1", text("A")) + Frame("TPE1", text("B"))), "TPE1=A|B\n"},
        {"year_day_and_time_23",
         Tag(3, Frame("TYER", text("2010")) + Frame("TDAT", text("0304")) + Frame("TIME", text("1234"))),
         "TDRC=2010-04-03T12:34:00\n", "TDRC=2010-04-03T12:34\n"},
        {"year_and_day_22", Tag(2, Frame22("TYE", text("2010")) + Frame22("TDA", text("0304"))),
         "TDRC=2010-04-03\n"},
    };
}

TEST(ID3v2RealWorldTagsTest, ReadsWhatMutagenReads)
{
    QTemporaryDir folder;
    for (const RealWorldCase& fixture : Cases()) {
        SCOPED_TRACE(fixture.Name);
        const QString path = folder.filePath(QString(fixture.Name) + ".id3");
        ASSERT_TRUE(TestSupport::WriteFile(path, fixture.Tag));
        const auto mutagen = TestSupport::RunPython(MutagenRead, {path});
        ASSERT_EQ(mutagen.ExitCode, 0) << mutagen.StandardError.constData();
        EXPECT_EQ(QString::fromUtf8(mutagen.StandardOutput), fixture.Expected);
        EXPECT_EQ(OurRead(fixture.Tag),
                  fixture.OursWhereDifferent.isEmpty() ? fixture.Expected : fixture.OursWhereDifferent);
    }
}

TEST(ID3v2RealWorldTagsTest, SyncSafeSizesOfSmallFramesStaySyncSafe)
{
    // Frames under 128 bytes read alike either way; a real 2.4 tag with a large frame keeps
    // its sync-safe reading.
    const QByteArray tag = Tag(4, Frame("APIC", Picture(), true) + Frame("TIT2", Latin1Text("Title"), true), 32);
    EXPECT_EQ(OurRead(tag), "TIT2=Title\npicture=304\n");
}

} // namespace
