#include "engine/EncodeThreadUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "engine/ALACEncoderUnit.h"
#include "engine/AudioShapeUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/AlbumTrackUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/OutputNamingUnit.h"
#include "engine/DeclaredLengthUnit.h"
#include "engine/GainProgramRunUnit.h"
#include "engine/StallWatchUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "engine/RunMessagesUnit.h"
#include "tagtransfer/TagTranscoderUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The trace goes to the debugger output only; switch it on with
// QT_LOGGING_RULES="tac.engine.trace.debug=true".
Q_LOGGING_CATEGORY(EncodeTrace, "tac.engine.trace", QtWarningMsg)

constexpr int BlockSize = 20000;
// A decoded source may fall this far short of its declared length before it fails; a smaller
// shortfall converts with a warning.
constexpr double FailingShortfallSeconds = 1.0;
constexpr double FailingShortfallShare = 0.02;
// Results and sources may differ by a frame or two of the codec (priming, padding).
constexpr double LengthToleranceFrames = 4096.0;
constexpr double LengthToleranceSeconds = 0.01;
// Below this much free space a file system counts as full.
constexpr qint64 FullDiscBytes = 256 * 1024;
// How many numbered names are tried when others keep taking them.
constexpr int MaxNumberedNames = 10000;
// Progress is reported when the decoded position is a multiple of 4096 bytes.
constexpr qint64 ProgressPositionMask = 0xFFF;

const char* const Plugins[] = {"bass_aac.dll", "bass_ape.dll", "bass_mpc.dll", "basscd.dll"};
const char* const LatePlugins[] = {"basswma.dll", "bass_alac.dll"};

// A WMA write failure the pump reacts to: the text for the error list (over the source), the
// record text and the trace.
struct TWMAWriteFailure
{
    int Code;
    const char* ErrorText;
    const char* RecordText;
    const char* Trace;
};

constexpr TWMAWriteFailure WMAWriteFailures[] = {
    {BASS_ERROR_UNKNOWN, "Some other mystery problem. File: %1", "Some other mystery problem", "BASS_ERROR_UNKNOWN"},
    {BASS_ERROR_MEM, "There is insufficent memory. File: %1", "There is insufficent memory", "BASS_ERROR_MEM"},
    {BASS_ERROR_HANDLE, "The encoder handle is not valid. File: %1", "The encoder handle is not valid", "BASS_ERROR_HANDLE"},
};

bool SourceContainsUnicode(const QString& ASource)
{
    for (const QChar c : ASource)
        if (c.unicode() > 127)
            return true;
    return false;
}

// "m:ss" of a duration, for texts the user reads.
QString ShortDurationText(double ASeconds)
{
    const long long seconds = ASeconds > 0 ? static_cast<long long>(ASeconds) : 0;
    return QString::asprintf("%lld:%.2lld", seconds / 60, seconds % 60);
}

QString CleanAbsolutePath(const QString& APath)
{
    return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

// Device and inode of an existing file; empty for a missing one. Two names of one file (links,
// a folder reached two ways) have the same key.
TFileKey FileKeyOf(const QString& APath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return TFileKey();
    return TFileKey(static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino) + 1);
}

bool FileSystemIsFull(const QString& AFolder)
{
    struct statvfs status = {};
    if (AFolder.isEmpty() || ::statvfs(QFile::encodeName(AFolder).constData(), &status) != 0)
        return false;
    const fsblkcnt_t blocks = ::geteuid() == 0 ? status.f_bfree : status.f_bavail;
    return static_cast<qint64>(blocks) * static_cast<qint64>(status.f_frsize) < FullDiscBytes;
}

} // namespace

QString MinutesSecondsText(double ASeconds)
{
    const long long seconds = ASeconds > 0 ? std::llround(ASeconds) : 0;
    return QString::asprintf("%.2lld:%.2lld", seconds / 60, seconds % 60);
}

quint8 PercentOf(qint64 APosition, qint64 ALength)
{
    if (ALength <= 0 || APosition <= 0)
        return 0;
    // nearbyint rounds halves to even in the default rounding mode. A length that was only
    // estimated (some MP3s) can fall short of the data; the share stops at 100.
    const double percent = std::nearbyint(static_cast<double>(APosition) / static_cast<double>(ALength) * 100.0);
    return static_cast<quint8>(std::min(percent, 100.0));
}

TEncodeThread::TEncodeThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent)
    : QThread(AParent), FEncodeParams(AEncodeParams), FCommand(ACommand), FTempFolder(TACGlobal::GetTempPath())
{
    if (AEncodeParams.FileList)
        FFileList.CopyFrom(*AEncodeParams.FileList, false);
    // The copy is the thread's own; the window's list must not be reached from here.
    FEncodeParams.FileList = nullptr;
}

TEncodeThread::~TEncodeThread()
{
    RequestTermination();
    wait();
}

void TEncodeThread::Pause()
{
    FPauseEvent.ResetEvent();
    FIsPaused = true;
}

void TEncodeThread::Unpause()
{
    FPauseEvent.SetEvent();
    FIsPaused = false;
}

void TEncodeThread::RequestTermination()
{
    requestInterruption();
    Unpause();
}

void TEncodeThread::GetEncodedFileNames(QStringList& AList) const
{
    AList.clear();
    for (int i = 0; i < FFileList.GetCount(); ++i)
        AList << FFileList.GetOldFilename(i);
}

void TEncodeThread::WaitWhilePaused()
{
    FPauseEvent.WaitFor();
}

void TEncodeThread::AddTraceLine(const QString& AText)
{
    FLog << AText;
    qCDebug(EncodeTrace).noquote() << AText;
}

