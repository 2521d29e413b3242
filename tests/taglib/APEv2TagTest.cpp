// The APEv2 tag: reading backwards from the footer, writing with header and footer, items,
// ratings, pictures, the property getter, interoperability with mutagen and damaged input.
#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"

#include "support/TestSupport.h"
#include "TrailingTagTestHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Encodes the low 32 bits least significant byte first, which is how APEv2 stores its numbers. For
// example, 300 (0x12C) becomes the bytes 2C 01 00 00.
QByteArray LittleEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((AValue >> (8 * i)) & 0xFF);
    return bytes;
}

// One APEv2 item: value length, flags, the NUL-terminated key, then the value. Item("Title",
// "Song") is 4 + 4 + 5 + 1 + 4 = 18 bytes. A flags value of 2 marks the value as binary, which the
// picture tests rely on.
QByteArray Item(const QByteArray& AKey, const QByteArray& AValue, quint32 AFlags = 0)
{
    return LittleEndian32(AValue.size()) + LittleEndian32(AFlags) + AKey + '\0' + AValue;
}

// A 32-byte header or footer: the 8-byte preamble, then version, tag size, item count and flags,
// then 8 reserved zero bytes. The field offsets matter to the tests that patch bytes counted back
// from the end: flags start 12 bytes before the end and size 20 bytes before it.
QByteArray Block(quint32 AVersion, quint32 ATagSize, quint32 AItemCount, quint32 AFlags)
{
    return "APETAGEX" + LittleEndian32(AVersion) + LittleEndian32(ATagSize) + LittleEndian32(AItemCount)
        + LittleEndian32(AFlags) + QByteArray(8, '\0');
}

// A tag built by hand: optional header, the items, footer.
QByteArray HandMadeTag(const QList<QByteArray>& AItems, quint32 AVersion, bool AWithHeader)
{
    // The size field counts items plus footer but not the header, as in APEv2. Both blocks carry
    // the same size and count. The header-present bit (0x80000000) goes on both blocks, and the
    // is-header bit (0x20000000) goes only on the leading block.
    const QByteArray items = AItems.join();
    const quint32 size = items.size() + 32;
    const quint32 flags = AWithHeader ? 0x80000000u : 0;
    return (AWithHeader ? Block(AVersion, size, AItems.size(), flags | 0x20000000u) : QByteArray()) + items
        + Block(AVersion, size, AItems.size(), flags);
}

// Loads the tag that ends ABytesAfter bytes before the end of AFileBytes.
std::unique_ptr<TOSKAPEv2Tag> Loaded(const QByteArray& AFileBytes, qint64 ABytesAfter = 0)
{
    // ABytesAfter skips trailing data such as a 128-byte ID3v1 tag. The file name only supplies an
    // extension for the loader.
    return TrailingTagTestHelpers::LoadedFromEnd<TOSKAPEv2Tag>(AFileBytes, "x.mpc", ABytesAfter);
}

QByteArray FakeJpeg(int ASize = 300)
{
    // The fixed prefix is what the MIME checks below expect to recognise as JPEG. The filler bytes
    // depend only on the position, so two calls with the same size compare equal.
    QByteArray data = QByteArray::fromHex("FFD8FFE000104A464946");
    while (data.size() < ASize)
        data += static_cast<char>(data.size() * 7);
    return data;
}

// Filler in front of every tag, so that offsets are known: a tag right after it starts at offset
// 1000.
const QByteArray Audio(1000, '\x55');

} // namespace

