// What a result says is what the source said, or nothing with an honest "incomplete": a source
// FLAC tagged by mutagen is carried into a result of every format, and mutagen reads the result
// back. One table per rule; a row gives the source's comments and, per result format, the
// entries the result must hold ("KEY=value") and the keys it must not ("!KEY").
#include "TagTransferTestEnvironment.h"

#include "tagtransfer/TagTranscoderUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// argv: path, "jpeg" or "none", then KEY=value comments.
const char* SourceTagWriter = R"PY(
import sys
from mutagen.flac import FLAC, Picture
f = FLAC(sys.argv[1])
f.delete()
for entry in sys.argv[3:]:
    key, value = entry.split("=", 1)
    f[key] = value
if sys.argv[2] == "jpeg":
    p = Picture()
    p.type, p.mime, p.desc = 3, "image/jpeg", ""
    p.data = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + b"\x11" * 300
    f.add_picture(p)
f.save()
)PY";

// Every entry of every file as "KEY=value" lines, pictures as their MIME type.
const char* ResultReader = R"PY(
import sys, json, base64, struct
from mutagen import File
from mutagen.flac import Picture
out = {}
for path in sys.argv[1:]:
    lines, ext = [], path.rsplit(".", 1)[1]
    if ext in ("mp3", "wav"):
        if ext == "mp3":
            from mutagen.id3 import ID3
            tags = list(ID3(path).values())
        else:
            from mutagen.wave import WAVE
            tags = list(WAVE(path).tags.values()) if WAVE(path).tags else []
        for f in tags:
            if f.FrameID == "APIC": lines.append("APIC=" + f.mime)
            elif f.FrameID == "TXXX": lines.append("TXXX:" + f.desc.upper() + "=" + "|".join(f.text))
            elif f.FrameID == "USLT": lines.append("USLT=" + f.text)
            elif f.FrameID == "COMM": lines.append("COMM:" + f.desc + "=" + "|".join(f.text))
            elif hasattr(f, "text"): lines.append(f.FrameID + "=" + "|".join(str(t) for t in f.text))
    elif ext in ("flac", "ogg", "opus"):
        f = File(path)
        for key, value in f.tags:
            if key.upper() == "METADATA_BLOCK_PICTURE":
                lines.append("PICTURE=" + Picture(base64.b64decode(value)).mime)
            else:
                lines.append(key.upper() + "=" + value)
        lines += ["PICTURE=" + p.mime for p in getattr(f, "pictures", [])]
    elif ext == "m4a":
        for key, value in File(path).tags.items():
            if key in ("trkn", "disk"): lines.append(key + "=%d/%d" % value[0])
            elif key == "covr": lines += ["covr=" + ("image/jpeg" if c.imageformat == 13 else "other") for c in value]
            elif key.startswith("----"): lines.append(key.split(":")[-1].upper() + "=" + "|".join(v.decode() for v in value))
            else: lines.append(key + "=" + "|".join(str(v) for v in value))
    elif ext == "wma":
        for key, values in File(path).tags.items():
            for value in values:
                if key == "WM/Picture":
                    data, end = value.value, 5
                    while data[end:end + 2] != b"\0\0":
                        end += 2
                    lines.append("WM/Picture=" + data[5:end].decode("utf-16-le"))
                else:
                    lines.append(key + "=" + str(value))
    elif ext == "wv":
        from mutagen.apev2 import APEv2, TEXT
        lines = [k.upper() + "=" + str(v) for k, v in APEv2(path).items() if v.kind == TEXT]
    out[path] = lines
print(json.dumps(out))
)PY";

// One entry can cover several formats whose reader lines look alike, such as mp3 and wav, which
// ResultReader both reads as ID3 frames.
struct TExpectation
{
    const char* Formats; // the result formats this entry is about, separated by blanks
    const char* Entry;   // "KEY=value" that must be there, or "!KEY" that must not
};

