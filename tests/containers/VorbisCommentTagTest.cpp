// The comment list in memory: the naming rules applied on loading, what is written, and lists
// that are damaged.

#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The low byte comes first: a value of 8 gives the bytes 08 00 00 00.
QByteArray LittleEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<char>((AValue >> (8 * index)) & 0xFF);
    return bytes;
}

// A comment list body as a FLAC block holds it.
QByteArray CommentList(const QByteArray& AVendor, const QList<QByteArray>& AEntries, int ACount = -1)
{
    // The layout is: the vendor length and vendor, then the entry count, then each entry behind
    // its own length. A non-negative ACount overrides the count so that it can disagree with the
    // entries. For example, CommentList("v", {"TITLE=x"}) is 4+1+4+4+7 = 20 bytes.
    QByteArray body = LittleEndian32(AVendor.size()) + AVendor;
    body += LittleEndian32(ACount < 0 ? AEntries.size() : ACount);
    for (const QByteArray& entry : AEntries)
        body += LittleEndian32(entry.size()) + entry;
    return body;
}

void Load(TOSKAudioFileVorbisCommentTag& ATag, QByteArray ABody)
{
    // The buffer reads the by-value copy ABody, which lives until LoadFromStream returns.
    QBuffer buffer(&ABody);
    buffer.open(QIODevice::ReadOnly);
    ATag.LoadFromStream(buffer, QString(), 0, soBeginning);
}

QStringList Entries(TOSKAudioFileVorbisCommentTag& ATag)
{
    QStringList entries;
    // Fields of several values show them in Content separated by QChar(0), so one field gives one
    // line.
    for (const TOSKVorbisCommentField* field : ATag.VorbisFields())
        entries << field->KeyText() + "=" + field->Content();
    return entries;
}

// "ARTIST" and "artist" merge into one field. " title " is trimmed and upper-cased. K2_SUBTITLE
// becomes PART and ORGANIZATION becomes PUBLISHER. The entry with no '=' is dropped. In the last
// name only the ASCII letters are upper-cased, so Ü and ï pass through unchanged.
TEST(VorbisCommentTag, NamesAreJoinedRenamedAndUpperCasedOnLoading)
{
    TOSKAudioFileVorbisCommentTag tag;
    Load(tag, CommentList("vendor 1", {"ARTIST=A", "artist=B", " title =T", "K2_SUBTITLE=x", "ORGANIZATION=Label",
                                       "no equals sign", "Ünïcode=Bj\xc3\xb6rk"}));
    // Several entries of one name are one field whose values stay apart (zero-separated).
    EXPECT_EQ(Entries(tag), QStringList({QString("ARTIST=A") + QChar(0) + "B", "TITLE=T", "PART=x", "PUBLISHER=Label",
                                         QString::fromUtf8("ÜNïCODE=Björk")}));
    EXPECT_EQ(tag.VendorName(), "vendor 1");
    TOSKAudioFileAbstractPropertyGetter& getter = *tag.PropertyGetter();
    EXPECT_EQ(getter.GetArtist(), QString("A") + QChar(0) + "B");
    EXPECT_EQ(getter.GetSubtitle(), "x");
    EXPECT_EQ(getter.GetPublisher(), "Label");
    // A dropped entry without '=' does not mark the list as damaged.
    EXPECT_FALSE(tag.IsErrorFile());
}

TEST(VorbisCommentTag, RatingsFollowTheStarAndScaleRules)
{
    struct TCase
    {
        QList<QByteArray> Entries;
        QStringList Expected;
        int Rating;
    };
    // One star is 51 on the 0 to 255 scale. K2_RATING=3 becomes 3 × 51 = 153, and RATING=4 adds
    // K2_RATING=204. A rating in the listener=value form is kept as written, and its first item,
    // 255, is the rating.
    const TCase cases[] = {
        {{"K2_RATING=3"}, {"K2_RATING=153"}, 153},
        {{"RATING=4"}, {"RATING=4", "K2_RATING=204"}, 204},
        // A RATING of no stars stays as the file has it (a transfer names one that is no number).
        {{"RATING=0"}, {"RATING=0"}, 0},
        {{"RATING=4.5"}, {"RATING=4.5"}, 0},
        {{"K2_RATING=listener=255;=128", "RATING=2"}, {"K2_RATING=listener=255;=128", "RATING=2"}, 255},
    };
    for (const TCase& entry : cases) {
        TOSKAudioFileVorbisCommentTag tag;
        Load(tag, CommentList("v", entry.Entries));
        EXPECT_EQ(Entries(tag), entry.Expected) << entry.Entries.join(',').toStdString();
        EXPECT_EQ(tag.PropertyGetter()->GetRating(), entry.Rating) << entry.Entries.join(',').toStdString();
    }
    // "listener=255;=128" splits at ';' into two items; the second has an empty address.
    TOSKAudioFileVorbisCommentTag rated;
    Load(rated, CommentList("v", {"K2_RATING=listener=255;=128"}));
    ASSERT_EQ(rated.VorbisIterator()->RatingCount(), 2);
    EXPECT_EQ(rated.VorbisIterator()->RatingItem(1)->EMail, "");
    // The lookup finds "listener" under the upper-case name, so it ignores case.
    EXPECT_EQ(rated.VorbisIterator()->FindRating("LISTENER")->Rating, 255);

    // Setting K2_RATING keeps RATING in stars; entries with a mail address are no number.
    TOSKAudioFileVorbisCommentTag written;
    // Going the other way, 204 / 51 gives RATING 4.
    written.SetContentByKey("K2_RATING", "204");
    EXPECT_EQ(written.GetContentByKey("RATING"), "4");
    written.SetContentByKey("K2_RATING", "listener=255;=128");
    EXPECT_EQ(written.GetContentByKey("RATING"), "");
}

