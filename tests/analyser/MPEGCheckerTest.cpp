/*
 * Runs the MPEG stream checker on whole MP3 files and compares its results with what is expected
 * and with the mp3val program. Each test encodes a file with lame, patches or cuts its bytes, or
 * builds a synthetic stream, and writes the result into the fixture directory. Check then runs a
 * fresh TMPEGCheckerObject over the file and gathers the grade word, counters and XML report.
 * ReportValue reads single values back out of that report, and Mp3valWarnings runs mp3val on the
 * same file so that both tools have to agree that it is damaged. FrameOffsets finds the frame
 * boundaries in 128 kbit/s 44.1 kHz lame output, so damage can be placed on exact frames.
 */
#include "analyser/MPEGCheckerObjectUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/SyntheticStreams.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using namespace MediaFixtures;
using SyntheticStreams::PutBE32;

// The grade words CheckMPEG returns, compared as plain strings.
const QString Good = "Good", Medium = "Medium", Poor = "Poor", Bad = "Bad";

// Everything one check yields, gathered so that each test reads results from a single run.
struct TChecked
{
    QString Word;
    QString Report;
    TBitrateItem Bitrates;
    uint32_t SyncErrors = 0;
    int32_t Score = 0;
    bool Complete = false;
    qint64 Start = 0;
};

// Uses a new checker on every call so no counters or report carry over from an earlier file, and
// reads the getters only after CheckMPEG has run.
TChecked Check(const QString& AFile)
{
    TMPEGCheckerObject checker;
    TChecked result;
    result.Word = checker.CheckMPEG(AFile, &result.Bitrates, false);
    result.Report = checker.ExtractReport();
    result.SyncErrors = checker.SyncErrors();
    result.Score = checker.ErrorScore();
    result.Complete = checker.IsComplete();
    result.Start = checker.MPEGStart();
    return result;
}

// The value attribute of the first element of that name in the report.
QString ReportValue(const QString& AReport, const QString& AElement)
{
    QDomDocument document;
    // A report that isn't well-formed XML fails the test and is printed. The lookup below then
    // finds nothing and returns an empty string.
    EXPECT_TRUE(document.setContent(AReport)) << AReport.toStdString();
    // A missing element gives a null node, and its attribute is an empty string, so "not present"
    // and "empty" can't be told apart here.
    return document.elementsByTagName(AElement).item(0).toElement().attribute("value");
}

// mp3val's findings, without the note that every untagged file gets.
QStringList Mp3valWarnings(const QString& AFile)
{
    // Only lines starting with WARNING count, so mp3val's informational output is ignored.
    const TestSupport::ProgramOutput output = TestSupport::Run("mp3val", {AFile});
    QStringList warnings;
    for (const QString& line : QString::fromLocal8Bit(output.StandardOutput).split('\n'))
        if (line.startsWith("WARNING") && !line.contains("No supported tags"))
            warnings << line;
    return warnings;
}

QByteArray Bytes(const QString& AFile) { return TestSupport::ReadFile(AFile); }

QString Written(const QString& AName, const QByteArray& AData)
{
    // A failed write is only a non-fatal expectation. The path is still returned and the later
    // check then fails on its own.
    const QString path = FixtureDir() + "/checker-" + AName;
    EXPECT_TRUE(TestSupport::WriteFile(path, AData));
    return path;
}

// lame's -t leaves out the Xing/Info frame, which gives a VBR file with no VBR header for the
// stripped-xing case.
QString LameVBRWithoutHeader() { return Lame("lame-v2-noxing.mp3", {"-t", "-V", "2"}, SineWav(44100, 2, 2)); }

// The first frame of a lame file is its Xing/Info frame; audio frames follow at these offsets
// (a 128 kbit/s 44.1 kHz CBR file alternates 417 and 418 bytes, so positions are looked up).
QList<qint64> FrameOffsets(const QByteArray& AData)
{
    // Walks frames from offset 0, assuming every frame is MPEG 1 Layer III at 128 kbit/s and 44.1
    // kHz, and steps by 144*128000/44100 = 417 bytes plus the padding bit. For example, a frame
    // with bit 1 of its third byte set is 418 bytes long. The walk stops at the first position
    // that doesn't start with 0xFF, so a leading tag gives an empty list. It only fits plain lame
    // CBR output.
    QList<qint64> offsets;
    qint64 position = 0;
    while (position + 4 <= AData.size()) {
        const auto b2 = static_cast<uint8_t>(AData[position + 2]);
        // Only the first sync byte is tested, not the full frame header.
        if (static_cast<uint8_t>(AData[position]) != 0xFF)
            break;
        offsets << position;
        position += 144 * 128000 / 44100 + ((b2 >> 1) & 1);
    }
    return offsets;
}