// Name is part of the source and result file names and is shown as the trace of each failure.
struct TRow
{
    const char* Name;
    QStringList Comments;
    std::vector<TExpectation> Expected;
    QStringList Incomplete; // what the run must name as left out
    // When true, the source writer is passed "jpeg" instead of "none" and adds a JPEG picture to
    // the source.
    bool JPEG = false;
};

// Order matters: Carry pairs the n-th result path with the n-th format when it reads the JSON
// back, and ResultReader picks its parser from the file extension, which is this format.
const QStringList ResultFormats = {"mp3", "flac", "ogg", "opus", "m4a", "wma", "wv", "wav"};

class NoInventedValueTest : public TagTransferTest
{
protected:
    // An untagged result of each format, made by the usual encoder of that format.
    QString Template(const QString& AFormat)
    {
        // A template already on disk is returned as it is, so each format is encoded at most once
        // while that file exists and is shared by all rows.
        const QString path = Work("template." + AFormat);
        if (QFileInfo::exists(path))
            return path;
        const QString wav = ToneWav("tone-for-" + AFormat + ".wav");
        TestSupport::ProgramOutput made;
        if (AFormat == "mp3")
            made = TestSupport::Run("lame", {"--quiet", "-b", "64", wav, path});
        else if (AFormat == "flac")
            made = TestSupport::Run("flac", {"-s", "-f", wav, "-o", path});
        else if (AFormat == "ogg")
            made = TestSupport::Run("oggenc", {"-Q", wav, "-o", path});
        else if (AFormat == "wv")
            made = TestSupport::Run("wavpack", {"-q", "-y", wav, "-o", path});
        else {
            // Formats without a dedicated encoder program go through ffmpeg; anything that is not
            // opus, m4a or wma, which here means only wav, gets 16-bit little-endian PCM.
            const QStringList codec = AFormat == "opus" ? QStringList{"-c:a", "libopus"}
                                      : AFormat == "m4a" ? QStringList{"-c:a", "aac"}
                                      : AFormat == "wma" ? QStringList{"-c:a", "wmav2"}
                                                         : QStringList{"-c:a", "pcm_s16le"};
            // -map_metadata -1 drops any metadata ffmpeg would copy from the input, so the result
            // starts untagged.
            made = TestSupport::Run("ffmpeg", QStringList{"-v", "error", "-y", "-i", wav, "-map_metadata", "-1"} + codec
                                                  + QStringList{path});
        }
        // EXPECT rather than ASSERT: the path is returned and the test goes on even when the
        // encoder failed.
        EXPECT_EQ(made.ExitCode, 0) << AFormat.toStdString() << made.StandardError.toStdString();
        return path;
    }

    // The source is a copy of the FLAC template tagged by SourceTagWriter, which first deletes any
    // tags and then sets each KEY=value comment in turn, so a later comment with the same key
    // replaces an earlier one.
    QString Source(const TRow& ARow)
    {
        const QString path = Work(QString("%1.flac").arg(ARow.Name));
        QFile::copy(Template("flac"), path);
        // The argument order matches SourceTagWriter's argv: path, then the picture switch, then
        // the comments.
        const auto written = TestSupport::RunPython(SourceTagWriter,
                                                    QStringList{path, ARow.JPEG ? "jpeg" : "none"} + ARow.Comments);
        EXPECT_EQ(written.ExitCode, 0) << written.StandardError.toStdString();
        return path;
    }