// SetIsFLAC puts the FLAC vendor in place before any vendor is set. Fields with an empty value are
// left out when written. A name given to SetContentByKey keeps its case, unlike a name read on
// loading.
TEST(VorbisCommentTag, WritesOnlyEntriesWithValuesAndKeepsTheFLACVendor)
{
    TOSKAudioFileVorbisCommentTag tag;
    tag.SetIsFLAC(true);
    EXPECT_EQ(tag.VendorName(), TOSKAudioFileVorbisCommentTag::FLACVendor);
    tag.SetVendorName("reference libFLAC 1.4.2 20221022");
    tag.SetContentByKey("TITLE", "Ti\xc3\xa9");
    tag.SetContentByKey("EMPTY", "");
    tag.SetContentByKey("musicip_puid", "puid");
    const QByteArray expected = CommentList("reference libFLAC 1.4.2 20221022", {"TITLE=Ti\xc3\xa9", "musicip_puid=puid"});
    EXPECT_EQ(tag.SaveToBytes(), expected);
    // GetSize must match the length of SaveToBytes exactly; a FLAC list carries no packet-type
    // prefix.
    EXPECT_EQ(tag.GetSize(), expected.size());

    // A field of several values is written as one entry a value.
    tag.SetContentByKey("ARTIST", QString("A") + QChar(0) + "B");
    // The new field is written after the older ones, one entry per zero-separated value, in value
    // order.
    const QByteArray several = CommentList("reference libFLAC 1.4.2 20221022",
                                           {"TITLE=Ti\xc3\xa9", "musicip_puid=puid", "ARTIST=A", "ARTIST=B"});
    EXPECT_EQ(tag.SaveToBytes(), several);
    EXPECT_EQ(tag.GetSize(), several.size());

    // An Ogg list always names the library's own vendor and starts with the packet type.
    TOSKAudioFileVorbisCommentTag ogg;
    // A tag loaded without SetIsFLAC writes the Ogg form: the bytes 0x03 "vorbis", then the
    // library's fixed vendor in place of "some encoder".
    Load(ogg, CommentList("some encoder", {"TITLE=x"}));
    EXPECT_EQ(ogg.SaveToBytes(), QByteArray("\x03vorbis", 7) + CommentList("Xiph.Org libVorbis I 20020717", {"TITLE=x"}));
}

TEST(VorbisCommentTag, ClearingKeepsReplayGainAndUnknownEntriesWhenAsked)
{
    TOSKAudioFileVorbisCommentTag tag;
    Load(tag, CommentList("v", {"TITLE=t", "REPLAYGAIN_TRACK_GAIN=-6.20 dB", "FOO=bar"}));
    // With true, the known TITLE is removed but the replay-gain and unknown entries stay; with
    // false, everything goes.
    tag.ClearVorbisTag(true);
    EXPECT_EQ(Entries(tag), QStringList({"REPLAYGAIN_TRACK_GAIN=-6.20 dB", "FOO=bar"}));
    tag.ClearVorbisTag(false);
    EXPECT_TRUE(Entries(tag).isEmpty());
}

TEST(VorbisCommentTag, NameClasses)
{
    struct TCase
    {
        const char* Name;
        bool Known, ReplayGain, CopyNeeded;
    };
    // Known-name checks ignore case. A replay-gain name need not be known. Every replay-gain name
    // and every unknown name shown here needs copying, and so does the known K2_SUBTRACKS.
    const TCase cases[] = {
        {"TITLE", true, false, false},          {"title", true, false, false},
        {"REPLAYGAIN_ALBUM_GAIN", true, true, true}, {"REPLAYGAIN_REFERENCE_LOUDNESS", false, true, true},
        {"K2_SUBTRACKS", true, false, true},    {"MUSICBRAINZ_TRACKID", false, false, true},
        {"ARTISTSORTORDER", false, false, true},
    };
    for (const TCase& entry : cases) {
        const TOSKVorbisCommentField field(entry.Name, "x");
        EXPECT_EQ(field.KnowField(), entry.Known) << entry.Name;
        EXPECT_EQ(field.IsReplayGainField(), entry.ReplayGain) << entry.Name;
        EXPECT_EQ(field.IsCopyNeeded(), entry.CopyNeeded) << entry.Name;
    }
}