// Every lame variant, whether CBR, VBR, ABR, mono, MPEG 2 or MPEG 2.5, must be graded Good with no
// score, no lost syncs and a complete file, while mp3val stays silent.
TEST(MPEGChecker, EncoderOutputIsGoodAndMp3valAgrees)
{
    const QString files[] = {LameCBR(), LameVBR(), LameABR(), LameMono(), LameMPEG2(), LameMPEG25()};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const TChecked checked = Check(file);
        EXPECT_EQ(checked.Word, Good);
        EXPECT_EQ(checked.Score, 0);
        EXPECT_EQ(checked.SyncErrors, 0u);
        EXPECT_TRUE(checked.Complete);
        EXPECT_EQ(ReportValue(checked.Report, "CompleteFile"), "1");
        EXPECT_FALSE(checked.Bitrates.NumberList.isEmpty());
        EXPECT_TRUE(Mp3valWarnings(file).isEmpty()) << Mp3valWarnings(file).join('\n').toStdString();
    }
}

// Also pins the report's exact layout: CRLF line ends, indentation, the XML prolog and a blank
// line after the distribution. Reformatting the report breaks these checks.
TEST(MPEGChecker, CleanCBRReportHasOneFullDistributionRowAndTheLAMETag)
{
    const TChecked checked = Check(LameCBR());
    ASSERT_EQ(checked.Bitrates.NumberList.size(), 1);
    EXPECT_EQ(checked.Bitrates.NumberList[0].Number, 128);
    EXPECT_TRUE(checked.Report.contains("      <Percent value=\"100.00\"/>\r\n"));
    EXPECT_TRUE(checked.Report.contains("  <BadVBR value=\"0\"/>\r\n"));
    EXPECT_TRUE(checked.Report.contains("  <MPEGErrors value=\"0\"/>\r\n"));
    EXPECT_TRUE(checked.Report.contains("<BitrateDistribution CalculatedBitrate=\"128\">\r\n"));
    // The distribution is one entry of the report: an empty line follows it.
    EXPECT_TRUE(checked.Report.contains("</BitrateDistribution>\r\n\r\n<Summary>"));
    EXPECT_TRUE(checked.Report.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Analysis>\r\n<Overview>"));
    EXPECT_TRUE(checked.Report.endsWith("</Summary>\r\n</Analysis>"));
    EXPECT_EQ(ReportValue(checked.Report, "Version"), "MPEG 1");
    // Element names are case-sensitive. Lower-case "version" is read from the LAME tag section,
    // while "Version" is the MPEG version.
    EXPECT_TRUE(ReportValue(checked.Report, "version").startsWith("LAME")); // the lame-tag section
    EXPECT_EQ(ReportValue(checked.Report, "VBR"), "0");
}

// One damage recipe. It holds a generator for the file, the expected grade, the expected lost-sync
// count, one report element with its expected value, and whether mp3val is expected to warn.
struct TDamageCase
{
    const char* Name;
    std::function<QString()> MakeFile;
    QString Word;
    uint32_t SyncErrors;
    QString Element; // a report element and its expected value
    QString Value;
    bool Mp3valObjects;
};

TEST(MPEGChecker, DamagedFilesGetTheirFindingsAndMp3valAgrees)
{
    // Each case reads a fresh copy of the CBR fixture, so edits from one case never reach another.
    const auto cbr = [] { return Bytes(LameCBR()); };
    const TDamageCase cases[] = {
        {"cut-frame", [&] {
             const QByteArray data = cbr();
             // Removes 150 bytes starting 100 bytes into frame 20. This stays inside that
             // 417/418-byte frame, so the next header arrives 150 bytes early and one sync is
             // lost.
             const qint64 at = FrameOffsets(data)[20] + 100;
             return Written("cut-frame.mp3", data.left(at) + data.mid(at + 150));
         }, Medium, 1, "MPEGErrors", "1", true},
        {"inserted-garbage", [&] {
             const QByteArray data = cbr();
             const qint64 at = FrameOffsets(data)[30];
             // The 300 inserted bytes start exactly at the boundary of frame 30.
             return Written("inserted-garbage.mp3", data.left(at) + QByteArray(300, '\x55') + data.mid(at));
         }, Medium, 1, "MPEGErrors", "1", true},
        {"zero-run-between-frames", [&] {
             // A blank region inside the audio is damage like any other (mp3val resynchronises).
             const QByteArray data = cbr();
             const qint64 at = FrameOffsets(data)[30];
             return Written("zero-run.mp3", data.left(at) + QByteArray(300, '\0') + data.mid(at));
         }, Medium, 1, "MPEGErrors", "1", true},
        {"eight-damaged-places", [&] {
             QByteArray data = cbr();
             const QList<qint64> frames = FrameOffsets(data);
             for (int place = 0; place < 8; ++place)
                 data[frames[10 + 6 * place]] = '\x12';
             return Written("eight-places.mp3", data);
         }, Bad, 8, "MPEGErrors", "8", true},
        {"truncated-end", [&] {
             const QByteArray data = cbr();
             // Dropping the last 200 bytes leaves the final frame partial. The file is then
             // incomplete without any sync error.
             return Written("truncated.mp3", data.left(data.size() - 200));
         }, Medium, 0, "CompleteFile", "0", true},
        {"stripped-xing", [] { return LameVBRWithoutHeader(); }, Bad, 0, "BadVBR", "1", true},
        {"lying-xing", [] {
             // The header of a file twenty times as long: frames and bytes both claimed.
             QByteArray data = Bytes(LameVBR());
             // From the start of the "Xing" text, the frame count sits at +8 and the byte count at
             // +12.
             const qint64 xing = data.indexOf("Xing");
             const auto be32 = [&](qint64 APosition) {
                 return (uint32_t(uint8_t(data[APosition])) << 24) | (uint32_t(uint8_t(data[APosition + 1])) << 16) |
                        (uint32_t(uint8_t(data[APosition + 2])) << 8) | uint32_t(uint8_t(data[APosition + 3]));
             };
             PutBE32(data, xing + 8, be32(xing + 8) * 20);
             PutBE32(data, xing + 12, be32(xing + 12) * 20);
             return Written("lying-xing.mp3", data);
         }, Bad, 0, "BadVBRHeader", "1", true},
        {"leading-garbage-200", [&] {
             // With 200 junk bytes after the tag, the grade is Bad and LeadingBytes counts them
             // exactly. mp3val isn't consulted here.
             return Written("garbage-200.mp3", ID3v2Tag(1024) + QByteArray(200, '\x55') + cbr());
         }, Bad, 0, "LeadingBytes", "200", false},
        {"leading-garbage-20000", [&] {
             // With 20000 junk bytes the expected grade is Medium with no MPEG errors, unlike the
             // 200-byte case.
             return Written("garbage-20000.mp3", ID3v2Tag(1024) + QByteArray(20000, '\x55') + cbr());
         }, Medium, 0, "MPEGErrors", "0", false},
        {"leading-zeros-200", [&] {
             // Zeros after the tag's declared end are junk before the audio, as garbage is.
             return Written("zeros-200.mp3", ID3v2Tag(1024) + QByteArray(200, '\0') + cbr());
         }, Bad, 0, "LeadingBytes", "200", true},
        {"xing-at-wrong-offset", [&] {
             // The Info header moves from offset 36 to 21 of its frame; the frame keeps its size.
             QByteArray data = cbr();
             const qint64 xing = data.indexOf("Info");
             // frameEnd is taken before the removal, so after the removal the old end of frame 0
             // lies at frameEnd - 15.
             const qint64 frameEnd = FrameOffsets(data)[1];
             // Removing 15 bytes before "Info" moves it earlier, and the 15 zeros put in at the
             // shifted end restore frame 0's length, so frame 1 stays at its offset.
             data.remove(xing - 15, 15);
             data.insert(frameEnd - 15, QByteArray(15, '\0'));
             return Written("xing-offset.mp3", data);
         }, Bad, 0, "BrokenXING", "1", false},
    };
    for (const TDamageCase& item : cases) {
        SCOPED_TRACE(item.Name);
        const QString file = item.MakeFile();
        const TChecked checked = Check(file);
        EXPECT_EQ(checked.Word, item.Word);
        EXPECT_EQ(checked.SyncErrors, item.SyncErrors);
        EXPECT_EQ(ReportValue(checked.Report, item.Element), item.Value);
        // mp3val is asked only about damaged grades and only where the case expects it to
        // complain.
        if (item.Word != Good && item.Mp3valObjects)
            EXPECT_FALSE(Mp3valWarnings(file).isEmpty());
    }
}

// mp3val's count of damaged regions ("resynchronized" once per region).
int Mp3valResyncs(const QString& AFile)
{
    return static_cast<int>(Mp3valWarnings(AFile).filter("resynchronized").size());
}

// Twelve seconds of tone from lame, the damage of the rows below made by patching or cutting bytes.
QByteArray LongCBR() { return Bytes(Lame("lame-cbr128-12s.mp3", {"-b", "128"}, SineWav(44100, 2, 12))); }
QByteArray LongVBR() { return Bytes(Lame("lame-v2-12s.mp3", {"-V", "2"}, SineWav(44100, 2, 12))); }

// Reads most-significant byte first. For example, the bytes 00 00 01 F4 give 500.
uint32_t ReadBE32(const QByteArray& AData, qint64 APosition)
{
    uint32_t value = 0;
    for (int index = 0; index < 4; ++index)
        value = (value << 8) | uint8_t(AData[APosition + index]);
    return value;
}

// The Xing frame count changed by AChange.
QByteArray WithXingFrames(QByteArray AData, const std::function<uint32_t(uint32_t)>& AChange)
{
    // Assumes a "Xing" header is present and changes the first one found.
    const qint64 xing = AData.indexOf("Xing");
    PutBE32(AData, xing + 8, AChange(ReadBE32(AData, xing + 8)));
    return AData;
}

// Overwrites the 4-byte headers of frames 40, 80, ..., 40*ACount. Twelve seconds at 1152 samples
// per frame gives about 459 frames, enough for eight places.
QByteArray HeadersOverwritten(QByteArray AData, int ACount)
{
    const QList<qint64> frames = FrameOffsets(AData);
    for (int place = 0; place < ACount; ++place)
        AData.replace(frames[40 + 40 * place], 4, QByteArray("\x12\x34\x56\x78", 4));
    return AData;
}

QByteArray MiddleCut(const QByteArray& AData, qint64 ALength)
{
    // Removes ALength bytes starting at the midpoint. An odd size rounds the midpoint down.
    return AData.left(AData.size() / 2) + AData.mid(AData.size() / 2 + ALength);
}

// The faults other checkers (mp3val, mp3check, ffmpeg's decoder) find in damaged encodes: a wrong
// VBR/Info header count is an incorrect VBR header, one damaged region is one lost
// synchronisation, and zeros before the first frame are leading junk.
TEST(MPEGChecker, DamagedEncodesAreGradedAsIndependentCheckersSeeThem)
{
    // The expected BadVBRHeader and LeadingBytes values are kept as the strings the report holds.
    struct TCase
    {
        const char* Name;
        std::function<QByteArray()> MakeData;
        QString Word;
        uint32_t SyncErrors;
        QString BadVBRHeader;
        QString LeadingBytes;
    };
    const TCase cases[] = {
        {"vbr-xing-frames-halved", [] { return WithXingFrames(LongVBR(), [](uint32_t A) { return A / 2; }); }, Bad, 0, "1", "0"},
        {"vbr-xing-frames-doubled", [] { return WithXingFrames(LongVBR(), [](uint32_t A) { return A * 2; }); }, Bad, 0, "1", "0"},
        {"vbr-xing-frames-plus-100", [] { return WithXingFrames(LongVBR(), [](uint32_t A) { return A + 100; }); }, Bad, 0, "1", "0"},
        {"vbr-2000-bytes-zeroed", [] {
             QByteArray data = LongVBR();
             // Zeroes 2000 bytes in the middle, which is expected to cost one sync and also to
             // break the header's counts.
             data.replace(data.size() / 2, 2000, QByteArray(2000, '\0'));
             return data;
         }, Bad, 1, "1", "0"},
        {"two-cbr-files-joined", [] { return LongCBR() + LongCBR(); }, Bad, 0, "1", "0"},
        {"cbr-1-header-overwritten", [] { return HeadersOverwritten(LongCBR(), 1); }, Medium, 1, "0", "0"},
        {"cbr-8-headers-overwritten", [] { return HeadersOverwritten(LongCBR(), 8); }, Bad, 8, "1", "0"},
        {"cbr-1000-bytes-cut", [] { return MiddleCut(LongCBR(), 1000); }, Bad, 1, "1", "0"},
        {"vbr-1000-bytes-cut", [] { return MiddleCut(LongVBR(), 1000); }, Bad, 1, "1", "0"},
        {"200-zero-bytes-prepended", [] { return QByteArray(200, '\0') + LongCBR(); }, Bad, 0, "0", "200"},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Name);
        // The case name doubles as the file name, so each case writes its own file.
        const QString file = Written(QString(item.Name) + ".mp3", item.MakeData());
        const TChecked checked = Check(file);
        EXPECT_EQ(checked.Word, item.Word);
        EXPECT_EQ(checked.SyncErrors, item.SyncErrors);
        EXPECT_EQ(ReportValue(checked.Report, "BadVBRHeader"), item.BadVBRHeader);
        EXPECT_EQ(ReportValue(checked.Report, "LeadingBytes"), item.LeadingBytes);
        // When the header is judged bad, the report must also carry the frame count found by
        // scanning the stream.
        if (item.BadVBRHeader == "1") { // the stream's own counts stand beside the header's
            EXPECT_FALSE(ReportValue(checked.Report, "frames-found").isEmpty());
        }
        EXPECT_FALSE(Mp3valWarnings(file).isEmpty());
        // The checker's lost-sync count may differ from mp3val's resync count by at most one.
        EXPECT_LE(std::abs(int(checked.SyncErrors) - Mp3valResyncs(file)), 1);
    }
}

