// Interoperability of the ID3v2 tag with mutagen, an independent reader and writer: tags mutagen
// writes load here with the same values, tags written here load in mutagen with the same values.
#include "ID3v2TestBytes.h"

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ID3v2TestBytes;

namespace {

// Characters outside ISO-8859-1, used where the text is stored as UTF-16 or UTF-8; LatinTitle
// below fits ISO-8859-1, so it is the title for encoding 0 and for tags written without Unicode.
const QString Title = QString::fromUtf8("T\xC3\xADtulo \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC");
const QString LatinTitle = QString::fromUtf8("Caf\xC3\xA9 \xC3\xB1\xC3\xBF");

// Writes a tag with mutagen. argv: path, version (3 or 4), encoding (0, 1, 3), title, then
// "unsync" or "extended" to rework the written tag by hand as those writers do.
const char* MutagenWriter = R"PY(
import sys
from mutagen.id3 import (ID3, TIT2, TPE1, TALB, TRCK, TCON, TDRC, COMM, TXXX, POPM, USLT, UFID, APIC)
from mutagen.id3._util import unsynch, BitPaddedInt
path, version, enc, title, rework = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
open(path, "wb").write(b"\xff\xfb\x90\x00" + b"\x00" * 400)
tags = ID3()
tags.add(TIT2(encoding=enc, text=title))
tags.add(TPE1(encoding=enc, text="Artist"))
tags.add(TALB(encoding=enc, text="Album"))
tags.add(TRCK(encoding=enc, text="3/12"))
tags.add(TCON(encoding=enc, text="Rock"))
tags.add(TDRC(encoding=enc, text="2004"))
tags.add(COMM(encoding=enc, lang="eng", desc="", text="A comment"))
tags.add(COMM(encoding=enc, lang="deu", desc="Note", text="Zweiter"))
tags.add(TXXX(encoding=enc, desc="MusicBrainz Album Id", text="5f0a-11"))
tags.add(POPM(email="someone@example.org", rating=153, count=7))
tags.add(USLT(encoding=enc, lang="eng", desc="Words", text="line one\nline two"))
tags.add(UFID(owner="http://musicbrainz.org", data=b"abc-123"))
tags.add(APIC(encoding=enc, mime="image/png", type=3, desc="Front", data=bytes(range(256)) * 2))
tags.save(path, v2_version=version, padding=lambda info: 64)
if rework != "none":
    data = open(path, "rb").read()
    size = BitPaddedInt(data[6:10])
    header, body, rest = bytearray(data[:10]), data[10:10 + size], data[10 + size:]
    if rework == "unsync":
        body = unsynch.encode(body)
        header[5] |= 0x80
    elif rework == "extended":
        # 2.3 counts the bytes after the size (flags and padding size); 2.4 the whole header.
        extended = b"\x00\x00\x00\x06" + b"\x00" * 6 if version == 3 else b"\x00\x00\x00\x06\x01\x00"
        body = extended + body
        header[5] |= 0x40
    header[6:10] = BitPaddedInt.to_str(len(body), width=4)
    open(path, "wb").write(bytes(header) + body + rest)
check = ID3(path)
assert str(check["TIT2"]) == title, "mutagen cannot read its own tag back"
)PY";

// Prints what mutagen reads from a tag as JSON.
const char* MutagenReader = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
tags = ID3(sys.argv[1], translate=False)
out = {"version": tags.version[1], "text": {}, "COMM": [], "TXXX": {}, "POPM": [], "USLT": [], "UFID": {}, "APIC": []}
for frame in tags.values():
    fid = frame.FrameID
    if fid == "COMM": out["COMM"].append([frame.lang, frame.desc, str(frame)])
    elif fid == "TXXX": out["TXXX"][frame.desc] = str(frame)
    elif fid == "POPM": out["POPM"].append([frame.email, frame.rating, getattr(frame, "count", 0)])
    elif fid == "USLT": out["USLT"].append([frame.lang, frame.desc, frame.text])
    elif fid == "UFID": out["UFID"][frame.owner] = frame.data.decode("latin-1")
    elif fid == "APIC": out["APIC"].append([frame.mime, int(frame.type), frame.desc, hashlib.md5(frame.data).hexdigest()])
    elif fid.startswith("T"): out["text"][fid] = str(frame)
