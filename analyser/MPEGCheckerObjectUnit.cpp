/*
 * Checks one MPEG audio file and builds an XML report of its findings, together with an error
 * score that becomes a quality word. CheckMPEG drives a fixed order of steps. It resets the
 * findings and the report, then loads tag data through the audio-file facade and maps the file.
 * Next it finds the first frame, judges any leading data and compares a VBR header's length with
 * the file. It then walks every frame for lost syncs and bitrates, and finally builds the bitrate
 * distribution and totals the score. Every finding is a member reset at the start of each check,
 * so one object can check many files, one after another. RemoveLeadingCrapData is separate: it
 * rewrites a file without the bytes between its leading tag and its first frame.
 */
#include "analyser/MPEGCheckerObjectUnit.h"

#include "analyser/MPEGATextsUnit.h"
#include "analyser/MPEGFrameWalkUnit.h"
#include "analyser/MappedFileUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/model/RoundingUnit.h"
#include "taglib/mpeg/MPEGAnalyserHelperClassUnit.h"
#include "util/OSKXMLHelperUnit.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 ID3v1Size = 128;
// Exact gap between the audio start and the first frame at which a leading WAVE header is looked
// for.
constexpr qint64 WAVEHeaderSize = 72;
// Leading data shorter than this many bytes scores as a serious finding; at this size or longer it
// scores only 1.
constexpr qint64 LargeLeadingData = 16384;
// One serious finding alone is far past 8, the score at which a file rates Bad.
constexpr int32_t SeriousFinding = 100;
constexpr int32_t VBRLengthTolerance = 20; // seconds
// Used in place of a zero bitrate, which would otherwise divide by zero in CheckVBRLength.
constexpr uint16_t UnknownVBRBitrate = 80;  // kbit/s, when the VBR header gives none

QString Bit(bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); }
QString YesNo(bool AValue) { return AValue ? QStringLiteral("yes") : QStringLiteral("no"); }
QString Escaped(const QString& AText) { return TOSKXMLHelper::PrepareXMLString(AText); }

QString MinutesAndSeconds(int64_t ASeconds)
{
    // Pads to two digits: 125 seconds becomes 02:05.
    return QString::asprintf("%.2lld:%.2lld", static_cast<long long>(ASeconds / 60),
                             static_cast<long long>(ASeconds % 60));
}

// The severity of the n-th lost synchronisation of a file.
QString Severity(uint32_t AErrorNumber)
{
    // The first loss is low, the 2nd to 7th are medium, and the 8th and later are high.
    if (AErrorNumber <= 1)
        return QStringLiteral("low");
    return AErrorNumber <= 7 ? QStringLiteral("medium") : QStringLiteral("high");
}

// The path prepared for script code inside the HTML page: quotes and brackets escaped.
QString ScriptFilename(const QString& APath)
{
    QString text = APath;
    // Single quotes are parked as | during the XML escaping and come back as \' after it; a |
    // already in the path also ends up as \'.
    text.replace('\'', '|');
    text = TOSKXMLHelper::PrepareXMLString(text, true);
    text.replace('(', "\\(");
    text.replace(')', "\\)");
    text.replace('|', "\\'");
    return text;
}

// Compared in blocks against zeros: the leading data may be most of a large file.
bool AllZero(const uint8_t* AData, qint64 AFrom, qint64 ATo)
{
    static const std::array<uint8_t, 65536> zeros{};
    // Walks in 64 KiB pieces, the last one shorter: 100000 bytes compare as 65536 and then 34464.
    for (qint64 position = AFrom; position < ATo; position += static_cast<qint64>(zeros.size())) {
        const auto count = static_cast<size_t>(std::min<qint64>(ATo - position, static_cast<qint64>(zeros.size())));
        if (std::memcmp(AData + position, zeros.data(), count) != 0)
            return false;
    }
    return true;
}

} // namespace