void TEncodeThread::AddErrorItem(const QString& AText)
{
    // A full disc makes encoders and writers fail in their own words; the user needs to hear
    // what happened and where.
    QString text = WithFullDiscReason(AText, FRunFolder);
    if (text == AText && FActiveIndex >= 0 && FActiveIndex < FFileList.GetCount()) {
        const QString outputFolder = FEncodeParams.CustomFolder.isEmpty()
                                         ? QFileInfo(FFileList.GetFilename(FActiveIndex)).absolutePath() + '/'
                                         : FEncodeParams.CustomFolder;
        text = WithFullDiscReason(AText, outputFolder);
    }
    FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(TEncoderErrorItem{FOrgSourceName, text, false, false, FOrgTrack}));
}

QString TEncodeThread::WithFullDiscReason(const QString& AReason, const QString& APath)
{
    const QString folder = APath.endsWith('/') ? APath : QFileInfo(APath).absolutePath();
    if (APath.isEmpty() || !FileSystemIsFull(folder))
        return AReason;
    return TRunMessages::Text(rmNoSpaceLeft, {folder});
}

void TEncodeThread::AddCancelledItem()
{
    FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(
        TEncoderErrorItem{FOrgSourceName, CancelledReason(), false, true, FOrgTrack}));
}

void TEncodeThread::AddWarningItem(const QString& AText)
{
    FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(TEncoderErrorItem{FOrgSourceName, AText, true, false, FOrgTrack}));
    WriteLog(QString("%1: converted; %2").arg(FOrgSourceName, AText), elWarning);
}

void TEncodeThread::ReportProgress()
{
    if (FThreadMethod)
        FThreadMethod();
}

void TEncodeThread::run()
{
    try {
        AddTraceLine("Start of encoding");
        if (!StartAudioLibrary())
            return;
        if (!CreateRunFolder()) {
            if (FSchedule)
                FSchedule->LeaveRun();
            FLibrary->Free();
            return;
        }
        if (FSchedule) {
            ProcessScheduledFiles();
        } else {
            for (int i = 0; i < FFileList.GetCount(); ++i) {
                ProcessFileContained(i);
                if (FFileDoneMethod)
                    FFileDoneMethod(i, OutcomeOf(i));
                if (Terminated()) {
                    MarkCancelled();
                    break;
                }
            }
        }
        RunGainAfterFiles();
        // Finished results are in place already; what is left in the run folder is partial.
        DeleteFolderContents(FRunFolder);
        FLibrary->Free();
    } catch (const std::exception& error) {
        FErrorList << QString("The conversion stopped: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        FErrorList << "The conversion stopped after an unexpected error.";
    }
}

void TEncodeThread::ProcessScheduledFiles()
{
    for (int i = FSchedule->Next(); i >= 0; i = FSchedule->Next()) {
        TItemOutput output{i, static_cast<int>(FErrorList.size()), 0, FErrorFileList.size(), 0};
        ProcessFileContained(i);
        output.EndLine = static_cast<int>(FErrorList.size());
        output.EndRecord = FErrorFileList.size();
        FItemOutputs << output;
        FSchedule->MarkFinal(i);
        if (FFileDoneMethod)
            FFileDoneMethod(i, OutcomeOf(i));
        if (Terminated()) {
            FSchedule->Stop();
            MarkCancelled();
            break;
        }
    }
}

TFileOutcome TEncodeThread::OutcomeOf(int AIndex) const
{
    if (FFileList.GetModified(AIndex) && IsRunResult(FFileList.GetOldFilename(AIndex)))
        return TFileOutcome::foConverted;
    const QString source = FFileList.GetFilename(AIndex);
    const int track = FFileList.GetCueTrack(AIndex);
    const bool failed = std::any_of(FErrorFileList.begin(), FErrorFileList.end(), [&](const auto& AItem) {
        return AItem->Filename == source && AItem->Track == track && !AItem->Warning && !AItem->Cancelled;
    });
    return !failed && Terminated() ? TFileOutcome::foCancelled : TFileOutcome::foFailed;
}

void TEncodeThread::RunGainAfterFiles()
{
    if (!FSchedule) {
        if (!Terminated())
            RunGainTools(CompletedResults());
        return;
    }
    // The album gain measures the album as a whole: it waits for the last file of the run.
    const bool last = FSchedule->LeaveRun();
    if (last && !Terminated() && !GainToolCommand(FEncodeParams).TrackGain)
        RunGainTools(FSchedule->ResultsInListOrder());
}

void TEncodeThread::RunTrackGainOf(int AIndex)
{
    const TGainToolCommand gain = GainToolCommand(FEncodeParams);
    if (!FSchedule || !gain.Enabled || !gain.TrackGain || Terminated())
        return;
    FIsTrackGain = true;
    const QString result = FFileList.GetOldFilename(AIndex);
    const QString failure = RunGainProgram(gain, {result});
    if (!failure.isEmpty())
        WarnGainNotApplied({result}, failure);
}

bool TEncodeThread::StartAudioLibrary()
{
    AddTraceLine("Init BASS");
    FLibrary = std::make_unique<TAudioLibrary>();
    FLibrary->SetAbortCheck([this] { return Terminated(); });
    FLibrary->SetStallLimit(static_cast<qint64>(FEncodeParams.EncoderStallSeconds) * 1000);
    if (!FLibrary->Init(-1, 44100, 0, nullptr)) {
        FErrorList << "Unable to initiate BASS engine. Code: " + InitErrorReason(FLibrary->ErrorGetCode());
        if (FSchedule)
            FSchedule->LeaveRun();
        return false;
    }
    FBASSInited = true;
    FLibrary->SetConfig(BASS_CONFIG_UPDATEPERIOD, 0);
    LoadPlugins();
    AddTraceLine("Bass is inited");
    FLibrary->CDSetInterface(0);
    return true;
}

void TEncodeThread::LoadPlugins()
{
    for (const char* plugin : Plugins)
        FLibrary->PluginLoad(QLatin1String(plugin), BASS_UNICODE);
    if (!FLibrary->PluginLoad(TACGlobal::ProgramFolder() + "bassflac.dll", BASS_UNICODE)) {
        const QString name = PluginErrorName(FLibrary->ErrorGetCode());
        if (!name.isEmpty())
            AddTraceLine(name);
    }
    for (const char* plugin : LatePlugins)
        FLibrary->PluginLoad(QLatin1String(plugin), BASS_UNICODE);
}

bool TEncodeThread::CreateRunFolder()
{
    FRunFolder = TOutputNaming::NewRunFolderName(FTempFolder);
    QDir().mkpath(FTempFolder);
    // Created here and now, for this user only: an existing folder or link of that name fails.
    if (::mkdir(QFile::encodeName(FRunFolder).constData(), 0700) == 0)
        return true;
    // Without a run folder no file can be encoded; every file fails with a record. Beside other
    // workers this one only takes no files.
    if (FSchedule) {
        FErrorList << "Unable to create the temporary folder " + FRunFolder;
        return false;
    }
    FailEveryFile("Unable to create the temporary folder " + FRunFolder);
    return false;
}

void TEncodeThread::FailEveryFile(const QString& AText)
{
    FErrorList << AText;
    for (int i = 0; i < FFileList.GetCount(); ++i) {
        FOrgSourceName = FFileList.GetFilename(i);
        FOrgTrack = FFileList.GetCueTrack(i);
        AddErrorItem(AText);
    }
}

// A failure inside one file's steps costs that file only.
void TEncodeThread::ProcessFileContained(int AIndex)
{
    while (FSourceIdentities.size() <= AIndex)
        FSourceIdentities << TSourceIdentity();
    try {
        ProcessFile(AIndex);
        return;
    } catch (const std::exception& error) {
        FOrgSourceName = FFileList.GetFilename(AIndex);
        FOrgTrack = FFileList.GetCueTrack(AIndex);
        const QString reason = QString::fromLocal8Bit(error.what());
        FErrorList << QString("Unable to convert %1: %2").arg(FOrgSourceName, reason);
        AddErrorItem(reason);
    } catch (...) {
        FOrgSourceName = FFileList.GetFilename(AIndex);
        FOrgTrack = FFileList.GetCueTrack(AIndex);
        FErrorList << QString("Unable to convert %1").arg(FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmUnexpectedError));
    }
    FFileList.SetModified(AIndex, false);
    if (FChan != 0) {
        FLibrary->StreamFree(FChan);
        FChan = 0;
    }
    FEncodingChannel = 0;
    DiscardResult(AIndex);
}

