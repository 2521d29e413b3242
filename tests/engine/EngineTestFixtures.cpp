/*
 * Builds what the engine tests work on: short tone or white-noise files written by ffmpeg (mpcenc
 * for Musepack), facts about a result read back through ffprobe and ffmpeg, and a full conversion
 * run. JobFor fills a TEncodeParams with fixed settings for each format. RunJob hands that job to
 * a TEncodeWaitThread, runs a local event loop until the thread finishes or a time limit passes,
 * then copies its errors and per-item results into a TRunOutcome. Every external program here is
 * started through TestSupport::Run.
 */
#include "EngineTestFixtures.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

namespace EngineFixtures {

namespace {

// "-v error" keeps ffmpeg quiet except for errors, and "-y" overwrites an existing output without
// asking, so a fixture can be remade at the same path.
bool RunFFmpeg(const QStringList& AArguments)
{
    return TestSupport::Run("ffmpeg", QStringList{"-v", "error", "-y"} + AArguments).ExitCode == 0;
}

// Builds a lavfi sine input at 440 Hz. For example, ToneInput(0.5, 44100, 2) gives
// "sine=frequency=440:sample_rate=44100:duration=0.5" followed by "-ac 2".
QStringList ToneInput(double ASeconds, int ARate, int AChannels)
{
    return {"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(ARate).arg(ASeconds),
            "-ac", QString::number(AChannels)};
}

// FFmpeg's encoder arguments for each fixture format it can write itself.
QStringList EncoderArguments(const QString& APath)
{
    // This must be checked before the suffix, because an Apple Lossless name also has the suffix
    // "m4a" and would otherwise get the AAC encoder. The check is case-sensitive, while the suffix
    // checks below are not.
    if (APath.endsWith("-alac.m4a"))
        return {"-c:a", "alac"};
    const QString extension = QFileInfo(APath).suffix().toLower();
    if (extension == "wav") return {"-c:a", "pcm_s16le"};
    if (extension == "flac") return {"-c:a", "flac"};
    if (extension == "mp3") return {"-c:a", "libmp3lame", "-b:a", "128k"};
    if (extension == "mp2") return {"-c:a", "mp2", "-b:a", "192k"};
    if (extension == "ogg") return {"-c:a", "libvorbis", "-q:a", "3"};
    if (extension == "wv") return {"-c:a", "wavpack"};
    // "-f adts" forces a bare ADTS stream, since ".aac" has no container of its own.
    if (extension == "aac") return {"-c:a", "aac", "-b:a", "128k", "-f", "adts"};
    if (extension == "m4a") return {"-c:a", "aac", "-b:a", "128k"};
    if (extension == "wma") return {"-c:a", "wmav2", "-b:a", "128k"};
    // An empty list tells MakeSource the format is not supported, so it returns false without
    // starting ffmpeg.
    return {};
}

} // namespace

bool MakeSource(const QString& APath, double ASeconds, int ARate, int AChannels)
{
    // Creates the parent folder first, so callers can pass nested paths such as "in/one.wav".
    QDir().mkpath(QFileInfo(APath).absolutePath());
    if (APath.toLower().endsWith(".mpc")) {
        // FFmpeg has no Musepack encoder: the format's own encoder makes it from a WAV file.
        const QString wave = APath + ".source.wav";
        // The temporary name ends in ".wav", so the recursive call takes the ffmpeg branch.
        // Because of the &&, mpcenc is not started if the WAV could not be made.
        const bool made = MakeSource(wave, ASeconds, ARate, AChannels)
                          && TestSupport::Run("mpcenc", {"--standard", "--overwrite", wave, APath}).ExitCode == 0;
        // The intermediate WAV is removed whether or not mpcenc succeeded.
        QFile::remove(wave);
        return made;
    }
    const QStringList encoder = EncoderArguments(APath);
    return !encoder.isEmpty() && RunFFmpeg(ToneInput(ASeconds, ARate, AChannels) + encoder + QStringList{APath});
}

bool MakeNoiseSource(const QString& APath, int ABits, int AChannels, double ASeconds)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    // The sample rate is always FixtureRate. The fixed seed makes each call with the same
    // arguments produce the same samples.
    const QStringList noise = {"-f", "lavfi", "-i",
                               QString("anoisesrc=color=white:amplitude=0.5:sample_rate=%1:duration=%2:seed=17")
                                   .arg(FixtureRate)
                                   .arg(ASeconds),
                               "-ac", QString::number(AChannels)};
    const QString extension = QFileInfo(APath).suffix().toLower();
    // Any ABits above 16 counts as deep. WAV then gets 24-bit samples, FLAC stores s32 with ABits
    // as the raw sample depth, and WavPack uses planar s32.
    const bool deep = ABits > 16;
    QStringList encoder;
    if (extension == "wav")
        encoder = {"-c:a", deep ? "pcm_s24le" : "pcm_s16le"};
    else if (extension == "flac")
        encoder = {"-c:a", "flac", "-sample_fmt", deep ? "s32" : "s16", "-bits_per_raw_sample", QString::number(ABits)};
    else if (extension == "wv")
        encoder = {"-c:a", "wavpack", "-sample_fmt", deep ? "s32p" : "s16p"};
    // Extensions other than wav, flac and wv leave the encoder list empty, so the function returns
    // false.
    return !encoder.isEmpty() && RunFFmpeg(noise + encoder + QStringList{APath});
}

