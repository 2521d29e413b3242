// Version 2.2 tags (three-letter frame IDs, as old iTunes wrote them): every frame kind the
// version 2.3/2.4 reader knows is read from its three-letter form with the values mutagen reads
// from the same bytes.
#include "ID3v2TestBytes.h"

#include "support/TestSupport.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ID3v2TestBytes;

namespace {

// Prints every frame mutagen reads (upgraded to version 2.4) as {HashKey: value}.
const char* MutagenFrames = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
out = {}
for key, frame in ID3(sys.argv[1]).items():
    fid = frame.FrameID
    # mutagen keeps a version 2.2 picture's three-letter image format as its MIME type.
    mime = {"PNG": "image/png", "JPG": "image/jpeg"}.get(getattr(frame, "mime", ""), getattr(frame, "mime", ""))
    if fid == "APIC": value = "%s/%d/%s" % (mime, frame.type, hashlib.md5(frame.data).hexdigest())
    elif fid == "POPM": value = "%d/%d" % (frame.rating, getattr(frame, "count", 0))
    elif fid == "PCNT": value = str(frame.count)
    elif fid == "UFID": value = frame.data.decode("latin-1")
    elif fid == "USLT": value = frame.text
    elif fid.startswith("W"): value = frame.url
    else: value = "\u0000".join(str(text) for text in frame.text)
    out[key] = value
print(json.dumps(out))
)PY";

// Gives the hex MD5 of a picture's data, so both readers compare the same short digest that the
// Python script prints with hashlib, not the raw bytes.
QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// Folds the bytes most significant first. For example, 00 00 00 07 gives 7. A counter longer than
// eight bytes would push its high bytes out of the 64-bit result.
quint64 BigEndianNumber(const QByteArray& ABytes)
{
    quint64 number = 0;
    for (const char byte : ABytes)
        number = (number << 8) | static_cast<quint8>(byte);
    return number;
}

// What our reader holds, keyed and written as the mutagen script above prints it.
QMap<QString, QString> OurFrames(const TOSKAudioFileID3v2TagClass& ATag)
{
    QMap<QString, QString> frames;
    for (int i = 0; i < ATag.TagList().Count(); ++i) {
        const TOSKAbstractTagField* field = ATag.TagList().Items(i);
        const QString key = QString::fromLatin1(field->Key());
        // The casts are tried in order and the first one that succeeds picks the key form. Each
        // form copies the script's keys: the description after a colon for TXXX/WXXX, the URL for
        // the other W frames, and the description plus the lower-cased language for USLT and COMM.
        // A field matching no branch is left out of the map.
        if (const auto* text = dynamic_cast<const TOSKID3v2TextField*>(field))
            frames[key] = text->Content();
        else if (const auto* user = dynamic_cast<const TOSKID3v2TXXXWXXXField*>(field))
            frames[key + ":" + user->Description()] = user->Content();
        else if (const auto* link = dynamic_cast<const TOSKID3v2WebField*>(field))
            frames[key + ":" + QString::fromLatin1(link->URL())] = QString::fromLatin1(link->URL());
        else if (const auto* lyrics = dynamic_cast<const TOSKID3v2USLTField*>(field))
            frames["USLT:" + lyrics->Description() + ":" + lyrics->Language().toLower()] = lyrics->Content();
        else if (const auto* comment = dynamic_cast<const TOSKID3v2CommentField*>(field))
            frames["COMM:" + comment->Description() + ":" + QString::fromLatin1(comment->Language()).toLower()] =
                comment->Content();
        else if (const auto* identifier = dynamic_cast<const TOSKID3v2UFIDField*>(field))
            frames["UFID:" + identifier->OwnerID()] = identifier->Content();
        else if (const auto* rating = dynamic_cast<const TOSKID3v2POPMField*>(field))
            frames["POPM:" + rating->Email()] =
                QString("%1/%2").arg(rating->Rating()).arg(BigEndianNumber(rating->Counter()));
        else if (const auto* counter = dynamic_cast<const TOSKID3v2PCNTField*>(field))
            frames["PCNT"] = QString::number(counter->Counter());
        else if (const auto* picture = dynamic_cast<const TOSKID3v2AttachedPictureField*>(field))
            frames["APIC:" + picture->Description()] = QString("%1/%2/%3")
                                                           .arg(QString::fromLatin1(picture->MIMEType()))
                                                           .arg(picture->PictureType())
                                                           .arg(Md5(picture->Data()));
    }
    return frames;
}

// Writes encoding byte 1 and the FF FE byte-order mark, then each UTF-16 code unit as two bytes in
// host order, with no terminator.
QByteArray Utf16Text(const QString& AText)
{
    QByteArray bytes("\x01\xff\xfe", 3);
    bytes.append(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
    return bytes;
}

// The eight-byte PNG signature followed by the bytes 0 to 199, so the picture is 208 bytes and its
// digest stays fixed.
QByteArray PngPicture()
{
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 200; ++i)
        data += static_cast<char>(i);
    return data;
}