    // Carries the row's source into a result of every format; the lines mutagen reads, by format.
    QMap<QString, QStringList> Carry(const TRow& ARow, QMap<QString, QString>& AIncomplete)
    {
        const QString source = Source(ARow);
        QStringList results;
        // For each format a fresh copy of its template is tagged from the same source, and
        // whatever TranscodeTags returns is stored as that format's incomplete text.
        for (const QString& format : ResultFormats) {
            const QString result = Work(QString("%1-result.%2").arg(ARow.Name, format));
            QFile::copy(Template(format), result);
            // The copy gets owner read and write rights, so it can be rewritten whatever rights
            // the template carried.
            QFile(result).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            AIncomplete[format] = TTagTranscoder::TranscodeTags(source, result, nullptr, -1, false);
            results << result;
        }
        // All results are read by one Python run; its JSON maps each path, exactly as passed, to
        // that file's lines.
        const auto read = TestSupport::RunPython(ResultReader, results);
        EXPECT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
        const QJsonObject byFile = QJsonDocument::fromJson(read.StandardOutput).object();
        QMap<QString, QStringList> lines;
        // byFile is keyed by the same path strings as results, so results[index] finds the lines
        // of ResultFormats[index]; a path missing from the JSON gives an empty list.
        for (int index = 0; index < ResultFormats.size(); ++index)
            for (const QJsonValue& line : byFile[results[index]].toArray())
                lines[ResultFormats[index]] << line.toString();
        return lines;
    }

    void Check(const std::vector<TRow>& ARows)
    {
        for (const TRow& row : ARows) {
            // SCOPED_TRACE adds the row name to every failure raised in this iteration.
            SCOPED_TRACE(row.Name);
            QMap<QString, QString> incomplete;
            const QMap<QString, QStringList> lines = Carry(row, incomplete);
            for (const TExpectation& expected : row.Expected) {
                const QString entry = QString::fromUtf8(expected.Entry);
                // Formats is split on blanks with empty parts skipped, so doubled blanks do no
                // harm.
                for (const QString& format : QString(expected.Formats).split(' ', Qt::SkipEmptyParts)) {
                    const QStringList& got = lines[format];
                    // The failure message shows the expected entry and every line read for that
                    // format, one per line.
                    const std::string shown = QString("%1 in %2:\n%3").arg(entry, format, got.join('\n')).toStdString();
                    // A "!KEY" entry fails on any line that starts with "KEY=", whatever its
                    // value; appending "=" keeps "!TRCK" from being broken by a longer key such as
                    // "TRCKX=1".
                    if (entry.startsWith('!')) {
                        const QString key = entry.mid(1) + "=";
                        EXPECT_FALSE(std::any_of(got.begin(), got.end(), [&](const QString& l) { return l.startsWith(key); }))
                            << shown;
                    } else {
                        // A positive entry must match a whole line exactly, so value and blanks
                        // must agree: "TIT2=  Title  " is not met by "TIT2=Title".
                        EXPECT_TRUE(got.contains(entry)) << shown;
                    }
                }
            }
            // With no Incomplete names a format's text must be empty; otherwise each name must
            // occur in it as a substring, and further text is allowed.
            for (const QString& format : ResultFormats) {
                if (row.Incomplete.isEmpty())
                    EXPECT_EQ(incomplete[format], "") << format.toStdString();
                for (const QString& named : row.Incomplete) {
                    EXPECT_TRUE(incomplete[format].contains(named)) << format.toStdString() << ": "
                                                                    << incomplete[format].toStdString();
                }
            }
        }
        // After all rows no cache file may be left behind by the transcoding.
        EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();
    }
};