print(json.dumps(out))
)PY";

// Lowercase hex MD5 of the bytes, the same form as Python's hashlib hexdigest, so a digest
// computed here compares as a plain string with one mutagen prints.
QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// 512 bytes holding 0 to 255 twice, the same bytes as the scripts' bytes(range(256)) * 2, so the
// picture carries every byte value, including 0xFF followed by 0x00 at the wrap, which matters to
// unsynchronisation.
QByteArray PictureData()
{
    QByteArray data;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 256; ++i)
            data += static_cast<char>(i);
    return data;
}

// One tag mutagen writes: Name becomes the test name suffix, Version is the ID3v2 major version (3
// or 4), Encoding is the ID3 text encoding number passed to every text frame, and Rework is
// argv[5] of the writer script ("none", "unsync" or "extended").
struct MutagenCase
{
    const char* Name;
    int Version;
    int Encoding;
    const char* Rework;
};

// Empty fixture; each test gets its MutagenCase through GetParam from the instantiation below.
class FromMutagen : public testing::TestWithParam<MutagenCase>
{
};

TEST_P(FromMutagen, LoadsWithTheSameValues)
{
    const MutagenCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath("mutagen.mp3");
    // Encoding 0 is ISO-8859-1, which cannot hold Title, so the Latin-1 title is used there and
    // Title is used for the UTF-16 and UTF-8 cases.
    const QString title = c.Encoding == 0 ? LatinTitle : Title;
    // The script exits non-zero when mutagen is missing or when its own read-back assertion fails;
    // stderr is printed with the failure so the Python error is visible.
    const auto written = TestSupport::RunPython(
        MutagenWriter, {path, QString::number(c.Version), QString::number(c.Encoding), title, c.Rework});
    ASSERT_EQ(written.ExitCode, 0) << written.StandardError.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TOSKAudioFileID3v2TagClass tag;
    // Reads from offset 0 of the file because mutagen places the tag before the MPEG frame header
    // the script wrote first.
    tag.LoadFromStream(file, path, 0, soBeginning);
    ASSERT_TRUE(tag.Exists());
    // Reworking the tag by hand changes only flags, the size and the body, so the major version
    // must still match what mutagen saved.
    EXPECT_EQ(tag.MajorVersion(), c.Version);
    EXPECT_EQ(tag.GetContentByKey("TIT2"), title);
    EXPECT_EQ(tag.GetContentByKey("TPE1"), "Artist");
    EXPECT_EQ(tag.GetContentByKey("TALB"), "Album");
    EXPECT_EQ(tag.GetContentByKey("TRCK"), "3/12");
    EXPECT_EQ(tag.GetContentByKey("TCON"), "Rock");
    EXPECT_EQ(tag.GetContentByKey("TDRC"), "2004");

    TID3v2TagIterator* frames = tag.ID3v2Iterator();
    ASSERT_EQ(frames->COMMCount(), 2);
    EXPECT_EQ(frames->COMMItem(0)->Language(), "eng");
    EXPECT_EQ(frames->COMMItem(0)->Description(), "");
    EXPECT_EQ(frames->COMMItem(0)->Content(), "A comment");
    // The description was written as "Note"; looking it up as "note" expects the COMM lookup to
    // ignore case, and the language shows the German comment was found.
    EXPECT_EQ(frames->FindCOMMFrame("note")->Content(), "Zweiter");
    EXPECT_EQ(frames->FindCOMMFrame("note")->Language(), "deu");
    ASSERT_NE(frames->FindTXXXFrame("MusicBrainz Album Id"), nullptr);
    EXPECT_EQ(frames->FindTXXXFrame("MusicBrainz Album Id")->Content(), "5f0a-11");
    ASSERT_EQ(frames->POPMCount(), 1);
    EXPECT_EQ(frames->POPMItem(0)->Email(), "someone@example.org");
    EXPECT_EQ(frames->POPMItem(0)->Rating(), 153);
    // The play counter comes back as its raw big-endian bytes, here four bytes holding 7, not as a
    // number.
    EXPECT_EQ(frames->POPMItem(0)->Counter(), QByteArray("\x00\x00\x00\x07", 4));
    ASSERT_EQ(frames->USLTCount(), 1);
    EXPECT_EQ(frames->USLTItem(0)->Language(), "eng");
    EXPECT_EQ(frames->USLTItem(0)->Description(), "Words");
    EXPECT_EQ(frames->USLTItem(0)->Content(), "line one\nline two"); // line breaks as written
    // The owner was written in lowercase; the uppercase lookup expects UFID lookup to ignore case,
    // and the next line reads the data with the owner as written.
    ASSERT_NE(frames->FindUFIDFrame("HTTP://MUSICBRAINZ.ORG"), nullptr);
    EXPECT_EQ(frames->FindUFIDFrame("http://musicbrainz.org")->Content(), "abc-123");
    ASSERT_EQ(frames->APICCount(), 1);
    EXPECT_EQ(frames->APICItem(0)->MIMEType(), "image/png");
    EXPECT_EQ(frames->APICItem(0)->PictureType(), 3);
    EXPECT_EQ(frames->APICItem(0)->Description(), "Front");
    // Digests stand in for the 512 picture bytes so a mismatch prints two short strings.
    EXPECT_EQ(Md5(frames->APICItem(0)->Data()), Md5(PictureData()));
}