TEST(MPEGChecker, LostSynchronisationsGrowInSeverityAndCarryTheirPlace)
{
    QByteArray data = Bytes(LameCBR());
    const QList<qint64> frames = FrameOffsets(data);
    for (int place = 0; place < 8; ++place)
        data[frames[10 + 6 * place]] = '\x12';
    const TChecked checked = Check(Written("severity.mp3", data));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(checked.Report));
    const QDomNodeList errors = document.elementsByTagName("MPEGSyncError");
    ASSERT_EQ(errors.size(), 8);
    // Severity rises with the number of lost syncs so far: the first is low, the second to seventh
    // are medium, and the eighth is high.
    const QStringList expected = {"low", "medium", "medium", "medium", "medium", "medium", "medium", "high"};
    // For example, the third damage (index 2) is at frame 22. Twenty-two headers precede it and
    // two of them are damaged, so SyncNo is 20.
    for (int index = 0; index < errors.size(); ++index) {
        const QDomElement error = errors.item(index).toElement();
        EXPECT_EQ(error.attribute("score"), expected[index]);
        // The damaged header is read, and the position after it reported.
        EXPECT_EQ(error.firstChildElement("Position").text().toLongLong(), frames[10 + 6 * index] + 4);
        // Valid headers so far: the Info frame and the audio frames before, less the damaged ones.
        EXPECT_EQ(error.firstChildElement("SyncNo").text().toInt(), 10 + 5 * index);
        // Time converts a byte position to seconds at 128 kbit/s. Damage at frame 52, near byte
        // 21700, gives 21700*8/128000 ≈ 1, so the text is "00:01".
        const qint64 position = frames[10 + 6 * index] + 4;
        EXPECT_EQ(error.firstChildElement("Time").text(), QString::asprintf("00:%.2d", int(position * 8 / 128000)));
    }
}