QString DecodedPCMDigest(const QString& APath)
{
    const auto output =
        TestSupport::Run("ffmpeg", {"-v", "error", "-i", APath, "-map", "0:a:0", "-c:a", "pcm_s32le", "-f", "md5", "-"});
    // Returns an empty string when ffmpeg fails.
    return output.ExitCode == 0 ? QString::fromLatin1(output.StandardOutput).trimmed() : QString();
}

TProbe Probe(const QString& APath)
{
    TProbe probe;
    const auto output = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=codec_name,sample_rate,channels:format=format_name",
                                                     "-of", "json", APath});
    // If ffprobe prints nothing parseable, the root object is empty and the streams check below
    // returns a probe with all fields at their zero defaults.
    const QJsonObject root = QJsonDocument::fromJson(output.StandardOutput).object();
    const QJsonArray streams = root.value("streams").toArray();
    if (streams.isEmpty())
        return probe;
    const QJsonObject stream = streams.first().toObject();
    probe.Codec = stream.value("codec_name").toString();
    // ffprobe's JSON gives sample_rate as a string but channels as a number, so the two are read
    // differently.
    probe.SampleRate = stream.value("sample_rate").toString().toInt();
    probe.Channels = stream.value("channels").toInt();
    probe.Container = root.value("format").toObject().value("format_name").toString();
    const auto decoded = TestSupport::Run("ffmpeg", {"-v", "error", "-i", APath, "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    if (decoded.ExitCode == 0 && probe.Channels > 0)
        probe.DecodedFrames = decoded.StandardOutput.size() / (2 * probe.Channels);
    return probe;
}

TEncodeParams JobFor(TEncoderMode AMode, const TToolFileList& AFiles, const QString& AOutputFolder)
{
    TEncodeParams job;
    job.EncoderMode = AMode;
    // Only the address is stored, so AFiles must outlive the returned job and any run of it.
    job.FileList = &AFiles;
    // A trailing slash is added when missing, so "/x/out" becomes "/x/out/". An empty folder stays
    // empty.
    job.CustomFolder = AOutputFolder.isEmpty() || AOutputFolder.endsWith('/') ? AOutputFolder : AOutputFolder + '/';
    SetEncoderLocations(job, TestSupport::BuildDir() + "/Encoders");
    job.MP3EncodeParams.EncodeInCBR = true;
    job.MP3EncodeParams.CBRPreset = 1;
    // This runs after the CBR fields are set because the switches are derived from them.
    job.MP3EncodeParams.LamePreset = BuildLameSwitches(job.MP3EncodeParams);
    job.FLACEncodeParams.FLACCompression = 5;
    job.OggEncodeParams.OggQuality = 3;
    job.MPCEncodeParams.Quality = 1;
    job.WAVPackEncodeParams.Quality = 0;
    job.WMAEncodeParams = TWMAEncodeParams{44100, 2, true, 128, 50};
    for (TAACEncodeParams* aac : {&job.AACEncodeParams, &job.MP4EncodeParams, &job.M4AEncodeParams})
        aac->VBRQuality = 2;
    // Without this, a rerun into a folder that already holds results would not replace them.
    job.OverwriteExistingFiles = true;
    return job;
}

TRunOutcome RunJob(const TEncodeParams& AJob, const QString& ATempFolder,
                   const std::function<void(TEncodeWaitThread&)>& AOnProgress)
{
    TRunOutcome outcome;
    TEncodeWaitThread thread(AJob, nullptr);
    thread.SetTempFolder(ATempFolder);
    QThread* caller = QThread::currentThread();
    thread.SetThreadMethod([&] {
        ++outcome.ProgressReports;
        // The flag starts true and turns false for good as soon as any callback runs on a
        // different thread.
        outcome.CallbacksOnCallerThread = outcome.CallbacksOnCallerThread && QThread::currentThread() == caller;
        if (AOnProgress)
            AOnProgress(thread);
    });
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    // The limit is 120000 ms, two minutes. After it, the loop quits even though the thread has not
    // finished.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a hung run fails the test instead of CI
    thread.start();
    loop.exec();
    // If the thread is still running one second after the loop ends, the outcome is returned with
    // only the progress fields filled in.
    if (!thread.wait(1000))
        return outcome;
    outcome.ErrorList = thread.ErrorList();
    for (const auto& item : thread.ErrorFileList())
        outcome.ErrorRecords.append({item->Filename, item->Error});
    // Results and Modified are filled at the same index, so entry i of each describes the same
    // item.
    for (int i = 0; i < thread.ResultList().GetCount(); ++i) {
        outcome.Results << thread.ResultList().GetOldFilename(i);
        outcome.Modified << thread.ResultList().GetModified(i);
    }
    return outcome;
}

QStringList FilesIn(const QString& AFolder)
{
    // Returns bare names sorted by name, including hidden files but not folders.
    return QDir(AFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace EngineFixtures
