// Writing WMA tags from the hub and removing them: mutagen reads what we wrote, ffprobe finds
// nothing wrong, the decoded audio and the attributes we do not write stay as they were.

#include "WMAFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/ASFGuidUnit.h"
#include "taglib/containers/asf/ASFHeaderUnit.h"
#include "taglib/containers/asf/ASFPropertyReaderUnit.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace WMAFixtures;

namespace {

class WMATagWriterTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    void ExpectAll(const QStringList& ALines, const QStringList& AExpected)
    {
        for (const QString& expected : AExpected)
            EXPECT_TRUE(ALines.contains(expected)) << expected.toStdString() << " not in\n"
                                                   << ALines.join('\n').toStdString();
    }

    // The header as our reader sees it after a write: sound, its file size the file's.
    void ExpectSoundHeader(const QString& AFile)
    {
        QFile file(AFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TASFHeader header;
        header.Read(file);
        EXPECT_TRUE(header.IsSound());
        TASFPropertyReader reader;
        reader.LoadFromStream(&file);
        EXPECT_EQ(reader.FileSize(), static_cast<uint64_t>(file.size()));
        EXPECT_EQ(FFprobeErrors(AFile), "");
    }

    QTemporaryDir FFolder;
    const QByteArray FCover = NoiseBytes(200 * 1024, 11);
};

TEST_F(WMATagWriterTest, TheHubIsWrittenAsAttributes)
{
    const QString wma = MakeWMA(Path("result.wma"), 1.0, true);
    const QString audio = DecodedAudioMd5(wma);

    TOSKAudioFile source;
    TOSKAudioFileCanonicalProperties hub = source.Hub();
    hub.SetTitle("Заголовок 标题");
    hub.SetArtist("Rich Artist");
    hub.SetAlbum("Rich Album");
    hub.SetCurrentTrack(3);
    hub.SetTotalTrack(12);
    hub.SetCurrentCD(1);
    hub.SetTotalCD(2);
    hub.SetGenre("Jazz");
    hub.SetComposer("Rich Composer");
    hub.SetComment("Rich comment");
    hub.SetLyrics("Rich lyrics");
    hub.SetRating(204);
    hub.SetRecordingDate(TOSKAudioFileHelper::GetDateItem("2004-07-21"));
    hub.SetMusicBrainzRecordingID("track-id-1");
    hub.SetCustomTagField(1, "Custom one");
    TestSupport::WriteFile(Path("cover.png"), FCover);
    source.AddAPICItemToID3v2List(3, "Front", Path("cover.png"));
    source.SaveID3v2CacheAsFile(Path("hub.ID32"), true);

    TOSKAudioFile writer;
    writer.WriteASFTagToWMAFileFromID3v2Tag(wma, Path("hub.ID32"), QString());

    const QStringList lines = MutagenLines(wma);
    ExpectAll(lines, {"Title=Заголовок 标题", "Author=Rich Artist", "WM/AlbumTitle=Rich Album", "WM/TrackNumber=3",
                      "TRACKTOTAL=12", "WM/PartOfSet=1/2", "WM/Genre=Jazz", "WM/Composer=Rich Composer", "Description=Rich comment",
                      "WM/Lyrics=Rich lyrics", "K2/Rating=204", "K2/RecordingYear=2004-07-21", "WM/Year=2004-07-21",
                      "MusicBrainz/Track Id=track-id-1", "K2/Custom1=Custom one",
                      "WM/Picture=3:image/png:Front:" + Md5(FCover)});
    // The encoder's own artist and title gave way; nothing was written empty.
    EXPECT_FALSE(lines.contains("Author=FFmpeg Artist")) << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.endsWith('=')) << line.toStdString();
    EXPECT_FALSE(lines.join('\n').contains("K2/ReleaseYear"));
    EXPECT_EQ(DecodedAudioMd5(wma), audio);
    ExpectSoundHeader(wma);
    // The picture is larger than an Extended Content Description value can be.
    const auto objects = TestSupport::RunPython(
        "import sys\nfrom mutagen.asf import ASF\nfrom mutagen.asf._objects import HeaderExtensionObject\n"
        "f = ASF(sys.argv[1])\n"
        "print(' '.join(type(o).__name__ for o in f._header.get_child(HeaderExtensionObject.GUID).objects))\n",
        {wma});
    EXPECT_TRUE(objects.StandardOutput.contains("MetadataLibraryObject")) << objects.StandardOutput.toStdString();

    TOSKAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(wma));
    EXPECT_EQ(reread.Title(), "Заголовок 标题");
    EXPECT_EQ(reread.CurrentTrack(), 3);
    EXPECT_EQ(reread.Rating(), 204);
    ASSERT_EQ(reread.ASFIterator()->APICCount(), 1);
    EXPECT_EQ(reread.ASFIterator()->APICFrame(0)->Data(), FCover);
}

// A file's own tags go through the hub and back: what maps to a canonical property arrives, a
// DWORD track number becomes text, K2/Rating comes from the shared rating, MM/BPM loses its
// fraction, and the attributes no property reads (numbers, Booleans, GUIDs) stay as they were.
TEST_F(WMATagWriterTest, AFilesOwnTagsSurviveTheRoundTrip)
{
    const QString wma = MakeWMA(Path("own.wma"));
    const QString audio = DecodedAudioMd5(wma);
    TestSupport::WriteFile(Path("cover.jpg"), FCover);
    ASSERT_TRUE(TagWithMutagen(
        wma, "{'Title': 'Ünïcode', 'Author': ['A', 'B'], 'WM/TrackNumber': D(7), 'WM/SharedUserRating': D(50),"
             " 'MM/BPM': '120.5', 'WM/Year': '1999', 'IsVBR': B(False), 'Big/Number': Q(1 << 40), 'WM/Count': W(3),"
             " 'WM/MediaClassPrimaryID': G(b'0123456789abcdef'), 'K2/Obscure': '7',"
             " 'WM/Picture': P(4, 'image/png', 'Back', '" + Path("cover.jpg") + "')}"));
    TOSKAudioFile source;
    ASSERT_TRUE(source.LoadFromFile(wma));
    source.RemapTagContentsToID3v2();
    source.RemapWMAPicturesToID3v2();
    source.SaveID3v2CacheAsFile(Path("own.ID32"), true);

    TOSKAudioFile().WriteASFTagToWMAFileFromID3v2Tag(wma, Path("own.ID32"), QString());

    const QStringList lines = MutagenLines(wma);
    ExpectAll(lines, {"Title=Ünïcode", "Author=A", "Author=B", "K2/MultipleArtists=|A|&|B|", "WM/TrackNumber=7",
                      "WM/SharedUserRating=50", "K2/Rating=153", "MM/BPM=120", "WM/BeatsPerMinute=120", "WM/Year=1999",
                      "IsVBR=False", "Big/Number=1099511627776", "WM/Count=3", "K2/Obscure=7",
                      "WM/Picture=4:image/png:Back:" + Md5(FCover)});
    EXPECT_TRUE(lines.join('\n').contains("WM/MediaClassPrimaryID=")) << lines.join('\n').toStdString();
    const auto types = TestSupport::RunPython(
        "import sys\nfrom mutagen.asf import ASF\nf = ASF(sys.argv[1])\n"
        "print(' '.join(type(f[k][0]).__name__ for k in ('WM/TrackNumber', 'WM/SharedUserRating', 'IsVBR')))\n",
        {wma});
    EXPECT_EQ(types.StandardOutput.trimmed(), "ASFUnicodeAttribute ASFDWordAttribute ASFBoolAttribute");
    EXPECT_FALSE(lines.join('\n').contains("K2/ReleaseYear"));
    EXPECT_EQ(DecodedAudioMd5(wma), audio);
    ExpectSoundHeader(wma);
}