// 2.3 has only encodings 0 and 1, so UTF-8 appears only with version 4; unsynchronisation is tried
// on 2.3 with UTF-16, and an extended header on both versions, whose size fields are counted
// differently by the script.
INSTANTIATE_TEST_SUITE_P(Tags, FromMutagen,
                         testing::Values(MutagenCase{"v24_utf8", 4, 3, "none"}, MutagenCase{"v24_utf16", 4, 1, "none"},
                                         MutagenCase{"v24_latin1", 4, 0, "none"},
                                         MutagenCase{"v23_utf16", 3, 1, "none"},
                                         MutagenCase{"v23_latin1", 3, 0, "none"},
                                         MutagenCase{"v23_unsynchronised", 3, 1, "unsync"},
                                         MutagenCase{"v23_extended_header", 3, 0, "extended"},
                                         MutagenCase{"v24_extended_header", 4, 3, "extended"}),
                         [](const testing::TestParamInfo<MutagenCase>& AInfo) { return std::string(AInfo.param.Name); });

// --- Tags written here, read by mutagen

struct WriteCase
{
    // Name is the test name suffix, Modes the save flags given to the tag, Title the title and
    // comment text, and Version the major version mutagen must report.
    const char* Name;
    TID3v2TagModes Modes;
    QString Title;
    int Version;
};

// Empty fixture; the WriteCase comes from GetParam.
class ToMutagen : public testing::TestWithParam<WriteCase>
{
};