void TEncodeThread::ProcessFile(int AIndex)
{
    AddTraceLine(QString("Processing file: %1").arg(AIndex + 1));
    FActiveIndex = AIndex;
    WaitWhilePaused();
    FEncoderOperation = TEncoderOperation::eoTranscoding;
    FCurrentFile = AIndex;
    const QString source = FFileList.GetFilename(AIndex);
    FSourceFile = source;
    AddTraceLine(QString("source: %1, index: %2").arg(source).arg(AIndex));
    if (SourceContainsUnicode(source))
        AddTraceLine("SourceContainsUnicode");

    const QString dest = FormTemporaryResultName();
    const QString outputExtension = TEncodingHelpers::GetFileExtByType(FEncodeParams.EncoderMode);
    FFileList.SetCopyOriginalContents(AIndex, TOutputNaming::ExtractFileExt(source).toLower() == outputExtension);
    FFileList.UpdateFilenames(AIndex, dest, source);

    AddTraceLine("Before get encoder string");
    FEncoderCommand = BuildEncoderCommandLine(FEncodeParams, dest);
    FEncoderString = FEncoderCommand.CommandLine;
    if (!FEncoderCommand.TraceName.isEmpty())
        AddTraceLine(FEncoderCommand.TraceName);
    AddTraceLine("After get encoder string");
    AddTraceLine("CmdLine: " + FEncoderString);

    FOrgSourceName = source;
    FOrgTrack = FFileList.GetCueTrack(AIndex);
    AddTraceLine("OrgSourceName: " + source);
    // Audio and tags are read from the one file opened here, whatever happens to the name. The
    // audio is decoded where it is (through that file): a copy would double the disc traffic and
    // could fill a temporary folder kept in memory.
    const TOpenSourceFile opened(source, FRunFolder);
    if (!opened.IsOpen()) {
        FFileList.SetModified(AIndex, false);
        FErrorList << QString("Unable to open the source %1: %2").arg(source, opened.Error());
        AddErrorItem(TRunMessages::Text(rmUnableToOpenSource, {opened.Error()}));
        return;
    }
    FSourceIdentities[AIndex] = opened.Identity();
    FSourceDates = TResultFileDates::OfPath(opened.Alias());
    FSourceFile = opened.Alias();
    AddTraceLine("NewSourceName: " + FSourceFile);
    AddTraceLine("-->Start to encode file");
    FEncodedFileName = dest;
    EncodeCurrentFile();
    AddTraceLine("-->End of encode file: " + FEncodedFileName);
    FSourceFile = FOrgSourceName;
    FTagSource = opened.Alias();
    TransferTagsOfFile(AIndex);
    FinishResult(AIndex, opened);
}