// ReplayGain in the forms other programs write arrives as "-6.20 dB" (Opus: as its R128 value,
// 5 dB lower, in 1/256 dB); a value that is no number is left out and named.
TEST_F(NoInventedValueTest, ReplayGainIsReadInEveryCommonFormOrLeftOut)
{
    // Opus gets R128 values: -6.20 dB becomes (-6.20 - 5) × 256 = -2867.2, written -2867, and
    // -5.50 becomes -2688. A peak with a comma, 0,988, arrives with six decimals as 0.988000. In
    // the last row only the unreadable gain is left out; the album gain beside it is still
    // written.
    Check({
        {"gain-no-space", {"REPLAYGAIN_TRACK_GAIN=-6.20dB", "REPLAYGAIN_ALBUM_GAIN=-5,50 dB"},
         {{"mp3 wav", "TXXX:REPLAYGAIN_TRACK_GAIN=-6.20 dB"}, {"mp3 wav", "TXXX:REPLAYGAIN_ALBUM_GAIN=-5.50 dB"},
          {"flac ogg wv m4a", "REPLAYGAIN_TRACK_GAIN=-6.20 dB"}, {"flac ogg wv m4a", "REPLAYGAIN_ALBUM_GAIN=-5.50 dB"},
          {"opus", "R128_TRACK_GAIN=-2867"}, {"opus", "R128_ALBUM_GAIN=-2688"}}},
        {"gain-plus-upper", {"REPLAYGAIN_TRACK_GAIN=+1.5 DB", "REPLAYGAIN_TRACK_PEAK=0,988"},
         {{"mp3 wav", "TXXX:REPLAYGAIN_TRACK_GAIN=1.50 dB"}, {"flac ogg wv m4a", "REPLAYGAIN_TRACK_GAIN=1.50 dB"},
          {"mp3 wav", "TXXX:REPLAYGAIN_TRACK_PEAK=0.988000"}, {"flac ogg wv m4a", "REPLAYGAIN_TRACK_PEAK=0.988000"},
          {"opus", "R128_TRACK_GAIN=-896"}}},
        {"gain-zero", {"REPLAYGAIN_TRACK_GAIN=0.00 dB"},
         {{"mp3 wav", "TXXX:REPLAYGAIN_TRACK_GAIN=0.00 dB"}, {"flac ogg wv m4a", "REPLAYGAIN_TRACK_GAIN=0.00 dB"},
          {"opus", "R128_TRACK_GAIN=-1280"}}},
        {"gain-unreadable", {"REPLAYGAIN_TRACK_GAIN=loud", "REPLAYGAIN_ALBUM_GAIN=-3.00 dB"},
         {{"mp3 wav", "!TXXX:REPLAYGAIN_TRACK_GAIN"}, {"flac ogg wv m4a", "!REPLAYGAIN_TRACK_GAIN"},
          {"opus", "!R128_TRACK_GAIN"}, {"mp3 wav", "TXXX:REPLAYGAIN_ALBUM_GAIN=-3.00 dB"},
          {"flac ogg wv m4a", "REPLAYGAIN_ALBUM_GAIN=-3.00 dB"}},
         {"REPLAYGAIN_TRACK_GAIN \"loud\" is not a number"}},
    });
}

// A total without a number stays a total without a number; a number without a total stays one.
TEST_F(NoInventedValueTest, ATotalWithoutANumberInventsNoNumber)
{
    // m4a reads trkn and disk as number/total pairs, so a lone total shows as 0/12 and a lone
    // number as 5/0, while the ID3 and Vorbis formats keep a lone total as its own TRACKTOTAL
    // entry. With both given, ID3 and Vorbis join them as "3/12" and drop TRACKTOTAL, while WMA
    // keeps the total apart.
    Check({
        {"totals-only", {"TRACKTOTAL=12", "DISCTOTAL=2"},
         {{"mp3 wav", "!TRCK"}, {"mp3 wav", "!TPOS"}, {"mp3 wav", "TXXX:TRACKTOTAL=12"}, {"mp3 wav", "TXXX:DISCTOTAL=2"},
          {"flac ogg opus", "!TRACKNUMBER"}, {"flac ogg opus", "!DISCNUMBER"}, {"flac ogg opus wv", "TRACKTOTAL=12"},
          {"flac ogg opus wv", "DISCTOTAL=2"}, {"wv", "!TRACK"}, {"wv", "!DISC"}, {"m4a", "trkn=0/12"},
          {"m4a", "disk=0/2"}, {"wma", "!WM/TrackNumber"}, {"wma", "!WM/PartOfSet"}, {"wma", "TRACKTOTAL=12"},
          {"wma", "DISCTOTAL=2"}}},
        {"number-only", {"TRACKNUMBER=5", "DISCNUMBER=1"},
         {{"mp3 wav", "TRCK=5"}, {"mp3 wav", "TPOS=1"}, {"mp3 wav", "!TXXX:TRACKTOTAL"}, {"flac ogg opus", "TRACKNUMBER=5"},
          {"flac ogg opus wv", "!TRACKTOTAL"}, {"wv", "TRACK=5"}, {"m4a", "trkn=5/0"}, {"wma", "WM/TrackNumber=5"},
          {"wma", "!TRACKTOTAL"}}},
        {"both", {"TRACKNUMBER=3", "TRACKTOTAL=12"},
         {{"mp3 wav", "TRCK=3/12"}, {"mp3 wav", "!TXXX:TRACKTOTAL"}, {"flac ogg opus", "TRACKNUMBER=3/12"},
          {"flac ogg opus", "!TRACKTOTAL"}, {"m4a", "trkn=3/12"}, {"wma", "WM/TrackNumber=3"},
          {"wma", "TRACKTOTAL=12"}}},
    });
}