// Builds a tag with the same set of frames in every case, only modes and title varying, and
// returns just the tag bytes; the caller adds the audio after them.
QByteArray BuildTag(const WriteCase& ACase)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetID3v2TagModes(ACase.Modes);
    // Leaves 256 bytes of padding after the frames, which mutagen must skip.
    tag.SetPaddingSize(256);
    tag.SetTextFrame("TIT2", ACase.Title);
    tag.SetTextFrame("TPE1", "Artist");
    tag.SetTextFrame("TRCK", "3/12");
    tag.SetTextFrame("TDRC", "2004");
    tag.SetTextFrame("TBPM", "120");
    // The test reads the title back as this comment's text and "eng" as its language; the
    // description is not checked.
    tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>("", ACase.Title, "eng"));
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "MusicBrainz Album Id", "5f0a-11"));
    // Email and rating; the test expects mutagen to read "Default" and 204.
    tag.AddTagItem(std::make_unique<TOSKID3v2POPMField>("Default", 204));
    // An empty description here is expected to reach mutagen as the fixed default text checked in
    // the test, and the CRLF in the lyrics must survive unchanged.
    tag.AddTagItem(std::make_unique<TOSKID3v2USLTField>("", "one\r\ntwo", "ENG"));
    tag.AddTagItem(std::make_unique<TOSKID3v2UFIDField>("http://musicbrainz.org", "abc-123"));
    // Picture type 3 with an empty description, which unlike the lyrics description must stay
    // empty in mutagen's reading.
    auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(3, "");
    picture->SetMIMEType("image/png");
    picture->SetData(PictureData());
    tag.AddTagItem(std::move(picture));
    // Called once after every AddTagItem and before SaveToBytes, the same order each writing test
    // here uses.
    tag.ID3v2Iterator()->UpdateFieldLinks();
    return tag.SaveToBytes();
}

TEST_P(ToMutagen, ReadsTheSameValues)
{
    const WriteCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath("ours.mp3");
    // The tag is followed by an MPEG frame header and 400 zero bytes, the same layout the mutagen
    // scripts create, so the file reads as an MP3 with a leading tag.
    ASSERT_TRUE(TestSupport::WriteFile(path, BuildTag(c) + QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(400, '\0')));
    const auto read = TestSupport::RunPython(MutagenReader, {path});
    ASSERT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
    // If the output is not valid JSON the object is empty, every lookup yields a default value,
    // and the expectations fail instead of crashing.
    const QJsonObject tags = QJsonDocument::fromJson(read.StandardOutput).object();
    const QJsonObject text = tags["text"].toObject();
    EXPECT_EQ(tags["version"].toInt(), c.Version);
    EXPECT_EQ(text["TIT2"].toString(), c.Title);
    EXPECT_EQ(text["TPE1"].toString(), "Artist");
    EXPECT_EQ(text["TRCK"].toString(), "3/12");
    EXPECT_EQ(text["TBPM"].toString(), "120");
    // 2.3 has no TDRC, so the year is expected as TYER there; translate=False keeps mutagen from
    // converting it, so the key differs per version.
    EXPECT_EQ(text[c.Version == 4 ? "TDRC" : "TYER"].toString(), "2004");
    // Exactly one COMM frame, so the writer must not add comments of its own.
    ASSERT_EQ(tags["COMM"].toArray().size(), 1);
    EXPECT_EQ(tags["COMM"].toArray()[0].toArray()[0].toString(), "eng");
    EXPECT_EQ(tags["COMM"].toArray()[0].toArray()[2].toString(), c.Title);
    EXPECT_EQ(tags["TXXX"].toObject()["MusicBrainz Album Id"].toString(), "5f0a-11");
    ASSERT_EQ(tags["POPM"].toArray().size(), 1);
    EXPECT_EQ(tags["POPM"].toArray()[0].toArray()[0].toString(), "Default");
    EXPECT_EQ(tags["POPM"].toArray()[0].toArray()[1].toInt(), 204);
    ASSERT_EQ(tags["USLT"].toArray().size(), 1);
    EXPECT_EQ(tags["USLT"].toArray()[0].toArray()[1].toString(), "Generated by Telvane Music Manager");
    EXPECT_EQ(tags["USLT"].toArray()[0].toArray()[2].toString(), "one\r\ntwo");
    EXPECT_EQ(tags["UFID"].toObject()["http://musicbrainz.org"].toString(), "abc-123");
    ASSERT_EQ(tags["APIC"].toArray().size(), 1);
    const QJsonArray picture = tags["APIC"].toArray()[0].toArray();
    EXPECT_EQ(picture[0].toString(), "image/png");
    EXPECT_EQ(picture[1].toInt(), 3);
    EXPECT_EQ(picture[2].toString(), "");
    EXPECT_EQ(picture[3].toString(), Md5(PictureData()));
}