TEST(MPEGChecker, LostSynchronisationInTheLastBytesIsNotCounted)
{
    QByteArray data = Bytes(LameCBR());
    const QList<qint64> frames = FrameOffsets(data);
    // Cut the stream so that the last header read is damaged and lies within 8 bytes of the end.
    data.truncate(frames.last() + 6);
    // Breaks the sync byte of the last frame, whose header plus 2 bytes are all that remain.
    data[frames.last()] = '\x12';
    const TChecked checked = Check(Written("late-damage.mp3", data));
    EXPECT_EQ(checked.SyncErrors, 0u);
}

TEST(MPEGChecker, LeadingWAVEHeaderIsSkippedWithoutAFinding)
{
    // A 16-byte RIFF/WAVE start, padded to 72 bytes, ahead of the audio. The checker must start at
    // byte 72 and not count it as leading junk.
    QByteArray riff("RIFF\0\0\0\0WAVEfmt ", 16);
    riff += QByteArray(72 - riff.size(), '\x01');
    const TChecked checked = Check(Written("riff-wrapped.mp3", riff + Bytes(LameCBR())));
    EXPECT_EQ(checked.Word, Good);
    EXPECT_EQ(checked.Start, 72);
    EXPECT_EQ(ReportValue(checked.Report, "LeadingBytes"), "0");
}

