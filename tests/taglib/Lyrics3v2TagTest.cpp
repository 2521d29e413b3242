// The Lyrics3v2 tag: found from its end, fields and images, indications and size rules, and the
// stacking of APEv2, Lyrics3v2 and ID3v1 tags at a file's end.
#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"
#include "taglib/id3v1/OSKAudioFileID3v1TagUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"

#include "TrailingTagTestHelpers.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A field is its three-letter ID, the value's byte count as five zero-padded digits, then the
// value. For example, Field("LYR", "Hello") gives "LYR00005Hello".
QByteArray Field(const QByteArray& AID, const QByteArray& AValue)
{
    return AID + QByteArray::number(AValue.size()).rightJustified(5, '0') + AValue;
}

// "LYRICSBEGIN", the fields, the six size digits and AEndMarker.
QByteArray HandMadeTag(const QByteArray& AFields, const QByteArray& AEndMarker = "LYRICS200")
{
    const QByteArray body = "LYRICSBEGIN" + AFields;
    // The six size digits count "LYRICSBEGIN" and the fields, but not themselves or the nine-byte
    // end marker. For example, a 20-byte body ends "000020LYRICS200".
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + AEndMarker;
}

// A 128-byte ID3v1 record: "TAG", a title, zeros, and 17 in the last byte.
QByteArray ID3v1Record()
{
    QByteArray record(128, '\0');
    record.replace(0, 3, "TAG");
    record.replace(3, 5, "Title");
    record[127] = 17;
    return record;
}

// Reads the tag backwards from the end of AFileBytes after skipping ABytesAfter trailing bytes, as
// the caller does when an ID3v1 record follows.
std::unique_ptr<TOSKLyrics3v2Tag> Loaded(const QByteArray& AFileBytes, qint64 ABytesAfter = 0)
{
    return TrailingTagTestHelpers::LoadedFromEnd<TOSKLyrics3v2Tag>(AFileBytes, "x.mp3", ABytesAfter);
}

// 700 bytes before any tag, so a found tag's offset is non-zero and can be checked.
const QByteArray Audio(700, '\x33');

} // namespace

TEST(Lyrics3v2Tag, FoundBeforeAnID3v1TagAtLyricsBegin)
{
    const QByteArray tag = HandMadeTag(Field("IND", "100") + Field("LYR", "Hello") + Field("ETT", "Title"));
    // With the 128 ID3v1 bytes skipped, the end marker is looked for right before them. The offset
    // reported is where "LYRICSBEGIN" starts, directly after the audio.
    auto loaded = Loaded(Audio + tag + ID3v1Record(), 128);
    ASSERT_TRUE(loaded->Exists());
    EXPECT_EQ(loaded->OffsetInStream(), Audio.size());
    EXPECT_EQ(loaded->GetSize(), tag.size());
    EXPECT_EQ(loaded->GetVersion(), "2.0");
    EXPECT_EQ(loaded->GetContentByKey("LYR"), "Hello");
    // "ett" finds ETT, so key lookup ignores case.
    EXPECT_EQ(loaded->GetContentByKey("ett"), "Title");
    EXPECT_EQ(loaded->GetContentByKey("IND"), "100");
    // An absent key gives an empty string, and content that is not a number gives -1 when asked
    // for as an integer.
    EXPECT_EQ(loaded->GetContentByKey("EAR"), "");
    EXPECT_EQ(loaded->GetContentByKeyAsInteger("LYR"), -1);
}

TEST(Lyrics3v2Tag, OlderVersionAndForeignEndsAreNotFound)
{
    // None of these may be found: the older "LYRICSEND" ending, no tag at all, a bare end marker
    // with nothing before it, a size with a non-digit, and a size larger than the whole file.
    EXPECT_FALSE(Loaded(Audio + HandMadeTag(Field("LYR", "x"), "LYRICSEND"))->Exists());
    EXPECT_FALSE(Loaded(Audio)->Exists());
    EXPECT_FALSE(Loaded(QByteArray("LYRICS200"))->Exists());
    QByteArray badSize = HandMadeTag(Field("LYR", "x"));
    // The six size digits start 15 bytes from the end: six digits plus the nine-byte marker.
    badSize.replace(badSize.size() - 15, 6, "99999x");
    EXPECT_FALSE(Loaded(Audio + badSize)->Exists());
    QByteArray tooLarge = HandMadeTag(Field("LYR", "x"));
    tooLarge.replace(tooLarge.size() - 15, 6, "999999");
    EXPECT_FALSE(Loaded(Audio + tooLarge)->Exists());
}