void TEncodeThread::FinishResult(int AIndex, const TOpenSourceFile& ASource)
{
    if (Terminated()) {
        // The file in progress is not finished: it goes, and the files before it stay. A file
        // that failed on the way keeps the reason it failed for.
        const bool failedAlready = std::any_of(FErrorFileList.begin(), FErrorFileList.end(),
                                               [&](const auto& AItem) { return AItem->Filename == FOrgSourceName && AItem->Track == FOrgTrack; });
        FFileList.SetModified(AIndex, false);
        if (!failedAlready)
            AddCancelledItem();
        DiscardResult(AIndex);
        return;
    }
    if (!FFileList.GetModified(AIndex) || !CheckDecodedLength()) {
        FFileList.SetModified(AIndex, false);
        DiscardResult(AIndex);
        return;
    }
    if (!ASource.Unchanged()) {
        FErrorList << QString("The source was replaced or changed during its conversion. File: %1").arg(FOrgSourceName);
        FailFile(AIndex, "the source was replaced or changed during its conversion");
        return;
    }
    if (!CheckResultAudio(FFileList.GetOldFilename(AIndex)) || !VerifyLosslessResult(FFileList.GetOldFilename(AIndex))) {
        FFileList.SetModified(AIndex, false);
        DiscardResult(AIndex);
        return;
    }
    if (MoveResult(AIndex))
        RunTrackGainOf(AIndex);
}

void TEncodeThread::FailFile(int AIndex, const QString& AReason)
{
    FFileList.SetModified(AIndex, false);
    AddErrorItem(AReason);
    DiscardResult(AIndex);
}

// A result that is not whole is removed at once: it must never reach a final name, and it must
// not hold space that the next file needs.
void TEncodeThread::DiscardResult(int AIndex)
{
    const QString result = FFileList.GetOldFilename(AIndex);
    if (!result.isEmpty() && !FRunFolder.isEmpty() && result.startsWith(FRunFolder))
        QFile::remove(result);
}

bool TEncodeThread::CheckDecodedLength()
{
    if (FDecodedBytes <= 0) {
        FErrorList << QString("No audio could be decoded from the source. File: %1").arg(FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmNoAudioDecoded));
        return false;
    }
    // A length that was only estimated says nothing about a cut file.
    const double shortfall = HasDeclaredLength(FTagSource) ? FDeclaredSeconds - FDecodedSeconds : 0;
    if (shortfall <= LengthToleranceFrames / std::max(FSourceRate, 8000) + LengthToleranceSeconds)
        return true;
    const QStringList lengths = {ShortDurationText(FDecodedSeconds), ShortDurationText(FDeclaredSeconds)};
    if (shortfall > FailingShortfallSeconds || shortfall > FailingShortfallShare * FDeclaredSeconds) {
        FErrorList << QString("The %1. File: %2").arg(TRunMessages::English(rmAudioEndsEarly, lengths), FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmAudioEndsEarly, lengths));
        return false;
    }
    AddWarningItem(TRunMessages::Text(rmAudioEndsEarly, lengths));
    return true;
}

QString TEncodeThread::FormTemporaryResultName()
{
    QString dest = QString("%1%2%3").arg(FRunFolder, TOSKClassHelper::GetNewGUID(),
                                         TEncodingHelpers::GetFileExtByType(FEncodeParams.EncoderMode));
    AddTraceLine("DestFile(1): " + dest);
    AddTraceLine("DestFile(2): " + dest);
    AddTraceLine("DestFile(3): " + dest);
    if (QFileInfo::exists(dest)) {
        AddTraceLine("DestFile exists");
        const QFileInfo info(dest);
        dest = TOSKClassHelper::GetUniqueFilename(info.absolutePath(), info.fileName(), QString(),
                                                  TOutputNaming::ExtractFileExt(dest));
    }
    AddTraceLine("DestFile(4): " + dest);
    return dest;
}

