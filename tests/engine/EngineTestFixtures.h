#pragma once

#include "engine/EncoderTypesUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TEncodeWaitThread;

// Fixtures of the engine tests: short audio files made by the tests themselves, what
// independent tools (ffprobe, ffmpeg) say about results, and a conversion run on the engine.
namespace EngineFixtures {

constexpr int FixtureRate = 44100;
constexpr double FixtureSeconds = 1.0;

// A tone of ASeconds in the format the extension names (".wav", ".flac", ".mp3", ".mp2", ".ogg",
// ".mpc", ".wv", ".aac", ".m4a", ".wma"; "-alac.m4a" gives Apple Lossless), made with FFmpeg or
// the format's own encoder. False when the tools failed.
bool MakeSource(const QString& APath, double ASeconds = FixtureSeconds, int ARate = FixtureRate, int AChannels = 2);
// White noise of ABits (16 or 24) in a ".wav", ".flac" or ".wv" file, so every bit of every
// sample carries something and a lost bit shows.
bool MakeNoiseSource(const QString& APath, int ABits, int AChannels = 2, double ASeconds = FixtureSeconds);
// FFmpeg's MD5 of the decoded samples as 32-bit integers: equal for equal PCM, whatever the
// container, codec or stored resolution.
QString DecodedPCMDigest(const QString& APath);

// What ffprobe reports about the first audio stream, and how many sample frames FFmpeg decodes.
struct TProbe
{
    QString Codec;
    int SampleRate = 0;
    int Channels = 0;
    qint64 DecodedFrames = 0;
    QString Container;
};
TProbe Probe(const QString& APath);

// A job for AMode with the programs of the build's Encoders folder and PATH.
TEncodeParams JobFor(TEncoderMode AMode, const TToolFileList& AFiles, const QString& AOutputFolder);

// What a finished run leaves.
struct TRunOutcome
{
    QStringList ErrorList;
    QList<QPair<QString, QString>> ErrorRecords; // source, error text
    QStringList Results;     // OldFilename of every item
    QList<bool> Modified;
    int ProgressReports = 0;
    bool CallbacksOnCallerThread = true;
};

// Runs a job through TEncodeWaitThread on this thread's event loop. AOnProgress runs inside
// every progress callback (on this thread) with the relay.
TRunOutcome RunJob(const TEncodeParams& AJob, const QString& ATempFolder,
                   const std::function<void(TEncodeWaitThread&)>& AOnProgress = {});

// Files directly in AFolder.
QStringList FilesIn(const QString& AFolder);

} // namespace EngineFixtures