QString TNumberItem::PercentOf(int64_t AMax) const
{
    // An empty total gives "0" instead of dividing by zero.
    if (AMax == 0)
        return QStringLiteral("0");
    return QString::asprintf("%.2f", PercentOfAsDouble(AMax));
}

double TNumberItem::PercentOfAsDouble(int64_t AMax) const
{
    return AMax == 0 ? 0.0 : static_cast<double>(Count) / static_cast<double>(AMax) * 100.0;
}

TMPEGCheckerObject::TMPEGCheckerObject()
    : FAF(std::make_unique<TOSKAudioFile>()),
      FMPEGInfoClass(std::make_unique<TMPEGInfoClass>())
{
    // Starts the report with the processing instruction and the opening element, so a report
    // exists before any check.
    ResetReport();
}

TMPEGCheckerObject::~TMPEGCheckerObject() = default;

uint8_t TMPEGCheckerObject::MPEGVersion() const { return FMPEGInfoClass->MPEGVersionAsInt(); }
uint8_t TMPEGCheckerObject::MPEGLayer() const { return FMPEGInfoClass->MPEGLayerAsInt(); }

void TMPEGCheckerObject::ResetReport()
{
    FReportLog = QStringList{TOSKXMLHelper::GetXMLProcessingInstruction(), QStringLiteral("<Analysis>")};
}

void TMPEGCheckerObject::ResetFindings()
{
    FNullFile = false;
    FMPEGErrorScore = 0;
    FMPEGSyncErrors = 0;
    FSyncsRead = 0;
    FCalculatedBitrate = 0;
    FIncorrectVBR = false;
    FIsVBRButNotDetected = false;
    FHasLeadingWAVEHeader = false;
    FBadLeadingData = false;
    FBrokenXINGHeader = false;
    FXingEnd = 0;
    FXingExpectedOffset = 0;
    // -1 means no frame was seen, which makes IsComplete false.
    FLastSyncPos = -1;
    FLastSyncEnd = 0;
    FVBRHeader = TVBRHeaderComparison();
    FNumberList.clear();
    FBitrateList.clear();
}

QString TMPEGCheckerObject::ExtractReport() const
{
    QString text;
    for (const QString& line : FReportLog)
        text += line + "\r\n";
    return text + "</Analysis>";
}

void TMPEGCheckerObject::GetLogData(QStringList& AList)
{
    // Unlike ExtractReport, this appends the closing element to the log itself.
    FReportLog << QStringLiteral("</Analysis>");
    AList = FReportLog;
}

bool TMPEGCheckerObject::IsComplete() const
{
    // Complete when the walk found a frame and the last frame ends no later than the audio end;
    // e.g. a last frame ending at 5000 with an audio end of 4990 counts as incomplete.
    return FLastSyncPos >= 0 && FLastSyncEnd <= FMPEGEnd;
}

void TMPEGCheckerObject::LoadFacade(const QString& AFilename)
{
    if (!FAF->LoadFromFile(AFilename))
        throw EOSKTagLibraryError(QString("Cannot open file \"%1\".").arg(AFilename));
    const TOSKAbstractFile* stream = FAF->ActiveFileClass();
    FIsVBR = stream && stream->IsVBR();
    // The facade's duration is clamped into int32, and it is the upper bound for the sync-error
    // times.
    FDurationSeconds = stream ? ClampedTo<int32_t>(stream->Duration()) : 0;
    FHasID3v1 = FAF->GetTags().ID3v1;
    FBadAPE = FAF->BadAPETag();
}

