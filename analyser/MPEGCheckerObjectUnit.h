#pragma once

#include "analyser/MPEGVBRHeaderCheckUnit.h"
#include "taglib/mpeg/MPEGFrameUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TMPEGInfoClass;
class TOSKAudioFile;
class TMappedFile;

// One row of a bit-rate distribution.
struct TNumberItem
{
    int32_t Number = 0; // bit rate, kbit/s
    int32_t Count = 0;  // frames with that bit rate

    // Count ÷ AMax × 100 as "%.2f"; "0" when AMax is 0.
    QString PercentOf(int64_t AMax) const;
    double PercentOfAsDouble(int64_t AMax) const;
};

// The bit-rate distribution of one checked file, sorted by bit rate (the analyse window's chart).
struct TBitrateItem
{
    QList<TNumberItem> NumberList;
};

// Checks one MPEG audio file: where the audio really starts, a walk over every frame counting lost
// synchronisations (TMPEGFrameWalker), the distribution of frame bit rates, the VBR header against
// the file length and against the frames and bytes the walk found, an error score with its quality
// word, and an XML report of all of it. One checker serves a whole analysis run; every check
// starts afresh. No threads of its own.
class TMPEGCheckerObject
{
public:
    TMPEGCheckerObject();
    ~TMPEGCheckerObject();
    TMPEGCheckerObject(const TMPEGCheckerObject&) = delete;
    TMPEGCheckerObject& operator=(const TMPEGCheckerObject&) = delete;

    // Checks the file and answers its quality word; the report and the score are made only when
    // ABitrateItem is given (else the answer is empty). Raises EOSKTagLibraryError when the file
    // cannot be read.
    QString CheckMPEG(const QString& AFilename, TBitrateItem* ABitrateItem, bool ABadPics);
    // The report lines, each followed by CR LF, then "</Analysis>".
    QString ExtractReport() const;
    // Closes the report and copies it into AList.
    void GetLogData(QStringList& AList);
    // The last audio frame ends inside the audio data, less than a frame before its end.
    bool IsComplete() const;

    // Rewrites the file without the bytes between its ID3v2 tag and its first frame, through a
    // temporary file that replaces it only when complete. A file without a confirmed frame, or
    // with nothing to remove, is left alone. Raises EOSKTagLibraryError on a read or write error;
    // the file is then as it was.
    void RemoveLeadingCrapData(const QString& AFilename);

    int32_t SyncsRead() const { return FSyncsRead; }
    qint64 AudioSize() const { return FMPEGSize; }
    bool IsMPEG1() const { return FDetectedVersion == "MPEG 1"; }
    uint8_t MPEGVersion() const;
    uint8_t MPEGLayer() const;

    bool NullFile() const { return FNullFile; }
    qint64 MPEGStart() const { return FMPEGStart; }
    qint64 LeadingBytes() const { return FMPEGStart; }
    uint32_t SyncErrors() const { return FMPEGSyncErrors; }
    int32_t CalculatedBitrate() const { return FCalculatedBitrate; }
    bool BrokenXINGHeader() const { return FBrokenXINGHeader; }
    uint32_t XINGEnd() const { return FXingEnd; }
    uint32_t XingExpectedOffset() const { return FXingExpectedOffset; }
    bool IsVBR() const { return FIsVBR; }
    int32_t ErrorScore() const { return FMPEGErrorScore; }
    bool HasLeadingWAVEHeader() const { return FHasLeadingWAVEHeader; }
    void SetHasLeadingWAVEHeader(bool AValue) { FHasLeadingWAVEHeader = AValue; }
    bool BadLeadingData() const { return FBadLeadingData; }
    void SetBadLeadingData(bool AValue) { FBadLeadingData = AValue; }
    bool IsVBRButNotDetected() const { return FIsVBRButNotDetected; }
    void SetIsVBRButNotDetected(bool AValue) { FIsVBRButNotDetected = AValue; }
    bool IncorrectVBR() const { return FIncorrectVBR; }
    void SetIncorrectVBR(bool AValue) { FIncorrectVBR = AValue; }
    bool BadAPE() const { return FBadAPE; }
    void SetBadAPE(bool AValue) { FBadAPE = AValue; }

private:
    void ResetReport();
    void ResetFindings();
    void LoadFacade(const QString& AFilename);
    void CheckLeadingWAVEHeader(const TMappedFile& AFile, qint64 AFirstFrame);
    void CheckLeadingData(const TMappedFile& AFile, qint64 AFirstFrame);
    void CheckVBRLength();
    int32_t ScanFrames(TMappedFile& AFile);
    void AddSyncError(qint64 APosition, int32_t ASyncsRead, int64_t ABitrateSum, int64_t ABitrateCount);
    void BuildBitrateDistribution(TBitrateItem& ABitrateItem);
    void AddOverviewSections(const QString& AFilename);
    void AddFrameTagSections(const TMPEGFrame& AFirst);
    void AddMPEGHeaderSection(qint64 AFirstFrame, qint64 ALeadingBytes);
    void AddSummarySection(qint64 ALeadingBytes, bool ABadPics);
    QString ScoreWord() const;

    QList<TNumberItem> FNumberList;
    std::vector<int32_t> FBitrateList; // bit/s of every audio frame, in stream order
    qint64 FLastSyncPos = -1;          // file offset of the last audio frame header
    qint64 FLastSyncEnd = 0;           // where that frame ends
    QStringList FReportLog;
    bool FIncorrectVBR = false;
    bool FIsVBRButNotDetected = false;
    std::unique_ptr<TOSKAudioFile> FAF;
    std::unique_ptr<TMPEGInfoClass> FMPEGInfoClass;
    bool FNullFile = false;
    QString FDetectedVersion;
    qint64 FFileSize = 0;
    qint64 FMPEGStart = 0;
    qint64 FMPEGEnd = 0;
    qint64 FMPEGSize = 0;
    bool FHasLeadingWAVEHeader = false;
    int32_t FMPEGErrorScore = 0;
    uint32_t FMPEGSyncErrors = 0;
    bool FBrokenXINGHeader = false;
    int32_t FSyncsRead = 0;
    int32_t FCalculatedBitrate = 0;
    bool FBadLeadingData = false;
    bool FReportingOn = false;
    bool FBadAPE = false;
    uint32_t FXingEnd = 0;
    uint32_t FXingExpectedOffset = 0;
    bool FIsVBR = false;
    // The first frame's Xing/Info header against the walk.
    TVBRHeaderComparison FVBRHeader;

    // The bytes of the file being checked; kept from check to check for its capacity.
    QByteArray FReadBuffer;
    // Taken from the facade for the check: the tags present and the whole-second duration.
    bool FHasID3v1 = false;
    int32_t FDurationSeconds = 0;
};