TEST(Lyrics3v2Tag, SkipsUnknownIDsAndBadLengthsThreeBytesAtATime)
{
    // "XYZ" is no known ID, "EALx0012" has a letter in its length, and "abc" is loose. The reader
    // steps past such bytes three at a time until a valid field begins, so only EAR and EAL are
    // kept.
    const QByteArray fields = "XYZ" + Field("EAR", "Artist") + "EALx0012" + "abc" + Field("EAL", "Album");
    auto loaded = Loaded(HandMadeTag(fields));
    ASSERT_TRUE(loaded->Exists());
    EXPECT_EQ(loaded->GetContentByKey("EAR"), "Artist");
    EXPECT_EQ(loaded->GetContentByKey("EAL"), "Album");
    EXPECT_EQ(loaded->TagList().Count(), 2);
}

TEST(Lyrics3v2Tag, ReadsTheImageField)
{
    // Images are separated by CRLF, and each is filename||description||timestamp with the later
    // parts optional. The trailing blanks after "lone.jpg" are dropped, and GetImages writes that
    // entry back with an empty description slot: "lone.jpg||".
    const QByteArray images = "cover.jpg||Front||[00:05]\r\nback.jpg||Back\r\nlone.jpg  ";
    auto loaded = Loaded(HandMadeTag(Field("IMG", images)));
    ASSERT_TRUE(loaded->Exists());
    const auto* field = dynamic_cast<const TOSKLyrics3v2ImageField*>(loaded->ItemByKey("IMG"));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Count(), 3);
    EXPECT_EQ(field->Items(0).Filename, "cover.jpg");
    EXPECT_EQ(field->Items(0).Description, "Front");
    EXPECT_EQ(field->Items(0).TimeStamp, "[00:05]");
    EXPECT_EQ(field->Items(1).TimeStamp, "");
    EXPECT_EQ(field->Items(2).Filename, "lone.jpg");
    EXPECT_EQ(loaded->GetImages(), "cover.jpg||Front||[00:05]\r\nback.jpg||Back\r\nlone.jpg||");

    // An image field of blanks only is not kept.
    EXPECT_EQ(Loaded(HandMadeTag(Field("IMG", "   ")))->TagList().Count(), 0);
}

TEST(Lyrics3v2Tag, WritesIndicationsFromTheLyrics)
{
    struct Case
    {
        const char* Lyrics;
        const char* Indications;
    };
    // A bracketed timestamp anywhere in the lyrics gives "110", and plain lyrics give "100". Empty
    // lyrics give "000". A lone "[" with no timestamp stays at "100".
    const Case cases[] = {{"[00:12]Word", "110"}, {"Just words", "100"}, {"", "000"},
                          {"line\n[00:01] x", "110"}, {"only [ here", "100"}};
    for (const Case& c : cases) {
        TOSKLyrics3v2Tag tag;
        tag.SetContentByKey("LYR", c.Lyrics);
        const QByteArray written = tag.SaveToBytes();
        // In each case IND comes first in the written tag, with a length of three.
        EXPECT_TRUE(written.startsWith("LYRICSBEGININD00003" + QByteArray(c.Indications))) << c.Lyrics;
    }
}