QString TMPEGCheckerObject::CheckMPEG(const QString& AFilename, TBitrateItem* ABitrateItem, bool ABadPics)
{
    ResetFindings();
    // A null bitrate item turns reporting off: the frames are still walked, but no distribution,
    // score total or word is produced.
    FReportingOn = ABitrateItem != nullptr;
    ResetReport();
    const QFileInfo info(AFilename);
    // Opening a pipe or a device would wait for a writer or read without end.
    if (info.exists() && !info.isFile())
        throw EOSKTagLibraryError(QStringLiteral("Not a regular file"));
    LoadFacade(AFilename);

    TMappedFile file(AFilename, FReadBuffer);
    FFileSize = file.Size();
    FMPEGStart = FAF->AudioStartPosition();
    // Clamped, so a tag end beyond the real file can't push the walk past the mapped data.
    FMPEGEnd = std::min<qint64>(FAF->AudioEndPosition(), FFileSize);
    FMPEGSize = FMPEGEnd - FMPEGStart;

    // Decode2 returns the offset of the first frame it accepts, which the leading-data checks
    // compare with the audio start.
    const qint64 firstFrame = FMPEGInfoClass->Decode2(file.Device(), FAF->ID3v2Size(), FHasID3v1);
    CheckLeadingWAVEHeader(file, firstFrame);
    // Taken after a WAVE header may have moved the start, so those 72 bytes never count as leading
    // data. With a start of 1000 and a first frame at 1500, leadingBytes is 500.
    const qint64 leadingBytesBefore = FMPEGStart;
    CheckLeadingData(file, firstFrame);
    const qint64 leadingBytes = FBadLeadingData ? firstFrame - leadingBytesBefore : 0;

    FDetectedVersion = FMPEGInfoClass->MPEGVersion();
    if (FMPEGInfoClass->VBR())
        CheckVBRLength();
    if (FReportingOn)
        AddOverviewSections(AFilename);

    // Runs after the overview sections, so the sync errors follow them in the report.
    FSyncsRead = ScanFrames(file);
    AddMPEGHeaderSection(firstFrame, leadingBytes);
    if (!FReportingOn)
        return QString();

    ABitrateItem->NumberList.clear();
    BuildBitrateDistribution(*ABitrateItem);
    // A walk that recorded no bitrate means no frame at all.
    FNullFile = FNumberList.isEmpty();
    // Needs four or more distinct rates, like the thread's CBRButVBR flag.
    const bool undetectedVBR = FIsVBRButNotDetected && ABitrateItem->NumberList.size() > 3;
    // Each true finding adds 100. Added to earlier scores such as leading data, any one of them
    // rates the file Bad.
    for (const bool finding : {undetectedVBR, ABadPics, FIncorrectVBR, FNullFile, FBrokenXINGHeader}) {
        if (finding)
            FMPEGErrorScore += SeriousFinding;
    }
    // A last frame cut short is a damaged frame like a lost synchronisation: without this a
    // truncated file would pass as good.
    if (!FNullFile && !IsComplete())
        FMPEGErrorScore += 1;
    AddSummarySection(leadingBytes, ABadPics);
    return ScoreWord();
}

QString TMPEGCheckerObject::ScoreWord() const
{
    // 0 rates Good, 1 Medium, 2 to 7 Poor and 8 or more Bad; e.g. three lost syncs score 3 and
    // rate Poor.
    if (FMPEGErrorScore <= 0)
        return QualityWord(TQualityWord::Good);
    if (FMPEGErrorScore == 1)
        return QualityWord(TQualityWord::Medium);
    if (FMPEGErrorScore < 8)
        return QualityWord(TQualityWord::Poor);
    return QualityWord(TQualityWord::Bad);
}

void TMPEGCheckerObject::CheckLeadingWAVEHeader(const TMappedFile& AFile, qint64 AFirstFrame)
{
    FHasLeadingWAVEHeader = false;
    // Runs only when exactly 72 bytes separate the start from the first frame, and 32 bytes can be
    // read from the start, enough for the 15 bytes compared.
    if (AFirstFrame - FMPEGStart != WAVEHeaderSize || FMPEGStart + 32 > AFile.Size())
        return;
    const char* header = reinterpret_cast<const char*>(AFile.Data() + FMPEGStart);
    if (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0 &&
        std::memcmp(header + 12, "fmt", 3) == 0) {
        // Moves the start past the header, so CheckLeadingData sees no gap and scores nothing.
        FMPEGStart += WAVEHeaderSize;
        FHasLeadingWAVEHeader = true;
    }
}