TEST(MPEGChecker, HostileFilesAreGradedBadWithoutCrashOrHang)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString sparse = folder.filePath("sparse-2gib.mp3");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize extends the file to 2^31 bytes without writing any data, which tests how long a
        // scan of a huge empty file takes.
        ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    // The hostile inputs are an empty file, all zeros, random garbage, all sync bytes, a lone
    // 4-byte header and the 2 GiB file. None of them may be graded Good.
    const QString files[] = {
        Written("empty.mp3", QByteArray()),
        Written("zeros.mp3", QByteArray(100000, '\0')),
        Written("garbage.mp3", SyntheticStreams::Garbage(300000, 7)),
        Written("sync-bytes.mp3", QByteArray(100000, '\xFF')),
        Written("header-only.mp3", SyntheticStreams::Header(0xFF, 0xFB, 0x90, 0x00)),
        sparse,
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QElapsedTimer timer;
        timer.start();
        const TChecked checked = Check(file);
        EXPECT_NE(checked.Word, Good);
        EXPECT_LT(timer.elapsed(), 300000); // bounded by the file's size, not stuck (a slow machine reads 2 GiB of holes in tens of seconds)
    }
    // The zeros file is written and checked again just to read the NullFile flag from its report.
    EXPECT_EQ(ReportValue(Check(Written("zeros.mp3", QByteArray(100000, '\0'))).Report, "NullFile"), "1");
}