void TEncodeThread::EncodeCurrentFile()
{
    AddTraceLine("EncodeFile::");
    FFileList.SetModified(FActiveIndex, false);
    FChan = FLibrary->StreamCreateFile(false, FSourceFile, 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
    if (FChan == 0) {
        FErrorList << QString("Unable to create source stream. File: %1").arg(FOrgSourceName);
        const QString reason = StreamErrorReason(FLibrary->ErrorGetCode());
        if (!reason.isEmpty()) {
            FErrorList << reason;
            AddTraceLine("EncodeError: " + reason);
        }
        AddErrorItem(reason);
        return;
    }
    if (!CutToTrack())
        return;
    if (!NarrowToEncoderInput() || !AcceptedByEncoder()) {
        FLibrary->StreamFree(FChan);
        FChan = 0;
        return;
    }
    const TChannelInfo encoderInput = FLibrary->ChannelGetInfo(FChan);
    FLosslessVerifier.Start(TLosslessVerifier::Applies(FEncodeParams, encoderInput), encoderInput.Bits);
    FPos = FLibrary->ChannelGetLength(FChan, BASS_POS_BYTE);
    FLength = MinutesSecondsText(FLibrary->ChannelBytes2Seconds(FChan, FPos));
    FDecodedBytes = 0;
    FDeclaredSeconds = FLibrary->ChannelBytes2Seconds(FChan, FPos);
    if (TOSKClassHelper::IsWAVEFile(FOrgSourceName) && FOrgTrack == 0)
        FDeclaredSeconds = std::max(FDeclaredSeconds, WaveDeclaredSeconds(FSourceFile));
    FSourceRate = FLibrary->ChannelGetInfo(FChan).Frequency;

    FEncodingChannel = StartEncoder();
    if (FEncodingChannel == 0) {
        FEncoderString = "Could not start encoder";
        AddTraceLine("Res0: " + FEncoderString);
        AddErrorItem(TRunMessages::Text(rmCouldNotStartEncoder));
        TACGlobal::AddToLog(FLibrary->LastEncoderMessage());
        FLibrary->StreamFree(FChan);
        FChan = 0;
        return;
    }
    const bool errorSeen = !PumpBlocks();
    FDecodedSeconds = FLibrary->ChannelBytes2Seconds(FChan, FDecodedBytes);
    if (!errorSeen)
        FFileList.SetModified(FActiveIndex, true);
    CompleteEncoding(errorSeen);
    AddTraceLine("EncDone");
}

// A track of an album image is its part of the image's audio, cut before anything else changes it.
bool TEncodeThread::CutToTrack()
{
    const TFileListItemEx& item = FFileList.Item(FActiveIndex);
    if (!TAlbumTrack::IsTrack(item))
        return true;
    const QString problem = TAlbumTrack::CutStream(*FLibrary, FChan, item, FEncodeParams.CueKeepFirstGap);
    if (problem.isEmpty())
        return true;
    FErrorList << QString("Unable to cut track %1 from %2: %3").arg(item.CueTrack).arg(FOrgSourceName, problem);
    AddErrorItem(problem);
    FLibrary->StreamFree(FChan);
    FChan = 0;
    return false;
}

// The source reaches the encoder at its own rate, resolution and channels where the encoder takes
// them and the audio settings ask nothing else (see TAudioShapeRules). A source with more channels
// than the encoder takes is mixed down to stereo; unless the settings asked for that, the result
// lacks the source's other channels, so the file is marked (and its source is never deleted), as
// is a source that could only be read after a repair.
bool TEncodeThread::NarrowToEncoderInput()
{
    const TChannelInfo source = FLibrary->ChannelGetInfo(FChan);
    const TOutputFormat output = TAudioShapeRules::Resolve(FEncodeParams.EncoderMode, FEncodeParams.AudioShape, source);
    if (!FLibrary->ChannelSetOutputFormat(FChan, output.SampleRate, output.Channels, output.Bits)) {
        const QStringList counts{QString::number(source.Channels), QString::number(output.Channels)};
        FErrorList << QString("Unable to convert %1: %2").arg(FOrgSourceName, TRunMessages::English(rmChannelsCannotBeMixed, counts));
        AddErrorItem(TRunMessages::Text(rmChannelsCannotBeMixed, counts));
        return false;
    }
    const TChannelInfo format = FLibrary->ChannelGetInfo(FChan);
    const bool channelsAsked = TAudioShapeRules::TakesShape(FEncodeParams.EncoderMode) && FEncodeParams.AudioShape.Channels != 0;
    if (format.Channels < format.OriginalChannels && !channelsAsked)
        AddWarningItem(TRunMessages::Text(
            rmDownMixedToStereo, {QString::number(format.OriginalChannels),
                                  QString::number(EncoderInputLimits(FEncodeParams.EncoderMode).MaximumChannels)}));
    if (!format.RepairNote.isEmpty())
        AddWarningItem(format.RepairNote);
    return true;
}

bool TEncodeThread::AcceptedByEncoder()
{
    if (FEncodeParams.EncoderMode != TEncoderMode::emToALAC)
        return true;
    const int bits = FLibrary->ChannelGetInfo(FChan).Bits;
    if (ALACResultBits(bits) != 0)
        return true;
    // Cutting the lowest bits off would pass for lossless; the file is refused instead.
    const QStringList depth{QString::number(bits)};
    FErrorList << QString("%1. File: %2").arg(TRunMessages::English(rmAppleLosslessTooDeep, depth), FOrgSourceName);
    AddErrorItem(TRunMessages::Text(rmAppleLosslessTooDeep, depth));
    return false;
}

HENCODE TEncodeThread::StartEncoder()
{
    switch (FEncodeParams.EncoderMode) {
    case TEncoderMode::emToWAVE:
        return FLibrary->EncodeStart(FChan, FEncoderCommand, BASS_ENCODE_PCM | BASS_UNICODE);
    case TEncoderMode::emToWMA: {
        const TWMAEncodeParams& wma = FEncodeParams.WMAEncodeParams;
        const int bitRate = wma.IsCBR ? wma.CBRBitrate * 1000 : wma.VBRBitrate;
        // Settings stored by older versions may ask for surround, which the encoder never takes.
        const int channels = std::clamp(wma.Channels, 1, EncoderInputLimits(TEncoderMode::emToWMA).MaximumChannels);
        return FLibrary->WMAEncodeOpenFile(wma.Frequency, channels, BASS_UNICODE, bitRate, FEncoderString, FChan);
    }
    case TEncoderMode::emToALAC:
        return FLibrary->ALACEncodeStartFile(FChan, FEncoderCommand.CommandLine, BASS_UNICODE);
    case TEncoderMode::emUnknown:
        return 0;
    default:
        return FLibrary->EncodeStart(FChan, FEncoderCommand, BASS_ENCODE_AUTOFREE | BASS_UNICODE);
    }
}

// Decodes block after block into the encoder. False when the encoder failed on the way.
bool TEncodeThread::PumpBlocks()
{
    char buffer[BlockSize];
    const bool toWMA = FEncodeParams.EncoderMode == TEncoderMode::emToWMA;
    while (FLibrary->ChannelIsActive(FChan) != BASS_ACTIVE_STOPPED && !Terminated()) {
        WaitWhilePaused();
        const qint64 position = FLibrary->ChannelGetPosition(FChan, BASS_POS_BYTE);
        FCurrentPosition = MinutesSecondsText(FLibrary->ChannelBytes2Seconds(FChan, position));
        FPercent = PercentOf(position, FPos);
        if ((position & ProgressPositionMask) == 0) {
            qCDebug(EncodeTrace) << FPercent;
            ReportProgress();
        }
        const int decoded = FLibrary->ChannelGetData(FChan, buffer, BlockSize);
        if (decoded > 0) {
            FDecodedBytes += decoded;
            FLosslessVerifier.AddSourceAudio(buffer, decoded);
        }
        const bool healthy = toWMA ? CheckWMAWrite(decoded <= 0 || FLibrary->WMAEncodeWrite(FEncodingChannel, buffer, decoded))
                                   : CheckEncoderState();
        if (!healthy)
            return false;
    }
    return true;
}

bool TEncodeThread::CheckWMAWrite(bool AWritten)
{
    if (AWritten)
        return true;
    const int code = FLibrary->ErrorGetCode();
    for (const TWMAWriteFailure& failure : WMAWriteFailures) {
        if (failure.Code == code) {
            FErrorList << QString(failure.ErrorText).arg(FOrgSourceName);
            AddErrorItem(failure.RecordText);
            AddTraceLine(failure.Trace);
            TACGlobal::AddToLog(FLibrary->LastEncoderMessage());
            return false;
        }
    }
    return true;
}

bool TEncodeThread::CheckEncoderState()
{
    const int state = FLibrary->EncodeIsActive(FChan);
    if (state == BASS_ACTIVE_STOPPED && FLibrary->EncoderStalled(FChan)) {
        FailStalledEncoder();
        return false;
    }
    if (state == BASS_ACTIVE_STOPPED) {
        FErrorList << QString("The encoder is not running. File: %1").arg(FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmEncoderNotRunning));
        AddTraceLine("BASS_ACTIVE_STOPPED");
        return false;
    }
    if (state == BASS_ACTIVE_PAUSED) {
        FErrorList << QString("The encoder is paused. File: %1").arg(FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmEncoderPaused));
        AddTraceLine("BASS_ACTIVE_PAUSED");
        return false;
    }
    return true;
}