void TMPEGCheckerObject::CheckLeadingData(const TMappedFile& AFile, qint64 AFirstFrame)
{
    FBadLeadingData = false;
    // A first frame right at the audio start leaves no leading data.
    if (AFirstFrame == FMPEGStart)
        return;
    const qint64 to = std::min(AFirstFrame, AFile.Size());
    // Zero bytes after a leading tag's declared end belong to no tag and no frame: other readers
    // take them for junk before the audio, and so does this check. Only a file without any frame
    // is left to the empty-file finding.
    const bool noFrame = !FMPEGInfoClass->Frame().Found;
    // In both of these cases the start moves to the first frame and nothing is scored.
    if (AFirstFrame < FMPEGStart || (noFrame && AllZero(AFile.Data(), std::max<qint64>(FMPEGStart, 0), to))) {
        FMPEGStart = AFirstFrame;
        return;
    }
    FBadLeadingData = true;
    // 500 leading bytes add 100; 20000 leading bytes add only 1.
    FMPEGErrorScore += AFirstFrame - FMPEGStart < LargeLeadingData ? SeriousFinding : 1;
}

void TMPEGCheckerObject::CheckVBRLength()
{
    // The tag bytes are taken off the file size, so only the audio counts towards the expected
    // length.
    const qint64 tags = FAF->ID3v2Size() + (FHasID3v1 ? ID3v1Size : 0) + FAF->Lyrics3v2Size();
    uint16_t bitrate = FMPEGInfoClass->Bitrate();
    if (bitrate == 0)
        bitrate = UnknownVBRBitrate;
    // 4,000,000 bytes at 128 give 4e6 * 8 / 128 / 1000 = 250 s. A header duration of 240 s lies
    // within ±20 s of it, while 200 s would flag the file.
    const double expected = static_cast<double>(FMPEGInfoClass->FileSize() - tags) * 8.0 / bitrate / 1000.0;
    const double duration = FMPEGInfoClass->Duration();
    FIncorrectVBR = !(duration - VBRLengthTolerance <= expected && expected <= duration + VBRLengthTolerance);
}

int32_t TMPEGCheckerObject::ScanFrames(TMappedFile& AFile)
{
    FReportLog << QStringLiteral("<MPEGSyncErrors>");
    // The walk covers only the bytes from the adjusted start to the clamped end.
    TMPEGWalkResult walk = TMPEGFrameWalker(AFile, FMPEGStart, FMPEGEnd).Walk();
    FBitrateList = std::move(walk.Bitrates);
    for (const TLostSync& loss : walk.LostSyncs)
        AddSyncError(loss.Position, loss.SyncsRead, loss.BitrateSum, loss.BitrateCount);
    FReportLog << QStringLiteral("</MPEGSyncErrors>");
    FLastSyncPos = walk.LastFramePos;
    FLastSyncEnd = walk.LastFrameEnd;
    // A negative offset means the walk found no frame, so the VBR header checks and their sections
    // are skipped.
    if (walk.FirstFrameOffset >= 0) {
        const TMPEGFrame& first = walk.FirstFrame;
        FBrokenXINGHeader = first.FIsXing && first.FErrorInXingHeader;
        FXingEnd = first.FXingEndPos;
        FXingExpectedOffset = first.FExpectedXingOffset;
        FVBRHeader = TVBRHeaderComparison::Compare(walk, FMPEGEnd, FAF->ID3v2Size());
        // ORed with the earlier length check, so a mismatch found there is never cleared here.
        FIncorrectVBR = FIncorrectVBR || !FVBRHeader.Agrees;
        AddFrameTagSections(first);
    }
    return walk.Headers;
}