TEST(MPEGChecker, MissingFileRaisesTheFacadesError)
{
    TMPEGCheckerObject checker;
    TBitrateItem bitrates;
    // A path that doesn't exist makes CheckMPEG throw std::runtime_error instead of returning a
    // grade.
    EXPECT_THROW(checker.CheckMPEG(FixtureDir() + "/no-such-file.mp3", &bitrates, false), std::runtime_error);
}

TEST(MPEGChecker, WithoutABitrateItemNoWordIsGiven)
{
    TMPEGCheckerObject checker;
    // Without a bitrate item, frames are still read, but no grade word or Summary section is
    // produced.
    EXPECT_EQ(checker.CheckMPEG(LameCBR(), nullptr, false), QString());
    EXPECT_GT(checker.SyncsRead(), 0);
    EXPECT_FALSE(checker.ExtractReport().contains("<Summary>"));
}

TEST(MPEGChecker, RemovingLeadingDataKeepsTagAndFrames)
{
    const QByteArray tag = ID3v2Tag(1024);
    const QByteArray audio = Bytes(LameCBR());
    const QString file = Written("remove-leading.mp3", tag + QByteArray(200, '\x55') + audio);
    TMPEGCheckerObject checker;
    // Rewrites the file in place, dropping the 200 bytes between the tag's end and the first
    // frame, so the tag and the audio join directly.
    checker.RemoveLeadingCrapData(file);
    EXPECT_EQ(Bytes(file), tag + audio);
    EXPECT_EQ(Check(file).Word, Good);

    // Without a frame to start from nothing is cut.
    const QByteArray garbage = tag + QByteArray(5000, '\x55');
    const QString noFrames = Written("remove-leading-noframes.mp3", garbage);
    // With no frame after the tag, the file is left byte for byte as it was.
    checker.RemoveLeadingCrapData(noFrames);
    EXPECT_EQ(Bytes(noFrames), garbage);
}

TEST(MPEGChecker, FilenameIsPreparedForScriptCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The name mixes an apostrophe, parentheses, an ampersand and angle brackets.
    const QString file = folder.filePath("it's (live) & <loud>.mp3");
    ASSERT_TRUE(QFile::copy(LameCBR(), file));
    const TChecked checked = Check(file);
    EXPECT_EQ(ReportValue(checked.Report, "Filename"), "it's (live) & <loud>.mp3");
    // The Filename element holds the plain name, while a second attribute carries a form with
    // backslash-escaped quote and parentheses, found by searching the raw text.
    EXPECT_TRUE(checked.Report.contains("it\\'s \\(live\\) &amp; &lt;loud&gt;.mp3\"/>"));

    // Letters beyond ASCII travel as character references: the report stays pure ASCII.
    const QString international = folder.filePath(QString::fromUtf8("Bj\xC3\xB6rk \xE2\x80\x93 \xC2\xBD.mp3"));
    ASSERT_TRUE(QFile::copy(LameCBR(), international));
    const TChecked other = Check(international);
    EXPECT_EQ(ReportValue(other.Report, "Filename"), QFileInfo(international).fileName());
    // Every character of the report must be below 128.
    EXPECT_TRUE(std::all_of(other.Report.cbegin(), other.Report.cend(), [](QChar AChar) { return AChar.unicode() < 128; }));
}

} // namespace