TEST(APEv2Tag, LoadsWithHeaderBeforeAnID3v1TagAtTheHeadersOffset)
{
    const QByteArray tag = HandMadeTag({Item("Title", "Song"), Item("Artist", "Band")}, 2000, true);
    const QByteArray id3v1 = "TAG" + QByteArray(125, '\0');
    // 128 is the size of the ID3v1 block ("TAG" plus 125 bytes), so the APEv2 footer is looked for
    // just before it.
    auto loaded = Loaded(Audio + tag + id3v1, 128);
    ASSERT_TRUE(loaded->Exists());
    EXPECT_EQ(loaded->OffsetInStream(), Audio.size());
    // GetSize is the footer's size field, which leaves out the 32-byte header.
    EXPECT_EQ(loaded->GetSize(), tag.size() - 32);
    EXPECT_EQ(loaded->GetVersion(), "2.0");
    EXPECT_TRUE(loaded->HasHeader());
    EXPECT_EQ(loaded->GetContentByKey("title"), "Song");
    EXPECT_EQ(loaded->GetContentByKey("Artist"), "Band");
    EXPECT_EQ(loaded->GetContentByKey("Album"), "");
    // The second item starts after the 1000 filler bytes, the 32-byte header and the 18-byte first
    // item, at 1050.
    EXPECT_EQ(loaded->TagList().Items(1)->OffsetInStream(), Audio.size() + 32 + Item("Title", "Song").size());
}

TEST(APEv2Tag, LoadsAnAPEv1TagWithFooterOnly)
{
    auto loaded = Loaded(Audio + HandMadeTag({Item("Album", "Old"), Item("Track", "3/9")}, 1000, false));
    ASSERT_TRUE(loaded->Exists());
    EXPECT_EQ(loaded->GetVersion(), "1.0");
    EXPECT_FALSE(loaded->HasHeader());
    EXPECT_EQ(loaded->OffsetInStream(), Audio.size());
    EXPECT_EQ(loaded->GetContentByKey("Album"), "Old");
    // A "3/9" track text splits into Current 3 and Total 9.
    EXPECT_EQ(loaded->GetTrack().Current, 3);
    EXPECT_EQ(loaded->GetTrack().Total, 9);
}

// The items are read from the footer, as mutagen reads them; the tag starts at its items, so that
// a rewrite never takes the bytes in front of them for the tag.
TEST(APEv2Tag, AFooterPromisingAMissingHeaderReadsItsItemsAndGivesBadHeader)
{
    QByteArray withoutHeader = HandMadeTag({Item("Title", "Song")}, 2000, false);
    // Set the footer's header flag although no header precedes the items.
    withoutHeader.replace(withoutHeader.size() - 12, 4, LittleEndian32(0x80000000u));
    auto loaded = Loaded(Audio + withoutHeader);
    EXPECT_TRUE(loaded->BadHeader());
    ASSERT_TRUE(loaded->Exists());
    EXPECT_FALSE(loaded->HasHeader());
    EXPECT_EQ(loaded->OffsetInStream(), Audio.size());
    // With no header, the tag's size is items plus footer, the whole of withoutHeader.
    EXPECT_EQ(loaded->GetSize(), withoutHeader.size());
    EXPECT_EQ(loaded->GetContentByKey("Title"), "Song");

    // A header that would have to start before the file's first byte is missing too.
    auto tooEarly = Loaded(withoutHeader);
    EXPECT_TRUE(tooEarly->BadHeader());
    EXPECT_EQ(tooEarly->GetContentByKey("Title"), "Song");
}

TEST(APEv2Tag, NoTagWithoutAValidFooter)
{
    EXPECT_FALSE(Loaded(Audio)->Exists());
    EXPECT_FALSE(Loaded(QByteArray("APETAGEX"))->Exists());
    QByteArray foreign = HandMadeTag({Item("Title", "Song")}, 2000, true);
    // The footer's first byte is 32 bytes from the end; breaking its preamble means the tag is not
    // found.
    foreign[foreign.size() - 32] = 'X';
    EXPECT_FALSE(Loaded(Audio + foreign)->Exists());
    // A size field larger than the file is a damaged tag, not a reason to read elsewhere.
    QByteArray huge = HandMadeTag({Item("Title", "Song")}, 2000, false);
    // The size field starts 20 bytes before the end of the footer.
    huge.replace(huge.size() - 20, 4, LittleEndian32(0x7FFFFFF0u));
    EXPECT_FALSE(Loaded(Audio + huge)->Exists());
}

