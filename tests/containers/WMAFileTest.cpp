// Reading WMA files: the ASF stream properties, the attributes of every header object and type,
// the canonical properties the facade answers from them, and damaged headers.

#include "WMAFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/ASFGuidUnit.h"
#include "taglib/containers/asf/ASFHeaderUnit.h"
#include "taglib/containers/asf/ASFPropertyReaderUnit.h"
#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace WMAFixtures;

namespace {

// Appends the low AByteCount bytes of AValue, least significant first. For example, 5000 with 8
// bytes gives 88 13 00 00 00 00 00 00.
void AppendLE(QByteArray& ABytes, quint64 AValue, int AByteCount)
{
    for (int index = 0; index < AByteCount; ++index)
        ABytes.append(static_cast<char>((AValue >> (8 * index)) & 0xFF));
}

// Builds an ASF object: the 16-byte GUID, an 8-byte size that counts those 24 bytes plus the body,
// then the body. An 80-byte body gets the size 104.
QByteArray Object(const char* AGuid, const QByteArray& ABody)
{
    QByteArray bytes = ASFGuid::FromText(AGuid);
    AppendLE(bytes, static_cast<quint64>(ABody.size()) + 24, 8);
    return bytes + ABody;
}

QByteArray Wide(const QString& AText)
{
    // Two bytes per UTF-16 code unit with no terminator, so the codec list's length fields hold
    // code-unit counts.
    return QByteArray(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
}

// A header object with file properties, an audio stream whose format gives no channels and no
// rate, and a one-entry codec list with ADescription.
QByteArray SyntheticHeader(quint64 APlayDuration, quint64 APreroll, quint32 AMaximumBitrate, const QString& ADescription)
{
    // The 16-byte file id. Its value does not matter to the reader's results.
    QByteArray file(16, '\x11');
    AppendLE(file, 5000, 8);                     // file size
    file += QByteArray(16, '\0');                // creation date, packet count
    // The expected durations fit a play duration in 100-ns units: 25000000 is 2.5 s.
    AppendLE(file, APlayDuration, 8);
    AppendLE(file, 0, 8);                        // send duration
    AppendLE(file, APreroll, 8);
    file += QByteArray(12, '\0');                // flags, packet sizes
    // The maximum bitrate closes the body at 80 bytes. A nonzero value here is expected to win
    // over the codec description.
    AppendLE(file, AMaximumBitrate, 4);
    // The stream type GUID, a zeroed error-correction GUID and an 8-byte time offset.
    QByteArray stream = ASFGuid::FromText(ASFGuid::AudioMedia) + QByteArray(16, '\0') + QByteArray(8, '\0');
    // The type-specific data length of 18 bytes matches the format tag plus the 16 zero bytes
    // written below.
    AppendLE(stream, 18, 4);
    // The error-correction length is 0, followed by zero flags and zero reserved bytes, so no
    // error-correction data precedes the format.
    stream += QByteArray(4 + 2 + 4, '\0');
    AppendLE(stream, 0x161, 2);
    stream += QByteArray(16, '\0');              // channels 0, rate 0, the rest of the format
    // The codec list body starts with a 16-byte GUID field, here ASFGuid::CodecList, followed by
    // an entry count of 1.
    QByteArray codecs = ASFGuid::FromText(ASFGuid::CodecList);
    AppendLE(codecs, 1, 4);
    // The test expects this entry type to be reported as ctAudio.
    AppendLE(codecs, 2, 2);
    const QString name = "Windows Media Audio 9";
    // Lengths count UTF-16 code units: 21 for "Windows Media Audio 9".
    AppendLE(codecs, static_cast<quint64>(name.size()), 2);
    codecs += Wide(name);
    AppendLE(codecs, static_cast<quint64>(ADescription.size()), 2);
    codecs += Wide(ADescription);
    // The codec information length is 0, so the entry ends here.
    AppendLE(codecs, 0, 2);
    // The literal GUID heads the third object. ASFGuid::CodecList appears only as the first field
    // inside its body.
    const QByteArray children = Object(ASFGuid::FileProperties, file) + Object(ASFGuid::StreamProperties, stream)
                                + Object("86D15240-311D-11D0-A3A4-00A0C90348F6", codecs);
    QByteArray header = ASFGuid::FromText(ASFGuid::Header);
    // The header object's size is its 30 fixed bytes (GUID 16, size 8, count 4, two reserved
    // bytes) plus its children.
    AppendLE(header, static_cast<quint64>(children.size()) + 30, 8);
    // The object count of 3 matches the three children appended below.
    AppendLE(header, 3, 4);
    header += QByteArray("\x01\x02", 2) + children;
    return header;
}

class WMAFileTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // A WMA file that mutagen tagged with every attribute type, a 200 KiB picture and text in
    // several scripts.
    QString RichWMA()
    {
        const QString file = MakeWMA(Path("rich.wma"));
        TestSupport::WriteFile(Path("cover.jpg"), FCover);
        // Covers the DWORD, Bool, QWORD, WORD, GUID and byte-array types, with plain strings for
        // Unicode. WM/Text holds two null-terminated UTF-16LE strings, a name and a value, and
        // reads back as the TXXX frame mood. The JPEG is written just before so P can read it.
        TagWithMutagen(file, "{'Title': 'Пісня — 歌', 'Author': ['Ἀθηνᾶ', 'Bob'], 'WM/AlbumTitle': 'Álbum',"
                             " 'WM/TrackNumber': D(7), 'WM/PartOfSet': '2/3', 'WM/SharedUserRating': D(50),"
                             " 'MM/BPM': '120.5', 'WM/Year': '2004', 'WM/Genre': 'Jazz', 'Description': 'Nice',"
                             " 'WM/Composer': 'Comp', 'IsVBR': B(True), 'Big/Number': Q(1 << 40), 'WM/Count': W(3),"
                             " 'WM/MediaClassPrimaryID': G(b'0123456789abcdef'), 'MusicBrainz/Track Id': 'mb-track',"
                             " 'Is_Protected': B(True),"
                             " 'WM/Text': Y('Mood'.encode('utf-16-le') + b'\\0\\0' + 'Calm'.encode('utf-16-le') + b'\\0\\0'),"
                             " 'WM/Picture': P(3, 'image/jpeg', 'Front', '" + Path("cover.jpg") + "')}");
        return file;
    }

    QTemporaryDir FFolder;
    // 200 KiB of seeded noise: the same bytes on every run, and no shorter when compressed.
    const QByteArray FCover = NoiseBytes(200 * 1024, 7);
};

TEST_F(WMAFileTest, StreamPropertiesOfAnFFmpegFile)
{
    TOSKAudioFile file;
    // A 2-second ffmpeg tone at 128 kbit/s.
    ASSERT_TRUE(file.LoadFromFile(MakeWMA(Path("plain.wma"), 2.0)));
    const TOSKAudioFileWMAFile& wma = file.WMAFile();
    EXPECT_TRUE(wma.Exists());
    EXPECT_TRUE(wma.Valid());
    EXPECT_EQ(file.ActiveFileClass(), &wma);
    EXPECT_EQ(wma.FileType(), "WMA");
    EXPECT_EQ(wma.SampleRate(), 44100u);
    EXPECT_EQ(wma.Channels(), 2);
    EXPECT_EQ(wma.Duration(), 2u);
    EXPECT_EQ(wma.Bitrate(), 128u);
    // FileSize must match the file on disk.
    EXPECT_EQ(wma.FileSize(), static_cast<uint32_t>(QFileInfo(Path("plain.wma")).size()));
    EXPECT_TRUE(wma.ProfileName().startsWith("Windows Media Audio")) << wma.ProfileName().toStdString();
    // The version string is expected to stay "WMA (Unknown Version)" for this ffmpeg file.
    EXPECT_EQ(wma.Version(), "WMA (Unknown Version)");
}

// The codec list's description completes what the file and stream properties leave out; the play
// time less the preroll is rounded to the nearest second, ties to the even one.
TEST_F(WMAFileTest, CodecDescriptionAndDurationRounding)
{
    struct TCase
    {
        quint64 PlayDuration, Preroll;
        quint32 Bitrate;
        const char* Description;
        uint32_t Seconds, SampleRate;
        int32_t BitrateFull;
        TWMAChannelMode Mode;
    };
    // Play time 2.5 s rounds to 2 and 3.5 s to 4, each tie going to the even second. In the third
    // case, 4.5 s less a 1000 ms preroll is 3.5, giving 4, and its maximum bitrate 96000 replaces
    // the description's 64 kbps. In the fourth, 1 s less 3000 ms gives 0.
    const TCase cases[] = {
        {25000000, 0, 0, "64 kbps, 44 kHz, stereo", 2, 44100, 64000, wmacmStereo},
        {35000000, 0, 0, " 32 kbps , 22 kHz, mono", 4, 22050, 32000, wmacmMono},
        {45000000, 1000, 96000, "64 kbps, 11 kHz, stereo", 4, 11025, 96000, wmacmStereo},
        {10000000, 3000, 0, "fast kbps, 17 kHz", 0, 0, -1, wmacmUndefined},
    };
    // " 32 kbps , 22 kHz, mono" shows that padding around the pieces is tolerated, and 22 kHz
    // reads as 22050. "fast kbps, 17 kHz" yields no bitrate (-1), no sample rate and no channel
    // mode.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Description);
        // The buffer holds only the header, with no data object after it. The reader must still
        // call it a valid file.
        QByteArray header = SyntheticHeader(test.PlayDuration, test.Preroll, test.Bitrate, test.Description);
        QBuffer buffer(&header);
        buffer.open(QIODevice::ReadOnly);
        TASFPropertyReader reader;
        reader.LoadFromStream(&buffer);
        EXPECT_TRUE(reader.ValidFile());
        EXPECT_EQ(reader.CodecType(), ctAudio);
        EXPECT_EQ(reader.CodecName(), "Windows Media Audio 9");
        EXPECT_EQ(reader.Duration(), test.Seconds);
        EXPECT_EQ(reader.SampleRate(), test.SampleRate);
        EXPECT_EQ(reader.BitrateFull(), test.BitrateFull);
        EXPECT_EQ(reader.WMAChannelMode(), test.Mode);
    }
}