void TMPEGCheckerObject::AddSyncError(qint64 APosition, int32_t ASyncsRead, int64_t ABitrateSum,
                                      int64_t ABitrateCount)
{
    ++FMPEGSyncErrors;
    ++FMPEGErrorScore;
    // The mean bitrate of the frames read before the loss, rounded half to even, estimates the
    // time of the loss. With a position of 1,600,000 and a mean of 128, 1.6e6 * 8 / 128 / 1000 =
    // 100 s.
    const int64_t meanBitrate = ABitrateCount == 0 ? 0 : RoundHalfEven(static_cast<double>(ABitrateSum) / ABitrateCount);
    const double byPosition = meanBitrate == 0 ? 0.0 : static_cast<double>(APosition) * 8.0 / meanBitrate / 1000.0;
    // Capped at the file's duration, so a bad estimate never shows a time past the end.
    const double seconds = std::min(byPosition, static_cast<double>(FDurationSeconds));
    const int64_t minutes = static_cast<int64_t>(seconds / 60);
    const int64_t wholeSeconds = static_cast<int64_t>(seconds - 60.0 * minutes);
    const int64_t atSecond = std::min<int64_t>(static_cast<int64_t>(byPosition), FDurationSeconds);
    FReportLog << QStringLiteral("  <MPEGSyncError score=\"%1\">").arg(Severity(FMPEGSyncErrors))
               << QStringLiteral("    <Position>%1</Position>").arg(APosition)
               << QStringLiteral("    <SyncNo>%1</SyncNo>").arg(ASyncsRead)
               << QStringLiteral("    <Time>%1</Time>")
                      .arg(QString::asprintf("%.2lld:%.2lld", static_cast<long long>(minutes),
                                             static_cast<long long>(wholeSeconds)))
               << QStringLiteral("    <TimeInSeconds>%1</TimeInSeconds>").arg(atSecond > 2 ? atSecond - 2 : 0)
               << QStringLiteral("  </MPEGSyncError>");
}

void TMPEGCheckerObject::BuildBitrateDistribution(TBitrateItem& ABitrateItem)
{
    FNumberList.clear();
    int64_t sum = 0;
    for (const int32_t bitrate : FBitrateList) {
        // Integer division truncates: 127999 becomes 127.
        const int32_t kbits = bitrate / 1000;
        sum += kbits;
        // A linear search; the list holds one row per distinct rate.
        const auto row = std::find_if(FNumberList.begin(), FNumberList.end(),
                                      [kbits](const TNumberItem& AItem) { return AItem.Number == kbits; });
        if (row != FNumberList.end())
            ++row->Count;
        else
            FNumberList.append(TNumberItem{kbits, 1});
    }
    const auto entries = static_cast<int64_t>(FBitrateList.size());
    // The average of the per-frame kbit values, rounded half to even, becomes CalculatedBitrate.
    FCalculatedBitrate = entries == 0 ? 0 : static_cast<int32_t>(RoundHalfEven(static_cast<double>(sum) / entries));

    FIsVBRButNotDetected = false;
    if (!FNumberList.isEmpty()) {
        // Sorted by count first, so the first row is the most frequent rate.
        std::stable_sort(FNumberList.begin(), FNumberList.end(),
                         [](const TNumberItem& A, const TNumberItem& B) { return A.Count > B.Count; });
        const double mostFrequent = FNumberList.first().PercentOfAsDouble(entries);
        // Flagged when there are at least two rates, the top one covers no more than 99% of
        // frames, and the header doesn't claim VBR. With 98 of 100 frames at 128, the top share is
        // 98%, so the file is flagged.
        FIsVBRButNotDetected = FNumberList.size() >= 2 && mostFrequent <= 99.0 && !FMPEGInfoClass->VBR();
        // Sorted again by rate, ascending, for the report and for the caller's copy.
        std::stable_sort(FNumberList.begin(), FNumberList.end(),
                         [](const TNumberItem& A, const TNumberItem& B) { return A.Number < B.Number; });
    }

    QString section = QStringLiteral("<BitrateDistribution CalculatedBitrate=\"%1\">\r\n  <Items>\r\n")
                          .arg(FCalculatedBitrate);
    for (const TNumberItem& row : FNumberList) {
        section += QStringLiteral("    <Item>\r\n      <Bitrate value=\"%1\"/>\r\n      <Count value=\"%2\"/>\r\n"
                                  "      <Percent value=\"%3\"/>\r\n    </Item>\r\n")
                       .arg(row.Number)
                       .arg(row.Count)
                       .arg(row.PercentOf(entries));
        // The caller's item gets the same rows, in the same order as the report.
        ABitrateItem.NumberList.append(row);
    }
    section += QStringLiteral("  </Items>\r\n</BitrateDistribution>\r\n");
    FReportLog << section;
}