TEST(APEv2Tag, ReadsPicturesAndTheImageList)
{
    const QByteArray jpeg = FakeJpeg();
    // Only the first item counts as a picture: it has a picture key and flags 2, and its value is
    // description, NUL, image data. The second has a picture key but flags 0; the third is
    // binary-like but its key is not a picture key.
    const QByteArray tag = HandMadeTag({Item("Cover Art (Front)", "front.jpg" + QByteArray(1, '\0') + jpeg, 2),
                                        Item("Cover Art (Back)", "plain text", 0), Item("IMAGE", "binary", 0)},
                                       2000, true);
    auto loaded = Loaded(Audio + tag);
    ASSERT_TRUE(loaded->Exists());
    ASSERT_EQ(loaded->APEv2Iterator()->APICCount(), 1);
    const TOSKAPE2ImageField* image = loaded->APEv2Iterator()->APICItems(0);
    EXPECT_EQ(image->PictureType(), 3);
    EXPECT_EQ(image->ImageDescription(), "front.jpg");
    EXPECT_EQ(image->PictureData(), jpeg);
    EXPECT_EQ(image->PictureSize(), static_cast<quint32>(jpeg.size()));
    // The MIME string is derived from the image bytes, not from the ".jpg" in the description.
    EXPECT_EQ(image->MIME(), "Image/jpg");
    // A picture-type key with flags 0 is text; the item "IMAGE" keeps no text.
    EXPECT_EQ(loaded->GetContentByKey("Cover Art (Back)"), "plain text");
    ASSERT_EQ(loaded->TagList().Count(), 3);
    EXPECT_EQ(loaded->GetContentByKey("IMAGE"), "");
}

// Every binary "Cover Art (...)" item is a picture: the further pictures of one kind that our
// writer and other programs name "Cover Art (Other 2)", and kinds other programs name their own way.
TEST(APEv2Tag, EveryCoverArtItemIsAPicture)
{
    const QByteArray jpeg = FakeJpeg();
    // Key and expected picture type: Front is 3, back is 4, and every other kind, including
    // numbered extras, is 0. The lowercase last key shows that picture keys are matched without
    // regard to case.
    const std::pair<const char*, int> items[] = {{"Cover Art (Front)", 3}, {"Cover Art (Other)", 0},
                                                 {"Cover Art (Other 2)", 0}, {"Cover Art (Other 3)", 0},
                                                 {"Cover Art (Artist)", 0}, {"cover art (back)", 4}};
    QList<QByteArray> bytes;
    for (const auto& [key, type] : items)
        bytes << Item(key, "x.jpg" + QByteArray(1, '\0') + jpeg, 2);
    auto loaded = Loaded(Audio + HandMadeTag(bytes, 2000, true));
    ASSERT_EQ(loaded->APEv2Iterator()->APICCount(), static_cast<int>(std::size(items)));
    for (int index = 0; index < static_cast<int>(std::size(items)); ++index) {
        const TOSKAPE2ImageField* image = loaded->APEv2Iterator()->APICItems(index);
        EXPECT_EQ(image->Key(), items[index].first);
        EXPECT_EQ(image->PictureType(), items[index].second) << items[index].first;
        EXPECT_EQ(image->PictureData(), jpeg);
    }
}

TEST(APEv2Tag, ReadsRatingsDefaultFirst)
{
    // The Default entry is listed second but GetRating still returns it, 204, and FindRating
    // matches "DEFAULT" regardless of case.
    const QByteArray tag = HandMadeTag({Item("K2_Rating", "someone=51;Default=204")}, 2000, true);
    auto loaded = Loaded(tag);
    ASSERT_EQ(loaded->APEv2Iterator()->RatingCount(), 2);
    EXPECT_EQ(loaded->PropertyGetter()->GetRating(), 204);
    EXPECT_EQ(loaded->APEv2Iterator()->FindRating("DEFAULT")->Rating, 204);

    // With no Default entry the first rating, 102, is used. A bare number is a rating with an
    // empty e-mail, and a non-numeric value or a missing item gives 0.
    EXPECT_EQ(Loaded(HandMadeTag({Item("K2_Rating", "x@y=102;153")}, 2000, true))->PropertyGetter()->GetRating(), 102);
    auto bare = Loaded(HandMadeTag({Item("K2_Rating", "153")}, 2000, true));
    EXPECT_EQ(bare->APEv2Iterator()->Ratings(0).EMail, "");
    EXPECT_EQ(bare->PropertyGetter()->GetRating(), 153);
    EXPECT_EQ(Loaded(HandMadeTag({Item("K2_Rating", "a=x")}, 2000, true))->PropertyGetter()->GetRating(), 0);
    EXPECT_EQ(Loaded(HandMadeTag({Item("Title", "t")}, 2000, true))->PropertyGetter()->GetRating(), 0);
}