// One table row: the three-letter ID and body written into the tag, the key the script prints
// after upgrading to 2.4, and the value both readers must produce.
struct Version22Frame
{
    QByteArray ID;
    QByteArray Body;
    QString MutagenKey;
    QString Value;
};

TEST(ID3v2Version22, EveryKnownFrameKindIsReadAsMutagenReadsIt)
{
    const QString greek = QString::fromUtf8("\xCE\x9A\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 \xE6\x97\xA5\xE6\x9C\xAC");
    const QByteArray png = PngPicture();
    // Explicit lengths keep the embedded NULs, and split literals stop "\0" or "\x03" from
    // swallowing the next character. For example, TXX is 21 + 1 + 8 = 30 bytes. ULT and COM put
    // three language bytes before the description. POP holds the owner, a NUL, rating byte 0x99 =
    // 153 and counter 00 00 00 07, giving "153/7". CNT 00 00 01 02 is 1*256 + 2 = 258. PIC holds
    // the encoding, the format "PNG", picture type 3, "Front" and a NUL, then the data.
    const std::vector<Version22Frame> frames = {
        {"TT2", Utf16Text(greek), "TIT2", greek},
        {"TP1", Latin1Text("Artist"), "TPE1", "Artist"},
        {"TAL", Latin1Text("Album"), "TALB", "Album"},
        {"TRK", Latin1Text("3/12"), "TRCK", "3/12"},
        {"TCM", Latin1Text("Composer"), "TCOM", "Composer"},
        {"TPB", Latin1Text("Label"), "TPUB", "Label"},
        {"TRC", Latin1Text("USRC17607839"), "TSRC", "USRC17607839"},
        {"TSS", Latin1Text("Encoder 1.0"), "TSSE", "Encoder 1.0"},
        {"TKE", Latin1Text("Am"), "TKEY", "Am"},
        {"TLA", Latin1Text("eng"), "TLAN", "eng"},
        {"TOA", Latin1Text("Original Artist"), "TOPE", "Original Artist"},
        {"TSP", Latin1Text("Artist, The"), "TSOP", "Artist, The"},
        {"TXX", Latin1Text(QByteArray("REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 30)), "TXXX:REPLAYGAIN_TRACK_GAIN", "-6.50 dB"},
        {"TXX", Latin1Text(QByteArray("MusicBrainz Album Id\0" "5f0a-11", 28)), "TXXX:MusicBrainz Album Id", "5f0a-11"},
        {"WXX", Latin1Text(QByteArray("Home\0https://example.org/home", 29)), "WXXX:Home", "https://example.org/home"},
        {"WAR", "https://example.org/artist", "WOAR:https://example.org/artist", "https://example.org/artist"},
        {"WCM", "https://example.org/buy", "WCOM:https://example.org/buy", "https://example.org/buy"},
        {"ULT", Latin1Text(QByteArray("engWords\0line one", 17)), "USLT:Words:eng", "line one"},
        {"COM", Latin1Text(QByteArray("deuNote\0Zweiter", 15)), "COMM:Note:deu", "Zweiter"},
        {"UFI", QByteArray("http://musicbrainz.org\0abc-123", 30), "UFID:http://musicbrainz.org", "abc-123"},
        {"POP", QByteArray("someone@example.org\0\x99\x00\x00\x00\x07", 25), "POPM:someone@example.org", "153/7"},
        {"CNT", QByteArray("\x00\x00\x01\x02", 4), "PCNT", "258"},
        {"PIC", Latin1Text(QByteArray("PNG\x03" "Front\0", 10)) + png, "APIC:Front",
         "image/png/3/" + Md5(png)},
    };
    // Frames are joined in table order and wrapped in a version 2.2 tag with 32 zero bytes of
    // padding, so both readers must stop at the padding.
    QByteArray body;
    for (const Version22Frame& frame : frames)
        body += Frame22(frame.ID, frame.Body);
    const QByteArray tag = Tag(2, body, 32);

    QTemporaryDir folder;
    const QString path = folder.filePath("version22.mp3");
    // Only mutagen reads this file; our reader gets the tag bytes alone through Load, so the bytes
    // after the tag matter only to mutagen.
    ASSERT_TRUE(TestSupport::WriteFile(path, tag + QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(400, '\0')));
    const auto read = TestSupport::RunPython(MutagenFrames, {path});
    ASSERT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
    const QJsonObject theirs = QJsonDocument::fromJson(read.StandardOutput).object();
    const QMap<QString, QString> ours = OurFrames(*Load(tag));

    for (const Version22Frame& frame : frames) {
        SCOPED_TRACE(frame.ID.toStdString());
        // A key mutagen did not print reads as an empty string here, so a frame mutagen dropped
        // fails this check too.
        EXPECT_EQ(theirs[frame.MutagenKey].toString(), frame.Value) << "the fixture itself is wrong";
        // QMap::value returns an empty string for an absent key, so a frame our reader skipped
        // shows up as an empty actual value.
        EXPECT_EQ(ours.value(frame.MutagenKey), frame.Value);
    }
}

} // namespace