TEST_F(WMAFileTest, AttributesOfEveryTypeAsMutagenWroteThem)
{
    const QString file = RichWMA();
    TBrisel store;
    ASSERT_TRUE(store.ReadFile(file));
    // Looking up "title" finds Title, so names match without regard to case. After a failed
    // EXPECT_NE, the lambda returns Title instead of null, so the following -> never dereferences
    // null.
    auto attribute = [&store](const char* AName) {
        const TWMAAttributeInternal* found = store.GetAttributeByName(AName);
        EXPECT_NE(found, nullptr) << AName;
        return found ? found : store.GetAttributeByName("Title");
    };
    EXPECT_EQ(attribute("title")->StringContent, "Пісня — 歌");
    // A track number stored as a DWORD is held as its decimal text.
    EXPECT_EQ(attribute("WM/TrackNumber")->DataType, 1);
    EXPECT_EQ(attribute("WM/TrackNumber")->StringContent, "7");
    EXPECT_EQ(attribute("WM/SharedUserRating")->IntegerContent, 50);
    EXPECT_TRUE(attribute("IsVBR")->BooleanContent);
    EXPECT_EQ(attribute("Big/Number")->QWordContent, qint64(1) << 40);
    EXPECT_EQ(attribute("WM/Count")->DataType, 5);
    EXPECT_EQ(attribute("WM/Count")->IntegerContent, 3);
    EXPECT_EQ(attribute("WM/MediaClassPrimaryID")->DataType, 6);
    EXPECT_EQ(attribute("WM/MediaClassPrimaryID")->BinaryContent, QByteArray("0123456789abcdef"));
    ASSERT_EQ(store.PictureCount(), 1);
    // The picture is decoded from P's layout: a type byte, a 4-byte data length, then MIME and
    // description as null-terminated UTF-16LE, then the data.
    const TOSKID3v2AttachedPictureField& picture = store.Attribute(store.GetFirstPictureIndex()).APIC();
    EXPECT_EQ(picture.PictureType(), 3);
    EXPECT_EQ(picture.MIMEType(), "image/jpeg");
    EXPECT_EQ(picture.Description(), "Front");
    EXPECT_EQ(picture.Data(), FCover);
    // -1 after the first index ends the walk, so exactly one picture is found.
    EXPECT_EQ(store.GetNextPictureIndex(store.GetFirstPictureIndex()), -1);
}