TEST(APEv2Tag, WritesHeaderItemsAndFooter)
{
    TOSKAPEv2Tag tag;
    tag.SetContentByKey("Title", "Song");
    tag.SetContentByKey("Artist", QString::fromUtf8("Bj\xC3\xB6rk"));
    const QByteArray expectedItems = Item("Title", "Song") + Item("Artist", "Bj\xC3\xB6rk");
    const QByteArray written = tag.SaveToBytes();
    // The header carries 0xA0000000 (header present plus is-header) and the footer 0x80000000.
    // Items are written in the order they were set, with the value in UTF-8.
    EXPECT_EQ(written, Block(2000, expectedItems.size() + 32, 2, 0xA0000000u) + expectedItems
                           + Block(2000, expectedItems.size() + 32, 2, 0x80000000u));

    // Emptying an item drops it; a picture is written with flags 2.
    tag.SetContentByKey("ARTIST", "");
    tag.AddPicture(3, "cover", FakeJpeg());
    auto reloaded = Loaded(Audio + tag.SaveToBytes());
    ASSERT_TRUE(reloaded->Exists());
    // Two items remain, the title and the picture; the artist emptied via a differently cased key
    // is gone.
    EXPECT_EQ(reloaded->NumberOfItems(), 2u);
    EXPECT_EQ(reloaded->GetContentByKey("Artist"), "");
    EXPECT_EQ(reloaded->IndexOfKey("Artist"), -1);
    ASSERT_EQ(reloaded->APEv2Iterator()->APICCount(), 1);
    EXPECT_EQ(reloaded->APEv2Iterator()->APICItems(0)->Flags(), 2u);
    EXPECT_EQ(reloaded->APEv2Iterator()->APICItems(0)->ImageDescription(), "cover");
}

TEST(APEv2Tag, NumericItemsAreNotWrittenWhenZero)
{
    TOSKAPEv2Tag tag;
    // A zero rating and a zero quality are dropped. The release type 8 and the text Comment "0"
    // are kept, giving 2 items.
    tag.SetContentByKey("K2_Rating", "0");
    tag.SetContentByKey("K2_Quality", "0");
    tag.SetContentByKey("K2_ReleaseType", "8");
    tag.SetContentByKey("Comment", "0");
    auto reloaded = Loaded(tag.SaveToBytes());
    EXPECT_EQ(reloaded->NumberOfItems(), 2u);
    EXPECT_EQ(reloaded->GetContentByKey("K2_ReleaseType"), "8");
    EXPECT_EQ(reloaded->GetContentByKey("Comment"), "0");
    EXPECT_EQ(reloaded->IndexOfKey("K2_Rating"), -1);
}

TEST(APEv2Tag, ClearEmptiesTextButKeepsPictures)
{
    TOSKAPEv2Tag tag;
    tag.SetContentByKey("Title", "Song");
    tag.AddPicture(4, "back", FakeJpeg());
    // Clear removes the title but leaves the picture, so one item is saved.
    tag.Clear();
    auto reloaded = Loaded(tag.SaveToBytes());
    EXPECT_EQ(reloaded->NumberOfItems(), 1u);
    EXPECT_EQ(reloaded->APEv2Iterator()->APICCount(), 1);
    EXPECT_EQ(reloaded->APEv2Iterator()->APICItems(0)->PictureType(), 4);
}