// Empty modes write 2.3 without Unicode, so only the Latin-1 title fits; tmSaveUnicode allows
// Title, and tmSaveID3v24 makes mutagen report version 4.
INSTANTIATE_TEST_SUITE_P(Tags, ToMutagen,
                         testing::Values(WriteCase{"v23_ansi", {}, LatinTitle, 3},
                                         WriteCase{"v23_unicode", tmSaveUnicode, Title, 3},
                                         WriteCase{"v24_unicode", tmSaveUnicode | tmSaveID3v24, Title, 4},
                                         WriteCase{"v24_ansi", tmSaveID3v24, LatinTitle, 4}),
                         [](const testing::TestParamInfo<WriteCase>& AInfo) { return std::string(AInfo.param.Name); });

// --- Text beyond ISO-8859-1 and several values, both ways

// Text that only Windows-1252 can hold (0x80-0x9F there), Greek and Japanese, and characters
// beyond the 16-bit plane.
const QString Windows1252Text = QString::fromUtf8("Don\xE2\x80\x99t \xE2\x80\x93 \xE2\x80\xA6 \xE2\x82\xAC");
const QString GreekJapaneseText = QString::fromUtf8("\xCE\x9A\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 \xE6\x97\xA5\xE6\x9C\xAC");
// In UTF-16 the last character takes a surrogate pair, so a writer that counts characters instead
// of code units would cut or corrupt it.
const QString EmojiText = QString::fromUtf8("Title \xE2\x9C\x93 \xF0\x9F\x8E\xB5");

// Prints every text-carrying frame as mutagen reads it: encoding, description and values.
const char* MutagenTextReader = R"PY(
import sys, json
from mutagen.id3 import ID3
tags = ID3(sys.argv[1], translate=False)
out = {}
for frame in tags.values():
    fid = frame.FrameID
    if fid in ("TXXX", "WXXX", "COMM", "USLT", "APIC"):
        value = frame.url if fid == "WXXX" else (frame.data.hex() if fid == "APIC" else
                (frame.text if fid == "USLT" else list(frame.text)))
        out[fid] = [int(frame.encoding), frame.desc, value]
    elif fid.startswith("T"):
        out[fid] = [int(frame.encoding), "", list(frame.text)]
print(json.dumps(out))
)PY";

// Encoding is the number mutagen must report for every text-carrying frame: 0 when the text fits
// ISO-8859-1, 1 (UTF-16) otherwise, in both versions.
struct UnicodeCase
{
    const char* Name;
    QString Text;
    int Encoding; // what the text frames must be written with
};

// Empty fixture; the UnicodeCase comes from GetParam.
class UnicodeToMutagen : public testing::TestWithParam<UnicodeCase>
{
};