// Year, month, day and time arrive as precise as the source gave them; a time in the hour after
// midnight is a time. (WMA's WM/Year holds the date without the time of day.)
TEST_F(NoInventedValueTest, DatesKeepTheirPrecision)
{
    // The ID3 formats write the time after a blank instead of the "T" the source uses; "00:15"
    // must still arrive, so an hour of zero is not taken for a missing time. The seconds row
    // checks no m4a or wma entry.
    Check({
        {"date-year", {"DATE=2004"},
         {{"mp3 wav", "TDRC=2004"}, {"flac ogg opus", "DATE=2004"}, {"m4a", "\xC2\xA9" "day=2004"},
          {"wv", "YEAR=2004"}, {"wma", "WM/Year=2004"}}},
        {"date-month", {"DATE=2004-07"},
         {{"mp3 wav", "TDRC=2004-07"}, {"flac ogg opus", "DATE=2004-07"}, {"m4a", "\xC2\xA9" "day=2004-07"},
          {"wv", "YEAR=2004-07"}, {"wma", "WM/Year=2004-07"}}},
        {"date-day", {"DATE=2004-07-21"},
         {{"mp3 wav", "TDRC=2004-07-21"}, {"flac ogg opus", "DATE=2004-07-21"}, {"wv", "YEAR=2004-07-21"},
          {"m4a", "\xC2\xA9" "day=2004-07-21"}, {"wma", "WM/Year=2004-07-21"}}},
        {"date-midnight", {"DATE=2004-07-21T00:15"},
         {{"mp3 wav", "TDRC=2004-07-21 00:15"}, {"flac ogg opus", "DATE=2004-07-21T00:15"},
          {"wv", "YEAR=2004-07-21T00:15"}, {"m4a", "\xC2\xA9" "day=2004-07-21T00:15"}, {"wma", "WM/Year=2004-07-21"}}},
        {"date-seconds", {"DATE=2004-07-21T18:30:05"},
         {{"mp3 wav", "TDRC=2004-07-21 18:30:05"}, {"flac ogg opus", "DATE=2004-07-21T18:30:05"},
          {"wv", "YEAR=2004-07-21T18:30:05"}}},
    });
}

// The encoder that made the source did not make the result: its name is carried nowhere.
TEST_F(NoInventedValueTest, TheSourcesEncoderNameIsNotCarried)
{
    // ENCODER and ENCODING must vanish in every format, while TITLE from the same source must
    // still arrive, so the test also fails if tags are dropped wholesale.
    Check({
        {"encoder", {"ENCODER=Source Encoder 1.0", "ENCODING=--source-settings", "TITLE=Kept"},
         {{"mp3 wav", "!TSSE"}, {"mp3 wav", "!TXXX:ENCODER"}, {"mp3 wav", "TIT2=Kept"}, {"flac ogg opus", "!ENCODER"},
          {"flac ogg opus", "!ENCODING"}, {"flac ogg opus", "TITLE=Kept"}, {"m4a", "!\xC2\xA9too"},
          {"wma", "!WM/EncodingSettings"}, {"wv", "!K2_SOFTWARESETTINGS"}, {"wv", "!ENCODER"}}},
    });
}