TEST(APEv2Tag, ContentAsInteger)
{
    auto loaded = Loaded(HandMadeTag({Item("Track", "7"), Item("K2_CD", "2/3"), Item("Title", "x")}, 2000, true));
    EXPECT_EQ(loaded->GetContentByKeyAsInteger("Track"), 7);
    // For an "n/m" text the integer is the part before the slash. Non-numeric and missing items
    // both give -1.
    EXPECT_EQ(loaded->GetContentByKeyAsInteger("K2_CD"), 2);
    EXPECT_EQ(loaded->GetContentByKeyAsInteger("Title"), -1);
    EXPECT_EQ(loaded->GetContentByKeyAsInteger("Album"), -1);
    EXPECT_EQ(loaded->GetCD().Total, 3);
}

TEST(APEv2Tag, ItemsThatARebuiltTagKeeps)
{
    const std::pair<const char*, bool> cases[] = {
        {"REPLAYGAIN_TRACK_GAIN", true}, {"MP3GAIN_MINMAX", true}, {"Debut Album", true}, {"isbn", true},
        {"K2_Subtracks", true},          {"My Own Key", true},     {"Title", false},      {"title", true},
        {"K2_Rating", false},            {"Year", false},          {"K2_ISRC", false},    {"Catalog", false},
    };
    // Keys the tag handles itself (exact spelling such as "Title", "Year", "K2_Rating") are not
    // copied, while unknown keys are. The exact-case match here makes "title" count as unknown,
    // unlike the case-insensitive lookups elsewhere.
    for (const auto& [key, copied] : cases)
        EXPECT_EQ(TOSKAPE2TextField(key).IsCopyNeeded(), copied) << key;
}

TEST(APEv2Tag, PictureMimeAndSavedName)
{
    QTemporaryDir folder;
    TOSKAPE2ImageField jpeg;
    // The description contains parent-folder steps and a backslash. The saved file must still land
    // in the folder, with those characters replaced so that the name ends in "etc_cover_x.jpg".
    jpeg.SetPicture(3, "../../etc/cover\\x", FakeJpeg());
    const QString saved = jpeg.SavePictureToFilename(folder.path(), 0, true, false, "");
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QDir(folder.path()).absolutePath());
    // The description names a plain, visible file inside the folder.
    EXPECT_FALSE(QFileInfo(saved).fileName().startsWith('.'));
    EXPECT_TRUE(QFileInfo(saved).fileName().endsWith("etc_cover_x.jpg")) << saved.toStdString();
    EXPECT_EQ(TestSupport::ReadFile(saved), FakeJpeg());

    TOSKAPE2ImageField png;
    png.SetPicture(0, "", QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(100, 'p'));
    EXPECT_EQ(png.MIME(), "Image/png");
    // An empty description gives the "No Description." name. The index argument 1 is shown as
    // "Index 2".
    EXPECT_EQ(QFileInfo(png.SavePictureToFilename(folder.path(), 1, true, false, "")).fileName(),
              "No Description. (Index 2).png");

    TOSKAPE2ImageField gif;
    gif.SetPicture(0, "g", QByteArray("GIF89a") + QByteArray(100, 'g'));
    // The GIF signature is not recognised, so the MIME is "Unknown" and nothing is saved, which is
    // signalled by an empty path.
    EXPECT_EQ(gif.MIME(), "Unknown");
    EXPECT_EQ(gif.SavePictureToFilename(folder.path(), 0, true, false, ""), "");
}