// The encoder showed no sign of life for the job's limit and was ended with its process group;
// the run goes on with the next file.
void TEncodeThread::FailStalledEncoder()
{
    FErrorList << QString("The encoder stopped responding. File: %1").arg(FOrgSourceName);
    AddErrorItem(TRunMessages::Text(rmEncoderStoppedResponding));
    AddTraceLine("Encoder stalled");
}

// Completes the result. An encoder that cannot complete its file (a non-zero exit status, a
// write error at the end) fails the file, even when every block was taken.
void TEncodeThread::CompleteEncoding(bool AErrorSeen)
{
    bool completed = true;
    if (FEncodeParams.EncoderMode == TEncoderMode::emToWMA)
        completed = FLibrary->WMAEncodeClose(FEncodingChannel);
    FEncodingChannel = 0;
    completed = FLibrary->EncodeStop(FChan) && completed;
    const bool stalled = !completed && FLibrary->EncoderStalled(FChan);
    FLibrary->StreamFree(FChan);
    FChan = 0;
    if (completed)
        return;
    TACGlobal::AddToLog(QString("Encoding %1 failed: %2").arg(FOrgSourceName, FLibrary->LastEncoderMessage()));
    // An encoder ended by a cancel did not fail; the file is discarded as cancelled.
    if (AErrorSeen || Terminated())
        return;
    FFileList.SetModified(FActiveIndex, false);
    if (stalled) {
        FailStalledEncoder();
        return;
    }
    FErrorList << QString("The encoder did not complete the file. File: %1").arg(FOrgSourceName);
    AddErrorItem(TRunMessages::Text(rmEncoderDidNotComplete));
}

void TEncodeThread::TransferTagsOfFile(int AIndex)
{
    if (Terminated())
        return;
    WaitWhilePaused();
    FEncoderOperation = TEncoderOperation::eoTranscodingTags;
    ReportProgress();
    // The tags come from the file the audio came from (see ProcessFile).
    const QString source = FTagSource.isEmpty() ? FFileList.GetFilename(AIndex) : FTagSource;
    const QString result = FFileList.GetOldFilename(AIndex);
    if (!FFileList.GetModified(AIndex) || !QFileInfo::exists(source) || !QFileInfo::exists(result))
        return;
    // Carries the source's tags, pictures and ReplayGain into the result. An exception it raises
    // fails this file only (see ProcessFileContained); a result whose tags are incomplete is
    // converted with a warning.
    // A track gets its own tags; a whole album image's FLAC result keeps the image's cue sheet.
    const auto albumTags = TAlbumTrack::TagAdjustment(FFileList, AIndex, FEncodeParams, result);
    const QString incomplete = TTagTranscoder::TranscodeTags(source, result, nullptr, -1, false, albumTags);
    const QLatin1String unreadable(TTagTranscoder::SourceTagsUnreadable);
    if (incomplete.startsWith(unreadable))
        AddWarningItem(TRunMessages::Text(rmSourceTagsUnreadable) + incomplete.mid(unreadable.size()));
    else if (!incomplete.isEmpty())
        AddWarningItem(TRunMessages::Text(rmTagsNotWritten, {incomplete}));
}

int TEncodeThread::ItemOfResult(const QString& AResult) const
{
    if (FSchedule)
        return FSchedule->ItemOfResult(AResult);
    for (int i = 0; i < FFileList.GetCount(); ++i)
        if (FFileList.GetOldFilename(i) == AResult)
            return i;
    return -1;
}

QStringList TEncodeThread::CompletedResults() const
{
    QStringList results;
    for (int i = 0; i < FFileList.GetCount(); ++i)
        if (FFileList.GetModified(i) && QFileInfo::exists(FFileList.GetOldFilename(i)))
            results << FFileList.GetOldFilename(i);
    return results;
}

void TEncodeThread::RunGainTools(const QStringList& AResults)
{
    const TGainToolCommand gain = GainToolCommand(FEncodeParams);
    FIsTrackGain = gain.TrackGain;
    if (!gain.Enabled || AResults.isEmpty())
        return;
    FEncoderOperation = TEncoderOperation::eoNormalizing;
    if (!gain.TrackGain) {
        FPercent = 100;
        ReportProgress();
        const QString failure = RunGainProgram(gain, AResults);
        if (!failure.isEmpty())
            WarnGainNotApplied(AResults, failure);
        return;
    }
    for (int i = 0; i < AResults.size() && !Terminated(); ++i) {
        FCurrentFile = std::max(ItemOfResult(AResults[i]), 0);
        FPercent = PercentOf(i + 1, AResults.size());
        ReportProgress();
        const QString failure = RunGainProgram(gain, {AResults[i]});
        if (!failure.isEmpty())
            WarnGainNotApplied({AResults[i]}, failure);
    }
}

