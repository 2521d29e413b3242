#include "engine/EncodeThreadUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/OutputNamingUnit.h"
#include "tagtransfer/TagTranscoderUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The trace goes to the debugger output only; switch it on with
// QT_LOGGING_RULES="tac.engine.trace.debug=true".
Q_LOGGING_CATEGORY(EncodeTrace, "tac.engine.trace", QtWarningMsg)

constexpr int BlockSize = 20000;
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
    FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(TEncoderErrorItem{FOrgSourceName, AText}));
}

void TEncodeThread::AddWarningItem(const QString& AText)
{
    FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(TEncoderErrorItem{FOrgSourceName, AText, true}));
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
            FLibrary->Free();
            return;
        }
        for (int i = 0; i < FFileList.GetCount(); ++i) {
            ProcessFileContained(i);
            if (Terminated())
                break;
        }
        if (!Terminated())
            RunGainTools(CompletedResults());
        if (Terminated()) {
            // Nothing is moved after a cancel; the results made so far go with the run folder
            // instead of being left behind in the temporary folder.
            DeleteFolderContents(FRunFolder);
        } else {
            MoveResultsToDestinations(FRunFolder);
        }
        FLibrary->Free();
    } catch (const std::exception& error) {
        FErrorList << QString("The conversion stopped: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        FErrorList << "The conversion stopped after an unexpected error.";
    }
}