TEST(APEv2Tag, PropertyGetterAnswersFromItsKeys)
{
    const QByteArray tipl = QByteArray("producer") + '\0' + "Name A";
    const QByteArray tag = HandMadeTag(
        {Item("Artist", "A"), Item("K2_AlbumArtistSO", "SO"), Item("Record Location", "Studio 1"),
         Item("Bibliography", "Bio"), Item("Track", "5/12"), Item("K2_CD", "1"), Item("K2_ReleaseType", "8"),
         Item("K2_Quality", "x"), Item("MM/BPM", "128.5"), Item("Record Date", "2004-07-21"),
         Item("K2_ReleaseYear", "1999"), Item("K2_TIPL", tipl), Item("Musicbrainz_Trackid", "mb-rec"),
         Item("Acoustid_Id", "acid"), Item("K2_Custom3", "c3"), Item("K2_AlbumGUID", "guid")},
        2000, true);
    auto loaded = Loaded(tag);
    TOSKAudioFileAbstractPropertyGetter& getter = *loaded->PropertyGetter();
    EXPECT_EQ(getter.GetArtist(), "A");
    EXPECT_EQ(getter.GetTitle(), "");
    EXPECT_EQ(getter.GetAlbumArtistSortOrder(), "SO");
    EXPECT_EQ(getter.GetStudio(), "Studio 1");
    EXPECT_EQ(getter.GetBiography(), "Bio");
    EXPECT_EQ(getter.GetCurrentTrack(), 5);
    EXPECT_EQ(getter.GetTotalTrack(), 12);
    EXPECT_EQ(getter.GetCurrentCD(), 1);
    // "1" has no total, so GetTotalCD is -1.
    EXPECT_EQ(getter.GetTotalCD(), -1);
    EXPECT_EQ(getter.GetReleaseType(), 8);
    // A non-numeric quality and a missing obscure item both read as 0.
    EXPECT_EQ(getter.GetQuality(), 0);
    EXPECT_EQ(getter.GetObscure(), 0);
    // The getter gives "128" for "128.5", whereas GetBPMString below keeps the text unchanged.
    EXPECT_EQ(getter.GetBPM(), "128");
    EXPECT_EQ(getter.GetRecordingDate().Year, 2004);
    EXPECT_EQ(getter.GetRecordingDate().Day, 21);
    EXPECT_EQ(getter.GetReleaseDate().Year, 1999);
    // No tagging-time item exists, so the year stays -1.
    EXPECT_EQ(getter.GetTaggingTime().Year, -1);
    // The NUL-separated involved-people value comes back as CRLF-separated lines.
    EXPECT_EQ(getter.GetTIPL(), "producer\r\nName A");
    EXPECT_EQ(getter.GetMusicBrainzRecordingID(), "mb-rec");
    EXPECT_EQ(getter.GetAcoustID(), "acid");
    EXPECT_EQ(getter.GetCustomTagField3(), "c3");
    EXPECT_EQ(getter.GetAlbumID(), "guid");
}

TEST(APEv2Tag, LoadsWhatMutagenWrites)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mutagen.ape");
    ASSERT_TRUE(TestSupport::WriteFile(path, Audio));
    const auto output = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.apev2 import APEv2, APEValue, BINARY\n"
        "t = APEv2()\n"
        "t['Title'] = '\\u00c4rger \\u2013 \\u6f22\\u5b57'\n"
        "t['Artist'] = 'Plain'\n"
        "t['Track'] = '3/12'\n"
        "data = bytes.fromhex('FFD8FFE000104A464946') + bytes(range(200))\n"
        "t['Cover Art (Front)'] = APEValue(b'cover.jpg\\x00' + data, BINARY)\n"
        "t.save(sys.argv[1])\n",
        {path});
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TOSKAPEv2Tag tag;
    // Offset 0 counted from the end, so the footer is looked for at the end of the file.
    tag.LoadFromStream(file, path, 0, soEnd);
    ASSERT_TRUE(tag.Exists());
    EXPECT_TRUE(tag.HasHeader());
    EXPECT_EQ(tag.OffsetInStream(), Audio.size());
    EXPECT_EQ(tag.GetContentByKey("Title"), QString::fromUtf8("\xC3\x84rger \xE2\x80\x93 \xE6\xBC\xA2\xE5\xAD\x97"));
    EXPECT_EQ(tag.GetContentByKey("Artist"), "Plain");
    EXPECT_EQ(tag.GetTrack().Current, 3);
    ASSERT_EQ(tag.APEv2Iterator()->APICCount(), 1);
    const TOSKAPE2ImageField* image = tag.APEv2Iterator()->APICItems(0);
    EXPECT_EQ(image->PictureType(), 3);
    EXPECT_EQ(image->ImageDescription(), "cover.jpg");
    // 10 prefix bytes plus range(200) make 210 picture bytes; the "cover.jpg" description is not
    // counted.
    EXPECT_EQ(image->PictureSize(), 210u);
    EXPECT_EQ(image->MIME(), "Image/jpg");
}