// No tmSaveUnicode flag is set, yet non-Latin text must be written as UTF-16, so the writer is
// expected to choose the encoding from the text itself; each case runs once for 2.3 (empty modes)
// and once for 2.4.
TEST_P(UnicodeToMutagen, KeepsEveryCharacterAndSeparateValues)
{
    const UnicodeCase& c = GetParam();
    for (const TID3v2TagModes modes : {TID3v2TagModes(), TID3v2TagModes(tmSaveID3v24)}) {
        TOSKAudioFileID3v2TagClass tag;
        tag.SetID3v2TagModes(modes);
        tag.SetTextFrame("TIT2", c.Text);
        // QChar(0) separates two values in one text frame; mutagen must read them as a list of
        // two, not one string with a null in it.
        tag.SetTextFrame("TPE1", QString("Artist A") + QChar(0) + c.Text);
        tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", c.Text, c.Text));
        // The URL stays plain ASCII and is checked as written; only the description carries the
        // case's text.
        tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("WXXX", c.Text, "http://example.org/"));
        tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>(c.Text, c.Text, "eng"));
        tag.AddTagItem(std::make_unique<TOSKID3v2USLTField>(c.Text, c.Text, "ENG"));
        auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(3, c.Text);
        picture->SetMIMEType("image/png");
        picture->SetData(PictureData());
        tag.AddTagItem(std::move(picture));
        tag.ID3v2Iterator()->UpdateFieldLinks();

        // A new temporary folder in each pass, removed when the pass ends, so the 2.4 pass never
        // reads the 2.3 file.
        QTemporaryDir folder;
        const QString path = folder.filePath("ours.mp3");
        ASSERT_TRUE(TestSupport::WriteFile(path, tag.SaveToBytes() + QByteArray("\xff\xfb\x90\x00", 4)
                                                     + QByteArray(400, '\0')));
        const auto read = TestSupport::RunPython(MutagenTextReader, {path});
        ASSERT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
        const QJsonObject frames = QJsonDocument::fromJson(read.StandardOutput).object();
        // A missing frame yields an empty array, whose indexing gives undefined values, so the
        // expectations fail rather than the test crashing.
        const auto frame = [&frames](const char* AID) { return frames[AID].toArray(); };
        EXPECT_EQ(frame("TIT2")[0].toInt(), c.Encoding);
        EXPECT_EQ(frame("TIT2")[2].toArray(), QJsonArray({c.Text}));
        EXPECT_EQ(frame("TPE1")[2].toArray(), QJsonArray({"Artist A", c.Text}));
        // Each of these frames carries its own encoding byte and a description, both of which must
        // match the case.
        for (const char* id : {"TXXX", "WXXX", "COMM", "USLT", "APIC"}) {
            EXPECT_EQ(frame(id)[0].toInt(), c.Encoding) << id;
            EXPECT_EQ(frame(id)[1].toString(), c.Text) << id;
        }
        EXPECT_EQ(frame("TXXX")[2].toArray(), QJsonArray({c.Text}));
        EXPECT_EQ(frame("WXXX")[2].toString(), "http://example.org/");
        EXPECT_EQ(frame("COMM")[2].toArray(), QJsonArray({c.Text}));
        EXPECT_EQ(frame("USLT")[2].toString(), c.Text);
        // The picture bytes must come through untouched whatever text encoding the description
        // uses.
        EXPECT_EQ(frame("APIC")[2].toString(), QString::fromLatin1(PictureData().toHex()));
    }
}

// Windows-1252 could hold windows1252_only in one byte per character, but ID3 allows only
// ISO-8859-1 as an 8-bit encoding, so that text too must be written as UTF-16.
INSTANTIATE_TEST_SUITE_P(Texts, UnicodeToMutagen,
                         testing::Values(UnicodeCase{"latin1", LatinTitle, 0},
                                         UnicodeCase{"windows1252_only", Windows1252Text, 1},
                                         UnicodeCase{"greek_japanese", GreekJapaneseText, 1},
                                         UnicodeCase{"emoji", EmojiText, 1}),
                         [](const testing::TestParamInfo<UnicodeCase>& AInfo) { return std::string(AInfo.param.Name); });