TEST(VorbisCommentTag, PropertiesFollowTheNamesInOrder)
{
    TOSKAudioFileVorbisCommentTag tag;
    Load(tag, CommentList("v", {"TRACKNUMBER=", "DISCNUMBER=2/3", "ALBUMARTIST=AA", "K2_OBSCURE=", "DATE=2004-07-21",
                                "ENCODED BY=enc"}));
    TOSKAudioFileAbstractPropertyGetter& getter = *tag.PropertyGetter();
    // An empty TRACKNUMBER gives -1 for both the track and the total, while "2/3" splits into disc
    // 2 of 3.
    EXPECT_EQ(getter.GetCurrentTrack(), -1);
    EXPECT_EQ(getter.GetTotalTrack(), -1);
    EXPECT_EQ(getter.GetCurrentCD(), 2);
    EXPECT_EQ(getter.GetTotalCD(), 3);
    EXPECT_EQ(getter.GetAlbumArtist(), "AA");
    // An empty K2_OBSCURE gives -1, not 0.
    EXPECT_EQ(getter.GetObscure(), -1);
    EXPECT_EQ(getter.GetRecordingDate().Day, 21);
    // "ENCODED BY" with a space is read as the encoded-by name.
    EXPECT_EQ(getter.GetEncodedBy(), "enc");

    // Totals in entries of their own, as other taggers write them.
    TOSKAudioFileVorbisCommentTag totals;
    // Totals from TRACKTOTAL and TOTALDISCS fill what a bare "3" or "1" leaves open, and ENCODEDBY
    // without a space is read as well.
    Load(totals, CommentList("v", {"TRACKNUMBER=3", "TRACKTOTAL=12", "DISCNUMBER=1", "TOTALDISCS=2", "ENCODEDBY=e"}));
    TOSKAudioFileAbstractPropertyGetter& other = *totals.PropertyGetter();
    EXPECT_EQ(other.GetCurrentTrack(), 3);
    EXPECT_EQ(other.GetTotalTrack(), 12);
    EXPECT_EQ(other.GetTotalCD(), 2);
    EXPECT_EQ(other.GetEncodedBy(), "e");
}

TEST(VorbisCommentTag, DamagedListsLoadWithoutFault)
{
    TOSKAudioFileVorbisCommentTag vendorWithZero;
    // A zero byte inside the vendor marks the whole list as damaged and drops every entry,
    // including the valid TITLE.
    Load(vendorWithZero, CommentList(QByteArray("ven\0dor", 7), {"TITLE=x"}));
    EXPECT_TRUE(vendorWithZero.IsErrorFile());
    EXPECT_TRUE(Entries(vendorWithZero).isEmpty());

    TOSKAudioFileVorbisCommentTag tooMany;
    // A count of 10001 is refused even though the one entry present is well formed.
    Load(tooMany, CommentList("v", {"TITLE=x"}, 10001));
    EXPECT_TRUE(tooMany.IsErrorFile());

    TOSKAudioFileVorbisCommentTag vendorTooLong;
    // A vendor length close to 4 GiB with only three bytes after it is refused rather than read.
    Load(vendorTooLong, LittleEndian32(0xFFFFFFF0) + "abc");
    EXPECT_TRUE(vendorTooLong.IsErrorFile());

    // An entry longer than what is left is dropped; the count may promise more than is there.
    TOSKAudioFileVorbisCommentTag cut;
    // The count promises 5 entries. After TITLE comes an entry whose length claims 1000 bytes but
    // only 8 follow, so that entry is dropped and TITLE stays.
    Load(cut, CommentList("v", {"TITLE=x"}, 5) + LittleEndian32(1000) + "ARTIST=y");
    EXPECT_EQ(Entries(cut), QStringList({"TITLE=x"}));

    // Every prefix of a real list loads.
    const QByteArray whole = CommentList("vendor", {"TITLE=x", "K2_RATING=a=1;b", "RATING=3"});
    // Each prefix from 0 bytes to the whole list is loaded; the only requirement is that every
    // load returns.
    for (int length = 0; length <= whole.size(); ++length) {
        TOSKAudioFileVorbisCommentTag prefix;
        Load(prefix, whole.left(length));
    }
}

} // namespace