void TMPEGCheckerObject::AddOverviewSections(const QString& AFilename)
{
    const QFileInfo info(AFilename);
    // An absent tag is written with value 0 and size 0, whatever its real size.
    const auto tag = [](const char* AName, bool APresent, qint64 ASize) {
        return APresent ? QStringLiteral("  <%1 value=\"1\" size=\"%2\"/>").arg(AName).arg(ASize)
                        : QStringLiteral("  <%1 value=\"0\" size=\"0\"/>").arg(AName);
    };
    const TContainedTags tags = FAF->GetTags();
    FReportLog << QStringLiteral("<Overview>")
               << QStringLiteral("  <Path value=\"%1\"/>").arg(Escaped(info.absolutePath() + '/'))
               << QStringLiteral("  <Filename value=\"%1\"/>").arg(Escaped(info.fileName()))
               << QStringLiteral("  <FullFilename value=\"%1\"/>").arg(ScriptFilename(info.absoluteFilePath()))
               << QStringLiteral("  <Filesize value=\"%1\"/>").arg(FFileSize)
               << tag("ID3v1", tags.ID3v1, ID3v1Size) << tag("ID3v2", tags.ID3v2, FAF->ID3v2Size())
               << tag("L3v2", tags.Lyrics3v2, FAF->Lyrics3v2Size()) << tag("APE2", tags.APEv2, FAF->APEv2Size())
               << QStringLiteral("</Overview>");

    const TMPEGInfoClass& info2 = *FMPEGInfoClass;
    FReportLog << QStringLiteral("<MPEGOverview>")
               << QStringLiteral("  <Start value=\"%1\"/>").arg(FMPEGStart)
               << QStringLiteral("  <End value=\"%1\"/>").arg(FMPEGEnd)
               << QStringLiteral("  <Size value=\"%1\"/>").arg(FMPEGSize)
               << QStringLiteral("  <Length value=\"%1\"/>").arg(MinutesAndSeconds(RoundHalfEven(info2.Duration())))
               << QStringLiteral("  <Bitrate value=\"%1\"/>").arg(info2.Bitrate())
               << QStringLiteral("  <VBR value=\"%1\"/>").arg(Bit(info2.VBR()))
               << QStringLiteral("  <Encoder value=\"%1\"/>").arg(Escaped(info2.Encoder()))
               << QStringLiteral("  <Channels value=\"%1\"/>").arg(info2.Channels())
               << QStringLiteral("  <Emphasis value=\"%1\"/>").arg(info2.Emphasis())
               << QStringLiteral("  <TotalFrames value=\"%1\"/>").arg(info2.TotalFrames())
               << QStringLiteral("  <Version value=\"%1\"/>").arg(info2.MPEGVersion())
               << QStringLiteral("  <Layer value=\"%1\"/>").arg(info2.MPEGLayer())
               << QStringLiteral("</MPEGOverview>");
}