TEST_F(WMAFileTest, FacadeAnswersTheCanonicalProperties)
{
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(RichWMA()));
    EXPECT_TRUE(file.GetTags().WMA);
    // Only the WMA tag is present, so the count is 1.
    EXPECT_EQ(file.PresentTags(), 1);
    EXPECT_TRUE(file.WMAFile().IsVBR());
    EXPECT_EQ(file.Title(), "Пісня — 歌");
    // Several artists are joined with QChar(0) into a single string.
    EXPECT_EQ(file.Artist(), QString("Ἀθηνᾶ") + QChar(0) + "Bob"); // two artists, as the hub keeps them
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetMultipleArtists), "|Ἀθηνᾶ|&|Bob|");
    EXPECT_EQ(file.Album(), "Álbum");
    EXPECT_EQ(file.Comment(), "Nice");
    EXPECT_EQ(file.Genre(), "Jazz");
    EXPECT_EQ(file.CurrentTrack(), 7);
    // The DWORD track number 7 carries no total, so TotalTrack answers -1.
    EXPECT_EQ(file.TotalTrack(), -1);
    // '2/3' in WM/PartOfSet splits into current CD 2 and total 3.
    EXPECT_EQ(file.CurrentCD(), 2);
    EXPECT_EQ(file.TotalCD(), 3);
    EXPECT_EQ(file.Rating(), 153);
    // The stored '120.5' is expected to read as "120".
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetBPM), "120");
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetComposer), "Comp");
    // The single WM/Year answers both the release and the recording year.
    EXPECT_EQ(file.ReleaseDate().Year, 2004);
    EXPECT_EQ(file.RecordingDate().Year, 2004);
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetMusicBrainzRecordingID), "mb-track");
    ASSERT_EQ(file.ASFIterator()->APICCount(), 1);
    EXPECT_EQ(file.ASFIterator()->APICFrame(0)->Data(), FCover);
    EXPECT_EQ(file.ASFIterator()->FindAPICIndexForType(3), 0);
    // The Is_Protected Bool attribute is what IsProtected reports.
    EXPECT_TRUE(file.ASFTag().IsProtected());
    // WM/Text is the only attribute that becomes a TXXX frame, and it is found under the lowercase
    // name mood.
    ASSERT_EQ(file.ASFIterator()->TXXXCount(), 1);
    ASSERT_NE(file.ASFIterator()->FindTXXXFrame("mood"), nullptr);
    EXPECT_EQ(file.ASFIterator()->FindTXXXFrame("mood")->Content(), "Calm");
}