bool TEncodeThread::StartAudioLibrary()
{
    AddTraceLine("Init BASS");
    FLibrary = std::make_unique<TAudioLibrary>();
    FLibrary->SetAbortCheck([this] { return Terminated(); });
    if (!FLibrary->Init(-1, 44100, 0, nullptr)) {
        FErrorList << "Unable to initiate BASS engine. Code: " + InitErrorReason(FLibrary->ErrorGetCode());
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
    if (QDir().mkpath(FRunFolder))
        return true;
    // Without a run folder no file can be encoded; every file fails with a record.
    FailEveryFile("Unable to create the temporary folder " + FRunFolder);
    return false;
}

void TEncodeThread::FailEveryFile(const QString& AText)
{
    FErrorList << AText;
    for (int i = 0; i < FFileList.GetCount(); ++i) {
        FOrgSourceName = FFileList.GetFilename(i);
        AddErrorItem(AText);
    }
}

// A failure inside one file's steps costs that file only.
void TEncodeThread::ProcessFileContained(int AIndex)
{
    try {
        ProcessFile(AIndex);
        return;
    } catch (const std::exception& error) {
        FOrgSourceName = FFileList.GetFilename(AIndex);
        const QString reason = QString::fromLocal8Bit(error.what());
        FErrorList << QString("Unable to convert %1: %2").arg(FOrgSourceName, reason);
        AddErrorItem(reason);
    } catch (...) {
        FOrgSourceName = FFileList.GetFilename(AIndex);
        FErrorList << QString("Unable to convert %1").arg(FOrgSourceName);
        AddErrorItem("Unexpected error");
    }
    FFileList.SetModified(AIndex, false);
    if (FChan != 0) {
        FLibrary->StreamFree(FChan);
        FChan = 0;
    }
    FEncodingChannel = 0;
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
    AddTraceLine("OrgSourceName: " + source);
    // The source is decoded where it is: a copy would double the disc traffic and could fill a
    // temporary folder kept in memory, and nothing here keeps a file from being read in place.
    FSourceFile = source;
    AddTraceLine("-->Start to encode file");
    FEncodedFileName = dest;
    EncodeCurrentFile();
    AddTraceLine("-->End of encode file: " + FEncodedFileName);
    TransferTagsOfFile(AIndex);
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
    NarrowToEncoderInput();
    FPos = FLibrary->ChannelGetLength(FChan, BASS_POS_BYTE);
    FLength = MinutesSecondsText(FLibrary->ChannelBytes2Seconds(FChan, FPos));

    FEncodingChannel = StartEncoder();
    if (FEncodingChannel == 0) {
        FEncoderString = "Could not start encoder";
        AddTraceLine("Res0: " + FEncoderString);
        AddErrorItem("Could not start encoder");
        TACGlobal::AddToLog(FLibrary->LastEncoderMessage());
        FLibrary->StreamFree(FChan);
        FChan = 0;
        return;
    }
    const bool errorSeen = !PumpBlocks();
    if (!errorSeen)
        FFileList.SetModified(FActiveIndex, true);
    CompleteEncoding(errorSeen);
    AddTraceLine("EncDone");
}

// The source reaches the encoder at its own resolution and channels where the encoder takes
// them. A source with more channels than the encoder takes is mixed down to stereo; the result
// then lacks the source's other channels, so the file is marked (and its source is never deleted).
void TEncodeThread::NarrowToEncoderInput()
{
    const TEncoderInputLimits limits = EncoderInputLimits(FEncodeParams.EncoderMode);
    FLibrary->ChannelLimitFormat(FChan, limits.MaximumChannels, limits.MaximumBits);
    const TChannelInfo format = FLibrary->ChannelGetInfo(FChan);
    if (format.Channels < format.OriginalChannels)
        AddWarningItem(QString("down-mixed to stereo: the source has %1 channels and the encoder takes at most %2")
                           .arg(format.OriginalChannels)
                           .arg(limits.MaximumChannels));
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
    if (state == BASS_ACTIVE_STOPPED) {
        FErrorList << QString("The encoder is not running. File: %1").arg(FOrgSourceName);
        AddErrorItem("The encoder is not running");
        AddTraceLine("BASS_ACTIVE_STOPPED");
        return false;
    }
    if (state == BASS_ACTIVE_PAUSED) {
        FErrorList << QString("The encoder is paused. File: %1").arg(FOrgSourceName);
        AddErrorItem("The encoder is paused");
        AddTraceLine("BASS_ACTIVE_PAUSED");
        return false;
    }
    return true;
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
    FLibrary->StreamFree(FChan);
    FChan = 0;
    if (completed)
        return;
    TACGlobal::AddToLog(QString("Encoding %1 failed: %2").arg(FOrgSourceName, FLibrary->LastEncoderMessage()));
    if (AErrorSeen)
        return;
    FFileList.SetModified(FActiveIndex, false);
    FErrorList << QString("The encoder did not complete the file. File: %1").arg(FOrgSourceName);
    AddErrorItem("The encoder did not complete the file");
}

void TEncodeThread::TransferTagsOfFile(int AIndex)
{
    if (Terminated())
        return;
    WaitWhilePaused();
    FEncoderOperation = TEncoderOperation::eoTranscodingTags;
    ReportProgress();
    const QString source = FFileList.GetFilename(AIndex);
    const QString result = FFileList.GetOldFilename(AIndex);
    if (!QFileInfo::exists(source) || !QFileInfo::exists(result))
        return;
    // Carries the source's tags, pictures and ReplayGain into the result. An exception it raises
    // fails this file only (see ProcessFileContained).
    TTagTranscoder::TranscodeTags(source, result, nullptr, -1, false);
}

int TEncodeThread::ItemOfResult(const QString& AResult) const
{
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
    constexpr int CancelCheckMilliseconds = 100;
    QProcess process;
    process.setProgram(ACommand.Program);
    process.setArguments(ACommand.Switches + AFiles);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(ACommand.ShowWindow ? QProcess::ForwardedChannels : QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return QString("cannot start %1: %2").arg(ACommand.Program, process.errorString());
    // Its output is read as it comes, so a talkative program never waits on a full pipe.
    QByteArray output;
    while (!process.waitForFinished(CancelCheckMilliseconds)) {
        output += process.readAll();
        if (Terminated()) {
            process.kill();
            process.waitForFinished(-1);
            return QString("%1 was stopped by the cancel").arg(QFileInfo(ACommand.Program).fileName());
        }
    }
    output += process.readAll();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    const QStringList lines = QString::fromLocal8Bit(output).replace('\r', '\n').split('\n', Qt::SkipEmptyParts);
    const QString ending = process.exitStatus() == QProcess::NormalExit ? QString("exit status %1").arg(process.exitCode())
                                                                        : QString("it crashed");
    return QString("%1 ended with %2%3")
        .arg(QFileInfo(ACommand.Program).fileName(), ending, lines.isEmpty() ? QString() : ": " + lines.last().trimmed());
}

// The files stay converted; each one is marked with the reason its gain values are missing.
void TEncodeThread::WarnGainNotApplied(const QStringList& AResults, const QString& AReason)
{
    for (const QString& result : AResults) {
        const int item = ItemOfResult(result);
        FOrgSourceName = item >= 0 ? FFileList.GetFilename(item) : result;
        AddWarningItem("ReplayGain not applied: " + AReason);
    }
}

void TEncodeThread::MoveResultsToDestinations(const QString& ARunFolder)
{
    QStringList kept;
    for (int i = 0; i < FFileList.GetCount(); ++i) {
        QString keptFile;
        if (!MoveResult(i, keptFile) && !keptFile.isEmpty())
            kept << keptFile;
    }
    DeleteFolderContents(ARunFolder, kept);
}

// Moves one result to its final name under the conflict policy. A failed move fails the file;
// its result is then kept (AKeptFile) and named in the error text rather than lost.
bool TEncodeThread::MoveResult(int AIndex, QString& AKeptFile)
{
    const QString encoded = FFileList.GetOldFilename(AIndex);
    const QString source = FFileList.GetFilename(AIndex);
    // A file that failed has no result worth keeping; it must not replace anything either.
    if (!FFileList.GetModified(AIndex))
        return false;
    const QString extension = TOutputNaming::ExtractFileExt(encoded);
    QString final = TOutputNaming::FinalName(source, extension, FEncodeParams.CustomFolder);
    AddTraceLine(QString(FEncodeParams.CustomFolder.isEmpty() ? "DestFile(6): " : "DestFile(5): ") + final);
    AddTraceLine("SourceFile: " + encoded);
    const bool replace = FEncodeParams.OverwriteExistingFiles;
    if (QFileInfo::exists(final) && !replace && FEncodeParams.AppendNumberOnExistingFiles) {
        const QFileInfo info(final);
        final = TOSKClassHelper::GetUniqueFilenameAppendNumber(info.absolutePath(), info.fileName(), QString(),
                                                               TOutputNaming::ExtractFileExt(final));
    }
    QString error;
    if (TOutputNaming::MoveFile(encoded, final, replace, error)) {
        TACGlobal::AddToLog("File renamed to: " + final);
        FFileList.UpdateFilenames(AIndex, final, source);
        return true;
    }
    TACGlobal::AddToLog("Unable to rename file: " + encoded);
    FOrgSourceName = source;
    FFileList.SetModified(AIndex, false);
    AKeptFile = encoded;
    FErrorList << QString("Unable to move the result to %1 (%2); it was kept as %3").arg(final, error, encoded);
    AddErrorItem(QString("Unable to move the result to %1").arg(final));
    return false;
}

void TEncodeThread::DeleteFolderContents(const QString& AFolder, const QStringList& AKeep)
{
    QDir folder(AFolder);
    if (AFolder.isEmpty() || !folder.exists())
        return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (!AKeep.contains(path))
            QFile::remove(path);
    }
    // The folder goes only when it is empty, so a kept result stays reachable.
    QDir().rmdir(AFolder);
}