// A JPEG picture is labelled image/jpeg in every result.
TEST_F(NoInventedValueTest, JPEGPicturesAreLabelledImageJpeg)
{
    // The wv result is not listed: ResultReader keeps only APEv2 text items, so a picture there
    // would not show up as a line.
    TRow row{"jpeg", {"TITLE=Pictured"}, {{"mp3 wav", "APIC=image/jpeg"}, {"flac ogg opus", "PICTURE=image/jpeg"},
                                         {"m4a", "covr=image/jpeg"}, {"wma", "WM/Picture=image/jpeg"}}};
    // JPEG is not among the braced initialisers here, so it is set afterwards; it makes the source
    // writer add the picture.
    row.JPEG = true;
    Check({row});
}

// Line breaks of lyrics and comments, and blanks around any value, arrive as the source wrote them.
TEST_F(NoInventedValueTest, LineBreaksArriveAsTheSourceWroteThem)
{
    // Values are compared as whole lines, so leading and trailing blanks, tabs and a closing line
    // feed all count; the mp3 comment shows as "COMM:=" because its description is empty.
    Check({
        {"blanks", {"TITLE=  Title  ", "ARTIST=\tTabbed", "COMMENT=ends with a line feed\n"},
         {{"mp3 wav", "TIT2=  Title  "}, {"mp3 wav", "TPE1=\tTabbed"}, {"mp3 wav", "COMM:=ends with a line feed\n"},
          {"flac ogg opus wv", "TITLE=  Title  "}, {"flac ogg opus wv", "ARTIST=\tTabbed"},
          {"flac ogg opus wv", "COMMENT=ends with a line feed\n"}, {"m4a", "\xC2\xA9nam=  Title  "},
          {"m4a", "\xC2\xA9" "cmt=ends with a line feed\n"}, {"wma", "Title=  Title  "},
          {"wma", "Description=ends with a line feed\n"}}},
        {"line-feeds", {"LYRICS=one\ntwo", "COMMENT=first\nsecond"},
         {{"mp3 wav", "USLT=one\ntwo"}, {"mp3 wav", "COMM:=first\nsecond"}, {"flac ogg opus", "LYRICS=one\ntwo"},
          {"flac ogg opus", "COMMENT=first\nsecond"}, {"m4a", "\xC2\xA9lyr=one\ntwo"},
          {"m4a", "\xC2\xA9" "cmt=first\nsecond"}, {"wma", "WM/Lyrics=one\ntwo"}, {"wma", "Description=first\nsecond"},
          {"wv", "LYRICS=one\ntwo"}, {"wv", "COMMENT=first\nsecond"}}},
    });
}