TEST_F(WMAFileTest, PicturesReachTheHubWithTypeAndDescription)
{
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(RichWMA()));
    // Tag contents are remapped into the hub first and the WMA pictures after. The hub then holds
    // the picture with its type, its description and all 200 KiB of data.
    file.RemapTagContentsToID3v2();
    file.RemapWMAPicturesToID3v2();
    TID3v2TagIterator* hub = file.ID3v2Iterator();
    ASSERT_EQ(hub->APICCount(), 1);
    EXPECT_EQ(hub->APICItem(0)->PictureType(), 3);
    EXPECT_EQ(hub->APICItem(0)->Description(), "Front");
    EXPECT_EQ(hub->APICItem(0)->Data(), FCover);
    EXPECT_EQ(file.ID3v2Tag().PropertyGetter()->GetTitle(), "Пісня — 歌");
}

// The artist and title that ffmpeg writes into both description objects are one value each, also
// after mutagen has moved the copy into the Metadata Library.
TEST_F(WMAFileTest, RepeatedDescriptionsAreOneValue)
{
    // With AWithMetadata set, ffmpeg writes its own title and artist.
    const QString made = MakeWMA(Path("ffmpeg.wma"), 1.0, true);
    // The copy lets mutagen resave one file while the ffmpeg original stays as the other case.
    QFile::copy(made, Path("resaved.wma"));
    // Reopening and saving with mutagen rewrites the file in mutagen's layout of the same
    // attributes.
    const auto resaved = TestSupport::RunPython("import sys\nfrom mutagen.asf import ASF\nASF(sys.argv[1]).save()\n",
                                                {Path("resaved.wma")});
    ASSERT_EQ(resaved.ExitCode, 0) << resaved.StandardError.toStdString();
    for (const QString& path : {made, Path("resaved.wma")}) {
        SCOPED_TRACE(path.toStdString());
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(path));
        // A value read twice would come back as two artists joined by QChar(0), so this exact
        // string proves one value.
        EXPECT_EQ(file.Artist(), "FFmpeg Artist");
        EXPECT_EQ(file.Title(), "FFmpeg Title");
    }
}