// A rating, obscurity, release type or quality that the hub gives as 0 removes the attribute.
TEST_F(WMATagWriterTest, ZeroNumbersRemoveTheirAttributes)
{
    const QString wma = MakeWMA(Path("numbers.wma"));
    ASSERT_TRUE(TagWithMutagen(wma, "{'Title': 'T', 'K2/Rating': '102', 'K2/Obscure': '3', 'K2/ReleaseType': '2',"
                                    " 'K2/Quality': '4'}"));
    TOSKAudioFile hub;
    hub.Hub().SetTitle("T");
    hub.SaveID3v2CacheAsFile(Path("zero.ID32"), true);
    TOSKAudioFile().WriteASFTagToWMAFileFromID3v2Tag(wma, Path("zero.ID32"), QString());
    EXPECT_EQ(MutagenLines(wma), QStringList({"Title=T"}));
}

TEST_F(WMATagWriterTest, ClearingRemovesEveryAttributeAndKeepsTheAudio)
{
    const QString wma = MakeWMA(Path("clear.wma"), 1.0, true);
    TestSupport::WriteFile(Path("cover.jpg"), FCover);
    ASSERT_TRUE(TagWithMutagen(wma, "{'Title': 'T', 'Author': ['A', 'B'], 'IsVBR': B(True),"
                                    " 'WM/Picture': P(3, 'image/jpeg', '', '" + Path("cover.jpg") + "')}"));
    const QString audio = DecodedAudioMd5(wma);
    TOSKAudioFile().ClearTags(wma, true, true, true, true, true, true, true, true, false);
    EXPECT_EQ(MutagenLines(wma), QStringList());
    EXPECT_LT(QFileInfo(wma).size(), 100 * 1024);
    EXPECT_EQ(DecodedAudioMd5(wma), audio);
    ExpectSoundHeader(wma);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(wma));
    EXPECT_FALSE(file.ASFTag().Exists());
    EXPECT_EQ(file.PresentTags(), 0);
}

// A header without a Header Extension gets one for the Metadata Library that a large picture needs.
TEST_F(WMATagWriterTest, AHeaderWithoutAnExtensionGetsOne)
{
    QByteArray bytes = TestSupport::ReadFile(MakeWMA(Path("made.wma")));
    const qsizetype extension = bytes.indexOf(ASFGuid::FromText(ASFGuid::HeaderExtension));
    ASSERT_GT(extension, 0);
    const quint64 extensionSize = qFromLittleEndian<quint64>(bytes.constData() + extension + 16);
    bytes.remove(extension, static_cast<qsizetype>(extensionSize));
    qToLittleEndian<quint64>(qFromLittleEndian<quint64>(bytes.constData() + 16) - extensionSize, bytes.data() + 16);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + 24) - 1, bytes.data() + 24);
    const qsizetype fileProperties = bytes.indexOf(ASFGuid::FromText(ASFGuid::FileProperties));
    qToLittleEndian<quint64>(static_cast<quint64>(bytes.size()), bytes.data() + fileProperties + 40);
    const QString wma = Path("no-extension.wma");
    ASSERT_TRUE(TestSupport::WriteFile(wma, bytes));
    const QString audio = DecodedAudioMd5(wma);

    TOSKAudioFile source;
    source.Hub().SetTitle("T");
    TestSupport::WriteFile(Path("cover.png"), FCover);
    source.AddAPICItemToID3v2List(3, "", Path("cover.png"));
    source.SaveID3v2CacheAsFile(Path("hub.ID32"), true);
    TOSKAudioFile().WriteASFTagToWMAFileFromID3v2Tag(wma, Path("hub.ID32"), QString());

    ExpectAll(MutagenLines(wma), {"Title=T", "WM/Picture=3:image/png::" + Md5(FCover)});
    EXPECT_GT(TestSupport::ReadFile(wma).indexOf(ASFGuid::FromText(ASFGuid::HeaderExtension)), 0);
    EXPECT_EQ(DecodedAudioMd5(wma), audio);
    ExpectSoundHeader(wma);
}

} // namespace