TEST(APEv2Tag, MutagenReadsWhatWeWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("ours.ape");
    TOSKAPEv2Tag tag;
    tag.SetContentByKey("Title", QString::fromUtf8("\xC3\x84rger \xE6\xBC\xA2"));
    tag.SetContentByKey("K2_Rating", "Default=204");
    tag.AddPicture(3, QString::fromUtf8("d\xC3\xA9sc"), FakeJpeg(150));
    ASSERT_TRUE(TestSupport::WriteFile(path, Audio + tag.SaveToBytes()));

    const auto output = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.apev2 import APEv2, BINARY\n"
        "t = APEv2(sys.argv[1])\n"
        "for key in sorted(t.keys()):\n"
        "    v = t[key]\n"
        "    if v.kind == BINARY:\n"
        "        d, _, p = bytes(v).partition(b'\\x00')\n"
        "        print(key, 'BINARY', d.decode('utf-8'), len(p), p[:4].hex())\n"
        "    else:\n"
        "        print(key, 'TEXT', str(v).encode('utf-8').hex())\n",
        {path});
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    // The script prints keys in sorted order, so the picture key comes first, then K2_Rating, then
    // Title. Exactly three lines means no extra items were written.
    const QStringList lines = QString::fromUtf8(output.StandardOutput).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << output.StandardOutput.toStdString();
    // mutagen sees the picture as binary, with the UTF-8 description, 150 data bytes, and the
    // first four data bytes in hex.
    EXPECT_EQ(lines[0], QString::fromUtf8("Cover Art (Front) BINARY d\xC3\xA9sc 150 ffd8ffe0"));
    EXPECT_EQ(lines[1], "K2_Rating TEXT " + QByteArray("Default=204").toHex());
    EXPECT_EQ(lines[2], "Title TEXT " + QByteArray("\xC3\x84rger \xE6\xBC\xA2").toHex());
}

TEST(APEv2Tag, DamagedTagsLoadWithoutFaults)
{
    TOSKAPEv2Tag source;
    source.SetContentByKey("Title", "Song title");
    source.SetContentByKey("K2_Rating", "Default=204;x=51");
    source.SetContentByKey("Track", "3/12");
    source.AddPicture(3, "cover", FakeJpeg(120));
    const QByteArray tag = source.SaveToBytes();
    // Only 64 filler bytes before the tag keep the two nested loops short; the tag starts at
    // offset 64.
    const QByteArray file = Audio.left(64) + tag;

    // Every truncation of the file's end, read as if the tag ended there.
    for (int cut = 1; cut < tag.size(); ++cut) {
        auto loaded = Loaded(file.left(file.size() - cut));
        // The source tag holds 4 items (title, rating, track, picture), so a truncated read must
        // never yield more.
        EXPECT_LE(loaded->TagList().Count(), 4);
    }
    // Every single byte changed, and every size and count field set to extremes.
    for (int position = 0; position < tag.size(); ++position) {
        for (const char value : {'\x00', '\xFF', '\x7F', '\x01'}) {
            QByteArray damaged = file;
            // 64 + position is the tag byte being changed.
            damaged[64 + position] = value;
            auto loaded = Loaded(damaged);
            // Nothing is compared here. The test passes as long as loading and reading the rating
            // of a damaged tag complete.
            if (loaded->Exists())
                loaded->PropertyGetter()->GetRating();
        }
    }
}

TEST(APEv2Tag, AStreamThatCannotBeWrittenRaisesTheLibraryError)
{
    TOSKAPEv2Tag tag;
    tag.SetContentByKey("Title", "Song");
    TrailingTagTestHelpers::ExpectSaveNeedsAWritableStream(tag);
}

TEST(APEv2Tag, ATagOfManyItemsLoadsThemAll)
{
    QList<QByteArray> items;
    // Five thousand items, each with a distinct key, check that nothing stops reading early on a
    // large item count.
    for (int i = 0; i < 5000; ++i)
        items << Item("Key" + QByteArray::number(i), "v");
    auto loaded = Loaded(Audio + HandMadeTag(items, 2000, true));
    ASSERT_TRUE(loaded->Exists());
    EXPECT_EQ(loaded->TagList().Count(), 5000);
    EXPECT_EQ(loaded->GetContentByKey("Key4999"), "v");
}