TEST_F(WMAFileTest, AFileThatIsNoASFHasNoTags)
{
    // 4096 'x' bytes: no ASF header GUID anywhere.
    TestSupport::WriteFile(Path("fake.wma"), QByteArray(4096, 'x'));
    TOSKAudioFile file;
    // Loading still succeeds: the WMA part exists but is not valid, and no tag is present.
    ASSERT_TRUE(file.LoadFromFile(Path("fake.wma")));
    EXPECT_TRUE(file.WMAFile().Exists());
    EXPECT_FALSE(file.WMAFile().Valid());
    EXPECT_EQ(file.WMAFile().ProfileName(), "WMA (Unknown Profile)");
    EXPECT_FALSE(file.ASFTag().Exists());
    EXPECT_EQ(file.PresentTags(), 0);
    // Removing a tag from a file that is not ASF throws EOSKTagLibraryError.
    EXPECT_THROW(file.RemoveWMATagFromFile(Path("fake.wma")), EOSKTagLibraryError);
}

// Damaged headers load without fault (under the sanitizers) and are never written: the file stays
// byte for byte.
TEST_F(WMAFileTest, DamagedHeadersLoadAndAreNeverWritten)
{
    const QByteArray good = TestSupport::ReadFile(RichWMA());
    // The header object's 64-bit size sits right after its 16-byte GUID.
    const qint64 headerSize = qFromLittleEndian<quint64>(good.constData() + 16);
    // The undamaged file must parse as sound, so each damage below starts from a readable header.
    TASFHeader sound;
    {
        QByteArray copy = good;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        sound.Read(buffer);
    }
    ASSERT_TRUE(sound.IsSound());
    // Where the first attribute object of the rich file starts, to damage its counts and lengths.
    const qint64 extended = good.indexOf(ASFGuid::FromText(ASFGuid::ExtendedContentDescription));
    const qint64 library = good.indexOf(ASFGuid::FromText(ASFGuid::MetadataLibrary));
    ASSERT_GT(extended, 0);
    ASSERT_GT(library, 0);
    struct TDamage
    {
        const char* Name;
        std::function<void(QByteArray&)> Apply;
    };
    // Overwrites ACount bytes at AOffset in place, least significant first. Unlike AppendLE, it
    // keeps the size of the array.
    auto put = [](QByteArray& AData, qint64 AOffset, quint64 AValue, int ACount) {
        for (int index = 0; index < ACount; ++index)
            AData[AOffset + index] = static_cast<char>((AValue >> (8 * index)) & 0xFF);
    };
    // Offset 16 is the header size, 24 the object count, and 30 + 16 the first child's size field.
    // extended + 24 is its descriptor count and + 26 the first name length. library + 24 + 2 + 8
    // skips the record count and four WORD fields to reach the first record's data length. At
    // headerSize, 16 zero bytes replace the next object's GUID.
    const TDamage damages[] = {
        {"header cut short", [&](QByteArray& A) { A.truncate(headerSize / 2); }},
        {"header larger than the file", [&](QByteArray& A) { put(A, 16, quint64(1) << 40, 8); }},
        {"header size below its own fields", [&](QByteArray& A) { put(A, 16, 12, 8); }},
        {"more objects than the header holds", [&](QByteArray& A) { put(A, 24, 0xFFFFFFFF, 4); }},
        {"an object of size 0", [&](QByteArray& A) { put(A, 30 + 16, 0, 8); }},
        {"an object beyond the header", [&](QByteArray& A) { put(A, 30 + 16, quint64(1) << 33, 8); }},
        {"too many extended attributes", [&](QByteArray& A) { put(A, extended + 24, 0xFFFF, 2); }},
        {"an extended name beyond its object", [&](QByteArray& A) { put(A, extended + 26, 0xFFF0, 2); }},
        {"a library value beyond its object", [&](QByteArray& A) { put(A, library + 24 + 2 + 8, 0xFFFFFFF0, 4); }},
        {"no data object after the header", [&](QByteArray& A) { A.replace(headerSize, 16, QByteArray(16, 0)); }},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        QByteArray bytes = good;
        damage.Apply(bytes);
        const QString path = Path("damaged.wma");
        ASSERT_TRUE(TestSupport::WriteFile(path, bytes));
        TOSKAudioFile file;
        // Loading and reading must complete without fault. The values read are not checked.
        EXPECT_TRUE(file.LoadFromFile(path));
        file.Title();
        file.Artist();
        file.RemapTagContentsToID3v2();
        file.RemapWMAPicturesToID3v2();
        // Both writers must refuse the damaged file, and its bytes must still equal what was
        // written.
        EXPECT_THROW(file.RemoveWMATagFromFile(path), EOSKTagLibraryError);
        EXPECT_THROW(file.WriteASFTagToWMAFileFromID3v2Tag(path, QString(), QString()), EOSKTagLibraryError);
        EXPECT_EQ(TestSupport::ReadFile(path), bytes);
    }
}