TEST(Lyrics3v2Tag, WritesFieldsSizeAndEnd)
{
    TOSKLyrics3v2Tag tag;
    // The stored IND value is not written; it is recomputed as "000" because there are no lyrics.
    tag.SetContentByKey("IND", "999");  // replaced by fresh indications
    tag.SetContentByKey("ETT", QString::fromUtf8("T\xC3\xADtulo"));
    tag.SetContentByKey("EAR", "");      // empty fields are left out
    // On save, a.jpg's "[00:00]" timestamp is dropped while b.png's "[01:00]" is kept, and the
    // entry with no filename is left out. The expected IMG field below shows this.
    tag.SetImages("a.jpg||A||[00:00]\r\nb.png||B||[01:00]\r\n||nameless");
    const QByteArray written = tag.SaveToBytes();
    // The ETT value is six characters, one of them two bytes in UTF-8, so Field writes the length
    // 00007.
    const QByteArray body = "LYRICSBEGIN" + Field("IND", "000") + Field("ETT", "T\xC3\xADtulo")
        + Field("IMG", "a.jpg||A\r\nb.png||B||[01:00]");
    EXPECT_EQ(written, body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200");

    auto reloaded = Loaded(written);
    ASSERT_TRUE(reloaded->Exists());
    EXPECT_EQ(reloaded->GetSize(), written.size());
    EXPECT_EQ(reloaded->GetContentByKey("ETT"), QString::fromUtf8("T\xC3\xADtulo"));
    EXPECT_EQ(reloaded->GetImages(), "a.jpg||A\r\nb.png||B||[01:00]");
}

TEST(Lyrics3v2Tag, CutsLongLyricsToFiveDigits)
{
    TOSKLyrics3v2Tag tag;
    tag.SetContentByKey("LYR", QString(120000, 'l'));
    const QByteArray written = tag.SaveToBytes();
    // 120000 characters are cut to 99999, the largest five-digit length. The body, the whole tag
    // minus six size digits and nine marker bytes, now needs six digits and ends the search
    // string.
    EXPECT_TRUE(written.contains("LYR99999" + QByteArray(99999, 'l') + QByteArray::number(written.size() - 15)));
    EXPECT_EQ(Loaded(written)->GetContentByKey("LYR").size(), 99999);

    // A cut never splits a character: a two-byte character that would straddle the limit goes.
    TOSKLyrics3v2Tag wide;
    // 99998 one-byte characters plus a two-byte character would make 100000 bytes, one past the
    // limit. The character and "tail" are dropped, and the length is 99998.
    wide.SetContentByKey("LYR", QString(99998, 'l') + QString::fromUtf8("\xC3\xA9") + "tail");
    EXPECT_TRUE(wide.SaveToBytes().contains("LYR99998"));
}

TEST(Lyrics3v2Tag, PropertyGetterAnswersItsSixFields)
{
    TOSKLyrics3v2Tag tag;
    // The getter maps ETT to title, EAR to artist, EAL to album, INF to comment, LYR to lyrics and
    // AUT to lyricist. Anything else answers as empty, -1 or 0.
    for (const auto& [id, value] : {std::pair{"ETT", "T"}, {"EAR", "Ar"}, {"EAL", "Al"}, {"INF", "C"},
                                    {"LYR", "L"}, {"AUT", "Au"}})
        tag.SetContentByKey(id, value);
    TOSKAudioFileAbstractPropertyGetter& getter = *tag.PropertyGetter();
    EXPECT_EQ(getter.GetTitle(), "T");
    EXPECT_EQ(getter.GetArtist(), "Ar");
    EXPECT_EQ(getter.GetAlbum(), "Al");
    EXPECT_EQ(getter.GetComment(), "C");
    EXPECT_EQ(getter.GetLyrics(), "L");
    EXPECT_EQ(getter.GetLyricist(), "Au");
    EXPECT_EQ(getter.GetGenre(), "");
    EXPECT_EQ(getter.GetCurrentTrack(), -1);
    EXPECT_EQ(getter.GetRating(), 0);
    EXPECT_EQ(getter.GetRecordingDate().Year, -1);
}

TEST(Lyrics3v2Tag, DamagedTagsLoadWithoutFaults)
{
    TOSKLyrics3v2Tag source;
    source.SetContentByKey("LYR", "[00:01]Line one\r\nLine two");
    source.SetContentByKey("ETT", "Title");
    source.SetImages("a.jpg||A||[00:02]");
    const QByteArray tag = source.SaveToBytes();
    const QByteArray file = Audio.left(40) + tag;
    // Every truncation from one byte up to all but the 40 audio bytes is loaded; the check is only
    // that each load returns.
    for (int cut = 1; cut < tag.size(); ++cut)
        Loaded(file.left(file.size() - cut));
    for (int position = 0; position < tag.size(); ++position) {
        // Each position in the tag is overwritten in turn with a digit, a letter used in the
        // markers, NUL and 0xFF.
        for (const char value : {'0', '9', 'I', '\x00', '\xFF'}) {
            QByteArray damaged = file;
            damaged[40 + position] = value;
            auto loaded = Loaded(damaged);
            // However the damage parses, the reader must not produce more than 8 fields.
            EXPECT_LE(loaded->TagList().Count(), 8);
        }
    }
}

// APEv2, Lyrics3v2 and ID3v1 at a file's end, found as the facade looks for them: the ID3v1 tag
// in the last 128 bytes, the Lyrics3v2 tag before it, the APEv2 tag before both.
TEST(EndOfFileTags, StackedTagsAreEachFoundAtTheirOffset)
{
    TOSKAPEv2Tag ape;
    ape.SetContentByKey("Title", "APE title");
    TOSKLyrics3v2Tag lyrics;
    lyrics.SetContentByKey("LYR", "Words");
    const QByteArray apeBytes = ape.SaveToBytes();
    const QByteArray lyricsBytes = lyrics.SaveToBytes();
    QByteArray file = Audio + apeBytes + lyricsBytes + ID3v1Record();

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TOSKID3v1Tag id3v1;
    // The ID3v1 tag is read at 128 bytes before the end.
    id3v1.LoadFromStream(buffer, "x.mp3", -128, soEnd);
    ASSERT_TRUE(id3v1.Exists());
    qint64 bytesAfter = 128;
    TOSKLyrics3v2Tag foundLyrics;
    // The Lyrics3v2 search starts before those 128 bytes, and its offset is right after the APEv2
    // tag.
    foundLyrics.LoadFromStream(buffer, "x.mp3", -bytesAfter, soEnd);
    ASSERT_TRUE(foundLyrics.Exists());
    EXPECT_EQ(foundLyrics.OffsetInStream(), Audio.size() + apeBytes.size());
    // Adding the Lyrics3v2 size moves the APEv2 search to end right before the Lyrics3v2 tag.
    bytesAfter += foundLyrics.GetSize();
    TOSKAPEv2Tag foundApe;
    foundApe.LoadFromStream(buffer, "x.mp3", -bytesAfter, soEnd);
    ASSERT_TRUE(foundApe.Exists());
    EXPECT_EQ(foundApe.OffsetInStream(), Audio.size());
    EXPECT_EQ(foundApe.GetContentByKey("Title"), "APE title");
    EXPECT_EQ(foundLyrics.GetContentByKey("LYR"), "Words");

    // Without the Lyrics3v2 tag the APEv2 tag ends right before the ID3v1 tag.
    QByteArray noLyrics = Audio + apeBytes + ID3v1Record();
    QBuffer second(&noLyrics);
    second.open(QIODevice::ReadOnly);
    TOSKLyrics3v2Tag absent;
    absent.LoadFromStream(second, "x.mp3", -128, soEnd);
    EXPECT_FALSE(absent.Exists());
    // With no Lyrics3v2 tag the APEv2 tag is searched for 128 bytes from the end, directly before
    // the ID3v1 record.
    foundApe.LoadFromStream(second, "x.mp3", -128, soEnd);
    EXPECT_TRUE(foundApe.Exists());
    EXPECT_EQ(foundApe.OffsetInStream(), Audio.size());
}

TEST(Lyrics3v2Tag, AStreamThatCannotBeWrittenRaisesTheLibraryError)
{
    TOSKLyrics3v2Tag tag;
    tag.SetContentByKey("LYR", "Words");
    // The tag is given content first, so the helper's save has bytes to write.
    TrailingTagTestHelpers::ExpectSaveNeedsAWritableStream(tag);
}