QString TEncodeThread::RunGainProgram(const TGainToolCommand& ACommand, const QStringList& AFiles)
{
    const qint64 limit = static_cast<qint64>(FEncodeParams.EncoderStallSeconds) * 1000 * TStallWatch::HelperLimitFactor;
    // The results have their sources' dates by now; the gain program's rewrite must not lose them.
    std::vector<TResultFileDates> kept;
    if (FEncodeParams.KeepFileDates)
        for (const QString& file : AFiles)
            kept.push_back(TResultFileDates::OfPath(file));
    const QString failure = TGainProgramRun::Run(ACommand, AFiles, [this] { return Terminated(); }, limit);
    for (size_t i = 0; i < kept.size(); ++i) {
        const int item = ItemOfResult(AFiles[static_cast<int>(i)]);
        FOrgSourceName = item >= 0 ? FFileList.GetFilename(item) : AFiles[static_cast<int>(i)];
        KeepDates(AFiles[static_cast<int>(i)], kept[i]);
    }
    return failure;
}

void TEncodeThread::KeepDates(const QString& AResult, const TResultFileDates& ADates)
{
    const QString failure = ADates.ApplyTo(AResult);
    if (failure.isEmpty())
        return;
    TACGlobal::AddToLog(QString("The dates of %1 were not kept: %2").arg(AResult, failure));
    AddWarningItem(TRunMessages::Text(rmDatesNotKept, {failure}));
}

// The files stay converted; each one is marked with the reason its gain values are missing.
void TEncodeThread::WarnGainNotApplied(const QStringList& AResults, const QString& AReason)
{
    for (const QString& result : AResults) {
        const int item = ItemOfResult(result);
        FOrgSourceName = item >= 0 ? FFileList.GetFilename(item) : result;
        FOrgTrack = item >= 0 ? FFileList.GetCueTrack(item) : 0;
        AddWarningItem(TRunMessages::Text(rmReplayGainNotApplied, {AReason}));
    }
}