// Cut and bit-flipped copies of a rich file load without fault under the sanitizers.
TEST_F(WMAFileTest, CutAndFlippedFilesLoadWithoutFault)
{
    const QByteArray good = TestSupport::ReadFile(RichWMA());
    const qint64 headerSize = qFromLittleEndian<quint64>(good.constData() + 16);
    std::vector<QByteArray> variants;
    // 16 keeps only the header GUID, 29 stops one byte short of the 30 fixed header bytes, and 54
    // ends after the first child's 24-byte object header. headerSize + 40 reaches into the object
    // after the header.
    for (qint64 length : {qint64(1), qint64(16), qint64(29), qint64(30), qint64(54), qint64(500), headerSize / 3,
                          headerSize - 1, headerSize, headerSize + 40})
        variants.push_back(good.left(length));
    // Every 7th header byte from 30, up to 4000 bytes, is XORed with 0xA5, flipping 4 of its 8
    // bits. Each flip makes its own variant.
    for (qint64 position = 30; position < std::min<qint64>(headerSize, 4000); position += 7) {
        QByteArray flipped = good;
        flipped[position] = static_cast<char>(flipped[position] ^ 0xA5);
        variants.push_back(flipped);
    }
    for (const QByteArray& variant : variants) {
        ASSERT_TRUE(TestSupport::WriteFile(Path("variant.wma"), variant));
        TOSKAudioFile file;
        EXPECT_TRUE(file.LoadFromFile(Path("variant.wma")));
        file.RemapTagContentsToID3v2();
        // Whatever the damage, the channel count must stay at most 2.
        EXPECT_LE(file.WMAFile().Channels(), 2);
    }
}

} // namespace