// Writes frames of every text kind with mutagen in one encoding (2 is version 2.4 only), the text
// frame with two values. argv: path, version, encoding, text.
const char* MutagenUnicodeWriter = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TXXX, COMM, USLT, APIC
path, version, enc, text = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
open(path, "wb").write(b"\xff\xfb\x90\x00" + b"\x00" * 400)
tags = ID3()
tags.add(TIT2(encoding=enc, text=text))
tags.add(TPE1(encoding=enc, text=[text, "Second"]))
tags.add(TXXX(encoding=enc, desc=text, text=[text]))
tags.add(COMM(encoding=enc, lang="eng", desc=text, text=text))
tags.add(USLT(encoding=enc, lang="eng", desc=text, text=text))
tags.add(APIC(encoding=enc, mime="image/png", type=3, desc=text, data=bytes(range(256)) * 2))
tags.save(path, v2_version=version, v23_sep=None)
)PY";

// Version is the major version mutagen saves, and Encoding the ID3 encoding number it writes every
// text frame in; 2 (UTF-16BE) and 3 (UTF-8) exist only in 2.4.
struct UnicodeReadCase
{
    const char* Name;
    int Version;
    int Encoding;
};

// Empty fixture; the UnicodeReadCase comes from GetParam.
class UnicodeFromMutagen : public testing::TestWithParam<UnicodeReadCase>
{
};

// The writer saves with v23_sep=None, so even the 2.3 tag keeps TPE1's two values null-separated
// instead of joined by a slash, and every frame carries EmojiText.
TEST_P(UnicodeFromMutagen, LoadsEveryCharacterAndSeparateValues)
{
    const UnicodeReadCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath("mutagen.mp3");
    const auto written = TestSupport::RunPython(
        MutagenUnicodeWriter, {path, QString::number(c.Version), QString::number(c.Encoding), EmojiText});
    ASSERT_EQ(written.ExitCode, 0) << written.StandardError.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TOSKAudioFileID3v2TagClass tag;
    tag.LoadFromStream(file, path, 0, soBeginning);
    ASSERT_TRUE(tag.Exists());
    EXPECT_EQ(tag.GetContentByKey("TIT2"), EmojiText);
    // Several values come back joined by QChar(0), the same form SetTextFrame takes in the writing
    // test above.
    EXPECT_EQ(tag.GetContentByKey("TPE1"), EmojiText + QChar(0) + "Second");
    TID3v2TagIterator* frames = tag.ID3v2Iterator();
    // The description is the lookup key, so it must decode exactly, surrogate pair included.
    ASSERT_NE(frames->FindTXXXFrame(EmojiText), nullptr);
    EXPECT_EQ(frames->FindTXXXFrame(EmojiText)->Content(), EmojiText);
    ASSERT_EQ(frames->COMMCount(), 1);
    EXPECT_EQ(frames->COMMItem(0)->Description(), EmojiText);
    EXPECT_EQ(frames->COMMItem(0)->Content(), EmojiText);
    ASSERT_EQ(frames->USLTCount(), 1);
    EXPECT_EQ(frames->USLTItem(0)->Description(), EmojiText);
    EXPECT_EQ(frames->USLTItem(0)->Content(), EmojiText);
    ASSERT_EQ(frames->APICCount(), 1);
    EXPECT_EQ(frames->APICItem(0)->Description(), EmojiText);
    EXPECT_EQ(Md5(frames->APICItem(0)->Data()), Md5(PictureData()));
}

// 2.3 is read only as UTF-16, since it has no other Unicode encoding; 2.4 adds UTF-16BE and UTF-8.
INSTANTIATE_TEST_SUITE_P(Encodings, UnicodeFromMutagen,
                         testing::Values(UnicodeReadCase{"v23_utf16", 3, 1}, UnicodeReadCase{"v24_utf16", 4, 1},
                                         UnicodeReadCase{"v24_utf16be", 4, 2}, UnicodeReadCase{"v24_utf8", 4, 3}),
                         [](const testing::TestParamInfo<UnicodeReadCase>& AInfo) {
                             // The case name becomes the test name suffix; gtest accepts only
                             // letters, digits and underscores there, which every name here keeps
                             // to.
                             return std::string(AInfo.param.Name);
                         });

} // namespace