void TMPEGCheckerObject::AddFrameTagSections(const TMPEGFrame& AFirst)
{
    // One section is written for each kind of header the first frame carries; more than one can
    // appear.
    if (AFirst.FIsLAME) {
        FReportLog << QStringLiteral("<lame-tag>")
                   << QStringLiteral("<version value=\"%1\"/>").arg(Escaped(AFirst.FLAMEString))
                   << QStringLiteral("<tag-revision value=\"%1\"/>").arg(Escaped(AFirst.FLameTagRevision))
                   << QStringLiteral("<vbr-method value=\"%1\"/>").arg(Escaped(AFirst.FLameVBRMethod))
                   << QStringLiteral("<lowpass value=\"%1\"/>").arg(AFirst.FLameLowpass)
                   << QStringLiteral("<nspsytune value=\"%1\"/>").arg(YesNo(AFirst.FLame_nspsytune))
                   << QStringLiteral("<nssafejoint value=\"%1\"/>").arg(YesNo(AFirst.FLame_nssafejoint))
                   << QStringLiteral("<nogap-continued value=\"%1\"/>").arg(YesNo(AFirst.FLame_nogap_continued))
                   << QStringLiteral("<nogap-continuation value=\"%1\"/>").arg(YesNo(AFirst.FLame_nogap_continuation))
                   << QStringLiteral("<ath value=\"%1\"/>").arg(AFirst.FLameATH)
                   << QStringLiteral("<minimum-bitrate value=\"%1\" is-abr=\"%2\"/>")
                          .arg(AFirst.FLameMinimumBitrate)
                          .arg(AFirst.FLameIsABR ? -1 : 0)
                   << QStringLiteral("<encoder-delay value=\"%1\"/>").arg(AFirst.FLameEncoderDelay)
                   << QStringLiteral("<padded-samples value=\"%1\"/>").arg(AFirst.FLamePaddedSamples)
                   << QStringLiteral("<noise-shaping value=\"%1\"/>").arg(AFirst.FLameNoiseShaping)
                   << QStringLiteral("<stereo-mode value=\"%1\"/>").arg(Escaped(AFirst.FLameStereoMode))
                   << QStringLiteral("<unwise value=\"%1\"/>").arg(YesNo(AFirst.FLameUnwiseSettings))
                   << QStringLiteral("<input-freq value=\"%1\"/>").arg(Escaped(AFirst.FLameInputFreq))
                   << QStringLiteral("<gain value=\"%1\"/>").arg(Escaped(AFirst.FLameGain))
                   << QStringLiteral("<surround value=\"%1\"/>").arg(Escaped(AFirst.FLameSurroundInfo))
                   << QStringLiteral("</lame-tag>");
    }
    if (AFirst.FIsXing) {
        FReportLog << QStringLiteral("<xing-tag>");
        // Each XING field is written only when its flag says it is present.
        if (AFirst.FXINGFlags.Frames)
            FReportLog << QStringLiteral("<frames value=\"%1\"/>").arg(AFirst.FXingFrames);
        if (AFirst.FXINGFlags.Bytes)
            FReportLog << QStringLiteral("<bytes value=\"%1\"/>").arg(AFirst.FXingBytes);
        if (AFirst.FXINGFlags.TOC)
            FReportLog << QStringLiteral("<toc/>");
        if (AFirst.FXINGFlags.Quality)
            FReportLog << QStringLiteral("<quality value=\"%1\"/>").arg(AFirst.FXingQuality);
        // What the stream holds, beside what the header claims, when they disagree.
        if (!FVBRHeader.Agrees)
            FReportLog << QStringLiteral("<frames-found value=\"%1\"/>").arg(FVBRHeader.FramesFound)
                       << QStringLiteral("<bytes-found value=\"%1\"/>").arg(FVBRHeader.BytesFound);
        FReportLog << QStringLiteral("</xing-tag>");
    }
    if (AFirst.FIsVBRI) {
        FReportLog << QStringLiteral("<vbri-tag>")
                   << QStringLiteral("<version value=\"%1\"/>").arg(AFirst.FVBRIVersion)
                   << QStringLiteral("<quality value=\"%1\"/>").arg(AFirst.FVBRIQuality)
                   << QStringLiteral("<bytes value=\"%1\"/>").arg(AFirst.FVBRIBytes)
                   << QStringLiteral("<frames value=\"%1\"/>").arg(AFirst.FVBRIFrames)
                   << QStringLiteral("<toc-entries value=\"%1\"/>").arg(AFirst.FVBRITocEntries)
                   << QStringLiteral("<scale value=\"%1\"/>").arg(AFirst.FVBRIScale)
                   << QStringLiteral("<size value=\"%1\"/>").arg(AFirst.FVBRISizePerEntry)
                   << QStringLiteral("<frames-per-entry value=\"%1\"/>").arg(AFirst.FVBRIFramesPerEntry)
                   << QStringLiteral("<toc-size value=\"%1\"/>").arg(AFirst.FVBRITOCSize)
                   << QStringLiteral("</vbri-tag>");
    }
}