// Numbers, pairs, ratings and dates in a form that is no number or no date of a known form are
// not guessed at: they are left out and the run names each.
TEST_F(NoInventedValueTest, ValuesInNoKnownFormAreNamedNotGuessed)
{
    // Each named reason is a substring check, so a row may list several; RATING "4.5" is refused
    // as no number while "4" in the last row passes, and BPM needs a whole number. The last row
    // checks that "03/12" reads as 3/12 and that its values name nothing.
    Check({
        {"track-letters", {"TRACKNUMBER=a/b", "DISCNUMBER=1"},
         {{"mp3 wav", "!TRCK"}, {"flac ogg opus", "!TRACKNUMBER"}, {"m4a", "!trkn"}, {"wma", "!WM/TrackNumber"},
          {"wv", "!TRACK"}, {"mp3 wav", "TPOS=1"}, {"flac ogg opus", "DISCNUMBER=1"}},
         {"TRACKNUMBER \"a/b\" is not a number"}},
        {"date-day-first", {"DATE=21.07.2004", "TITLE=Dated"},
         {{"mp3 wav", "!TDRC"}, {"flac ogg opus", "!DATE"}, {"m4a", "!\xC2\xA9" "day"}, {"wma", "!WM/Year"},
          {"mp3 wav", "TIT2=Dated"}},
         {"DATE \"21.07.2004\" is not a date of a known form"}},
        {"date-fraction", {"DATE=2004-07-21T18:30:05.5", "TITLE=Timed"},
         {{"flac ogg opus", "!DATE"}, {"mp3 wav", "!TDRC"}, {"mp3 wav", "TIT2=Timed"}},
         {"DATE \"2004-07-21T18:30:05.5\" is not a date of a known form"}},
        {"numbers-unreadable", {"K2_OBSCURE=yes", "K2_RELEASE_TYPE=album", "K2_QUALITY=good", "RATING=4.5", "BPM=fast"},
         {{"mp3 wav", "!TBPM"}, {"flac ogg opus", "!BPM"}, {"m4a", "!tmpo"}},
         {"K2_OBSCURE \"yes\" is not a number", "K2_RELEASE_TYPE \"album\" is not a number",
          "K2_QUALITY \"good\" is not a number", "RATING \"4.5\" is not a number",
          "BPM \"fast\" is not a whole number"}},
        {"numbers-readable", {"TRACKNUMBER=03/12", "DATE=2004/07/21", "RATING=4"}, {{"mp3 wav", "TRCK=3/12"}}},
    });
}

// An APEv2 source (WavPack): a track that is no number is named; a picture under a key of no known
// kind is kept, as Other, and named too, for its kind is lost.
TEST_F(NoInventedValueTest, AnAPEv2PictureOfAnUnknownKindIsKeptAsOtherAndNamed)
{
    // The source here is WavPack with an APEv2 tag written directly by mutagen, and only an mp3
    // result is made, so Check is not used.
    const QString source = Work("ape-source.wv");
    ASSERT_TRUE(QFile::copy(Template("wv"), source));
    // The binary item's value starts with a file name and a zero byte before the picture bytes, as
    // APEv2 cover items are laid out; its key names a kind the transcoder does not map.
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.apev2 import APEv2, APEValue, BINARY\n"
        "t = APEv2(); t['Title'] = 'Posted'; t['Track'] = 'a/b'\n"
        "t['Cover Art (Poster)'] = APEValue(b'poster.jpg\\x00\\xff\\xd8\\xff\\xe0\\x00\\x10JFIF\\x00' + b'\\x11' * 300, BINARY)\n"
        "t.save(sys.argv[1])\n",
        {source});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    const QString result = Work("ape-result.mp3");
    ASSERT_TRUE(QFile::copy(Template("mp3"), result));
    QFile(result).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The returned text must name both losses at once: the track that is no number and the picture
    // kind that is not carried.
    const QString incomplete = TTagTranscoder::TranscodeTags(source, result, nullptr, -1, false);
    EXPECT_TRUE(incomplete.contains("picture \"Cover Art (Poster)\" is of a kind that is not carried (kept as Other)"))
        << incomplete.toStdString();
    EXPECT_TRUE(incomplete.contains("Track \"a/b\" is not a number")) << incomplete.toStdString();
    // The reader prints each APIC frame's picture type and MIME, then whether a TRCK frame exists:
    // type 0 is Other, and False shows the unreadable track was left out rather than guessed.
    const auto read = TestSupport::RunPython("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                             "print([(int(p.type), p.mime) for p in t.getall('APIC')], 'TRCK' in t)\n",
                                             {result});
    EXPECT_EQ(read.StandardOutput.trimmed(), "[(0, 'image/jpeg')] False") << read.StandardError.toStdString();
}

} // namespace
