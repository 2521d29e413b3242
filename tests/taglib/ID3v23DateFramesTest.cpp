// Dates in version 2.3 tags: every form of a date survives a write as a 2.3 or a 2.4 tag and
// its reading back, here and in mutagen.
#include "taglib/id3v2/ID3v23DateFramesUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TextFrameUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The date frames as they stand in the file (no translation to 2.4) and the user text "DATE".
const char* RawDateReader = R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
out = {"version": t.version[1]}
for key in ("TDRC", "TYER", "TDAT", "TIME"):
    if key in t:
        out[key] = str(t[key].text[0])
dates = [f.text[0] for f in t.getall("TXXX") if f.desc == "DATE"]
if dates:
    out["TXXX:DATE"] = dates[0]
print(json.dumps(out))
)PY";

struct TDateCase
{
    const char* Date;
    // The version 2.3 frames: TYER, TDAT, TIME, TXXX "DATE" ("" when absent).
    const char* Year;
    const char* Day;
    const char* Time;
    const char* Full;
};

const TDateCase DateCases[] = {
    {"2004", "2004", "", "", ""},
    {"2004-07", "2004", "", "", "2004-07"},
    {"2004-07-21", "2004", "2107", "", ""},
    {"2004-07-21T00:05", "2004", "2107", "0005", ""},
    {"2004-07-21T18:30", "2004", "2107", "1830", ""},
    {"2004-07-21T18:30:05", "2004", "2107", "1830", "2004-07-21T18:30:05"},
    {"2004-07-21T18", "2004", "2107", "", "2004-07-21T18"},
};

TEST(ID3v23DateFrames, SplitsADateIntoTheFramesThatHoldItAndJoinsThemBack)
{
    for (const TDateCase& c : DateCases) {
        const TID3v23DateFrames::TFrames frames = TID3v23DateFrames::Split(c.Date);
        EXPECT_EQ(frames.Year, c.Year) << c.Date;
        EXPECT_EQ(frames.Day, c.Day) << c.Date;
        EXPECT_EQ(frames.Time, c.Time) << c.Date;
        EXPECT_EQ(frames.Full, c.Full) << c.Date;
        EXPECT_EQ(TID3v23DateFrames::Join(frames.Year, frames.Day, frames.Time, frames.Full), c.Date);
    }
    // A text that is no date stays whole; a user text that does not agree with the year loses.
    EXPECT_EQ(TID3v23DateFrames::Split("summer 2004").Year, "summer 2004");
    EXPECT_EQ(TID3v23DateFrames::Join("2004", "2107", "", "1999-01"), "2004-07-21");
    EXPECT_EQ(TID3v23DateFrames::Join("2004", "", "", "2004-07"), "2004-07");
}

QByteArray TagWithDate(const QString& ADate, bool AVersion24)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetID3v2TagModes(AVersion24 ? TID3v2TagModes(tmSaveID3v24) : TID3v2TagModes());
    tag.SetTextFrame("TIT2", "Dated");
    tag.SetTextFrame("TDRC", ADate);
    tag.ID3v2Iterator()->UpdateFieldLinks();
    return tag.SaveToBytes();
}

QString DateReadBack(const QByteArray& AFile)
{
    QByteArray bytes = AFile;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TOSKAudioFileID3v2TagClass tag;
    tag.LoadFromStream(buffer, QString(), 0, soBeginning);
    return tag.GetContentByKey("TDRC");
}

TEST(ID3v23DateFrames, EveryDateFormMakesARoundTripThroughVersion23And24)
{
    QTemporaryDir folder;
    const QByteArray audio = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(400, '\0');
    for (const TDateCase& c : DateCases) {
        for (const bool version24 : {false, true}) {
            SCOPED_TRACE(QString("%1 as 2.%2").arg(c.Date).arg(version24 ? 4 : 3).toStdString());
            const QByteArray file = TagWithDate(c.Date, version24) + audio;
            const QString path = folder.filePath("dated.mp3");
            ASSERT_TRUE(TestSupport::WriteFile(path, file));
            const auto read = TestSupport::RunPython(RawDateReader, {path});
            ASSERT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
            const QJsonObject frames = QJsonDocument::fromJson(read.StandardOutput).object();
            if (version24) {
                // mutagen shows the time after a blank
                EXPECT_EQ(frames["TDRC"].toString(), QString(c.Date).replace('T', ' '));
            } else {
                EXPECT_EQ(frames["TYER"].toString(), c.Year);
                EXPECT_EQ(frames["TDAT"].toString(), c.Day);
                EXPECT_EQ(frames["TIME"].toString(), c.Time);
                EXPECT_EQ(frames["TXXX:DATE"].toString(), c.Full);
            }
            EXPECT_EQ(DateReadBack(file), c.Date);
        }
    }
}

} // namespace