void TMPEGCheckerObject::AddMPEGHeaderSection(qint64 AFirstFrame, qint64 ALeadingBytes)
{
    // Written even with reporting off, so every report has the header section.
    FReportLog << QStringLiteral("<MPEGHeader>")
               << QStringLiteral("  <FirstSync value=\"%1\"/>").arg(AFirstFrame)
               << QStringLiteral("  <NumberOfSyncs value=\"%1\"/>").arg(FSyncsRead)
               << QStringLiteral("  <CompleteFile value=\"%1\"/>").arg(Bit(IsComplete()))
               << QStringLiteral("  <BadLeadingData value=\"%1\"/>").arg(FBadLeadingData ? ALeadingBytes : 0)
               << QStringLiteral("</MPEGHeader>");
}

void TMPEGCheckerObject::AddSummarySection(qint64 ALeadingBytes, bool ABadPics)
{
    FReportLog << QStringLiteral("<Summary>")
               << QStringLiteral("  <MPEGErrors value=\"%1\"/>").arg(FMPEGSyncErrors)
               << QStringLiteral("  <BadVBR value=\"%1\"/>").arg(Bit(FIsVBRButNotDetected))
               << QStringLiteral("  <BadVBRHeader value=\"%1\"/>").arg(Bit(FIncorrectVBR))
               << QStringLiteral("  <LeadingBytes value=\"%1\"/>").arg(ALeadingBytes)
               << QStringLiteral("  <BadAPIC value=\"%1\"/>").arg(Bit(ABadPics))
               << QStringLiteral("  <NullFile value=\"%1\"/>").arg(Bit(FNullFile))
               << QStringLiteral("  <BrokenXING value=\"%1\"/>").arg(Bit(FBrokenXINGHeader))
               << QStringLiteral("</Summary>");
}

void TMPEGCheckerObject::RemoveLeadingCrapData(const QString& AFilename)
{
    // Uses its own audio-file object and buffer, so it shares no file state with CheckMPEG; only
    // the score and the report are reset.
    FMPEGErrorScore = 0;
    ResetReport();
    TOSKAudioFile audioFile;
    if (!audioFile.LoadFromFile(AFilename))
        throw EOSKTagLibraryError(QString("Cannot open file \"%1\".").arg(AFilename));
    const qint64 audioStart = audioFile.AudioStartPosition();
    const TContainedTags tags = audioFile.GetTags();

    QByteArray rewritten;
    {
        QByteArray buffer;
        TMappedFile file(AFilename, buffer);
        const qint64 firstFrame = FMPEGInfoClass->Decode2(file.Device(), audioFile.ID3v2Size(), tags.ID3v1);
        // Without a confirmed frame there is no audio start to keep, and cutting would lose the file.
        if (!FMPEGInfoClass->Frame().Found || firstFrame <= audioStart || firstFrame > file.Size())
            return;
        const char* data = reinterpret_cast<const char*>(file.Data());
        // With an ID3v2 tag, everything up to the audio start is kept; without one, everything
        // before the first frame is dropped. A tag ending at 1024 with a first frame at 1500 loses
        // 476 bytes.
        if (tags.ID3v2)
            rewritten.append(data, audioStart);
        rewritten.append(data + firstFrame, file.Size() - firstFrame);
    }
    // Writes through the safe file writer; an early return above leaves the file untouched.
    TOSKSafeFileWriter::WriteFile(AFilename, rewritten);
}