bool TEncodeThread::CheckResultAudio(const QString& AResult)
{
    const HSTREAM stream = FLibrary->StreamCreateFile(false, AResult, 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
    if (stream == 0) {
        FErrorList << QString("The encoder's result is not a readable audio file. File: %1").arg(FOrgSourceName);
        AddErrorItem(TRunMessages::Text(rmResultNotReadable));
        return false;
    }
    const int rate = std::max(FLibrary->ChannelGetInfo(stream).Frequency, 8000);
    const double tolerance = LengthToleranceFrames / rate + LengthToleranceSeconds;
    double seconds = FLibrary->ChannelBytes2Seconds(stream, FLibrary->ChannelGetLength(stream, BASS_POS_BYTE));
    // Some containers only estimate their length; the decoded audio has the last word.
    if (std::abs(seconds - FDecodedSeconds) > tolerance)
        seconds = DecodedSecondsOf(stream);
    FLibrary->StreamFree(stream);
    if (std::abs(seconds - FDecodedSeconds) <= tolerance)
        return true;
    const QStringList lengths = {ShortDurationText(seconds), ShortDurationText(FDecodedSeconds)};
    FErrorList << QString("The encoder's result is damaged (%1). File: %2")
                      .arg(TRunMessages::English(rmResultLengthDiffers, lengths), FOrgSourceName);
    AddErrorItem(TRunMessages::Text(rmResultLengthDiffers, lengths));
    return false;
}

bool TEncodeThread::VerifyLosslessResult(const QString& AResult)
{
    if (!FLosslessVerifier.Active())
        return true;
    if (FEncodeParams.BeforeLosslessCheck)
        FEncodeParams.BeforeLosslessCheck(AResult);
    const QString problem = FLosslessVerifier.Verify(*FLibrary, AResult);
    if (problem.isEmpty()) {
        AddTraceLine("Lossless check passed: " + AResult);
        return true;
    }
    FErrorList << QString("The %1. File: %2").arg(problem, FOrgSourceName);
    AddErrorItem(TRunMessages::Translated(problem));
    return false;
}

double TEncodeThread::DecodedSecondsOf(HSTREAM AStream)
{
    char buffer[BlockSize];
    qint64 bytes = 0;
    while (FLibrary->ChannelIsActive(AStream) != BASS_ACTIVE_STOPPED) {
        const int decoded = FLibrary->ChannelGetData(AStream, buffer, BlockSize);
        if (decoded < 0)
            break;
        bytes += decoded;
    }
    return FLibrary->ChannelBytes2Seconds(AStream, bytes);
}

// After a cancel only the results that are in place count as converted: the files after the one
// in progress were never started, and results that waited for the album gain are gone with the
// run folder. Every file that was not converted says why.
void TEncodeThread::MarkCancelled()
{
    for (int i = 0; i < FFileList.GetCount(); ++i) {
        // Beside other workers, this one answers for the items it took only.
        if (FSchedule && !std::any_of(FItemOutputs.begin(), FItemOutputs.end(), [i](const TItemOutput& AOutput) {
                return AOutput.Index == i;
            }))
            continue;
        if (FFileList.GetModified(i) && IsRunResult(FFileList.GetOldFilename(i)))
            continue;
        FFileList.SetModified(i, false);
        FOrgSourceName = FFileList.GetFilename(i);
        FOrgTrack = FFileList.GetCueTrack(i);
        const bool recorded = std::any_of(FErrorFileList.begin(), FErrorFileList.end(), [&](const auto& AItem) {
            return AItem->Filename == FOrgSourceName && AItem->Track == FOrgTrack && !AItem->Warning;
        });
        if (!recorded)
            AddCancelledItem();
    }
}

// Moves one result to its final name under the conflict policy. A failed move fails the file and
// removes its result: nothing stays hidden in a temporary folder the user is never shown; the
// reason the move failed goes to the error list, the file's record and the journal.
bool TEncodeThread::MoveResult(int AIndex)
{
    const QString encoded = FFileList.GetOldFilename(AIndex);
    const QString source = FFileList.GetFilename(AIndex);
    // A file that failed has no result worth keeping; it must not replace anything either.
    if (!FFileList.GetModified(AIndex))
        return false;
    const QString extension = TOutputNaming::ExtractFileExt(encoded);
    // A track is named after itself, and a pattern reads the track's tags, which its result has.
    const bool track = TAlbumTrack::IsTrack(FFileList.Item(AIndex));
    QString final = TResultPlacement::PlannedName(FEncodeParams, track ? TAlbumTrack::NamingSource(FFileList.Item(AIndex)) : source,
                                                  FFileList.GetBaseFolder(AIndex), extension,
                                                  track ? encoded : (FTagSource.isEmpty() ? source : FTagSource));
    AddTraceLine(QString(FEncodeParams.CustomFolder.isEmpty() ? "DestFile(6): " : "DestFile(5): ") + final);
    // A tree or a pattern may name folders that are not there yet.
    if (TResultPlacement::UsesTreeOrPattern(FEncodeParams))
        QDir().mkpath(QFileInfo(final).absolutePath());
    AddTraceLine("SourceFile: " + encoded);
    FOrgSourceName = source;
    FOrgTrack = FFileList.GetCueTrack(AIndex);
    // Rows planning one name take it in list order: the earlier rows' results come first.
    if (FSchedule)
        FSchedule->WaitForEarlierRows(AIndex);
    // Beside other workers, choosing a free name and taking it is one step.
    std::unique_ptr<QMutexLocker<QMutex>> placement;
    if (FSchedule)
        placement = std::make_unique<QMutexLocker<QMutex>>(&FSchedule->PlacementLock());
    const bool number = !FEncodeParams.OverwriteExistingFiles && FEncodeParams.AppendNumberOnExistingFiles;
    const QString claimed = ClaimedByThisRun(final, AIndex);
    if (!claimed.isEmpty() && !number) {
        // Results of one run never replace each other, nor a source still to be read.
        TACGlobal::AddToLog(QString("Unable to rename file: %1 to %2: %3; the converted file was removed").arg(encoded, final, claimed));
        FErrorList << QString("Unable to move the result to %1: %2").arg(final, claimed);
        FailFile(AIndex, claimed);
        return false;
    }
    const bool replace = FEncodeParams.OverwriteExistingFiles;
    QString error;
    bool moved = false;
    const QString wanted = final;
    for (int attempt = 0; attempt < MaxNumberedNames && !moved; ++attempt) {
        if (number && (QFileInfo::exists(final) || !ClaimedByThisRun(final, AIndex).isEmpty()))
            final = FreeNumberedName(wanted);
        moved = TOutputNaming::MoveFile(encoded, final, replace, error);
        // Another program may take a numbered name between the choice and the move.
        if (!moved && !(number && QFileInfo::exists(final)))
            break;
    }
    if (moved) {
        TACGlobal::AddToLog("File renamed to: " + final);
        FFileList.UpdateFilenames(AIndex, final, source);
        FRunResults << CleanAbsolutePath(final);
        FRunResultPaths.insert(FRunResults.last());
        FRunResultKeys.insert(FileKeyOf(final));
        if (FEncodeParams.KeepFileDates)
            KeepDates(final, FSourceDates);
        if (FSchedule)
            FSchedule->AddResult(final, AIndex);
        return true;
    }
    TACGlobal::AddToLog(QString("Unable to rename file: %1 to %2: %3; the converted file was removed").arg(encoded, final, error));
    FOrgSourceName = source;
    FErrorList << QString("Unable to move the result to %1 (%2); the converted file was removed. File: %3")
                      .arg(final, error, source);
    FailFile(AIndex, QString("Unable to move the result to %1: %2").arg(final, error));
    return false;
}

QString TEncodeThread::ClaimedByThisRun(const QString& AFinal, int AIndex)
{
    // The earlier rows planning this name are final by now (see MoveResult): a result of theirs
    // in place takes it, a failed one gave it back.
    if (IsRunResult(AFinal))
        return "a result of this run has the same name";
    if (FSourcePaths.isEmpty()) {
        for (int i = 0; i < FFileList.GetCount(); ++i) {
            const QString source = FFileList.GetFilename(i);
            FSourcePaths.insert(CleanAbsolutePath(source), i);
            const TFileKey key = FileKeyOf(source);
            if (key != TFileKey())
                FSourceKeys.insert(key, i);
        }
    }
    const int byPath = FSourcePaths.value(CleanAbsolutePath(AFinal), AIndex);
    const TFileKey key = FileKeyOf(AFinal);
    const int byKey = key == TFileKey() ? AIndex : FSourceKeys.value(key, AIndex);
    if (byPath != AIndex || byKey != AIndex)
        return "a source of this run has the same name";
    return QString();
}

bool TEncodeThread::IsRunResult(const QString& APath) const
{
    if (FSchedule && FSchedule->IsResult(APath))
        return true;
    if (FRunResultPaths.contains(CleanAbsolutePath(APath)))
        return true;
    const TFileKey key = FileKeyOf(APath);
    return key != TFileKey() && FRunResultKeys.contains(key);
}

QString TEncodeThread::FreeNumberedName(const QString& AFinal) const
{
    QString candidate;
    for (int n = 1; n < MaxNumberedNames; ++n) {
        candidate = TOutputNaming::NumberedName(AFinal, n);
        if (!QFileInfo::exists(candidate) && !IsRunResult(candidate)
            && !(FSchedule && FSchedule->PlannedByOtherRow(candidate, FActiveIndex)))
            return candidate;
    }
    return candidate;
}

void TEncodeThread::DeleteFolderContents(const QString& AFolder)
{
    QDir folder(AFolder);
    if (AFolder.isEmpty() || !folder.exists())
        return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    QDir().rmdir(AFolder);
}
