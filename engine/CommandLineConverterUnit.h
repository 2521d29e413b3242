#pragma once

#include "engine/AlbumSourcesUnit.h"
#include "engine/EncoderTypesUnit.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class TACRegistryUnit;
class TEncodeWaitThread;
class TTerminationSignals;
class QTextStream;

// The command-line converter: `telvane-audio-converter -convert --format ... FILE|FOLDER...`.
// AArguments are the program's arguments after "-convert". Returns the process exit code:
// 0 when every file was converted (or skipped), 1 when any failed or the run was cancelled
// (also by Ctrl+C, SIGTERM, SIGHUP or SIGQUIT), 2 for a usage error.
int RunConvertCommand(const QStringList& AArguments);

// What the switches of one command ask for.
struct TConverterOptions
{
    bool Help = false;
    TEncodeParams Job;               // format, encoder settings and conflict policy
    QString OutputFolder;            // empty: each result next to its source
    bool DeleteSources = false;
    int ConflictPolicy = 1;          // 0 overwrite, 1 skip, 2 append a number
    QStringList Inputs;              // files and folders as given
    // Album images with a cue sheet become their tracks (the setting "CueSheetTracks"; --no-cue
    // converts them whole).
    bool UseCueSheets = true;
    QString CueSheetCodePage;        // the setting "CueSheetCodePage"
};

// Runs one command over the conversion engine: collects the sources, skips those whose result
// exists under the skip policy, runs the encode threads with progress on the console, deletes
// the sources when asked and prints the results.
class TCommandLineConverter
{
public:
    // ASettings gives the defaults of every switch (Options.dat).
    explicit TCommandLineConverter(const TACRegistryUnit& ASettings);
    ~TCommandLineConverter();

    // Reads the switches; false with AError for a usage error.
    bool ParseArguments(const QStringList& AArguments, TConverterOptions& AOptions, QString& AError) const;
    int Run(const TConverterOptions& AOptions);
    static QString HelpText();

private:
    struct TRow;
    void CollectSources(const TConverterOptions& AOptions);
    // "[i/n] source" of the engine's item AIndex.
    QString SourceLine(int AIndex) const;
    // Deletes an album's sheet and images once every one of its tracks was converted.
    void DeleteConvertedAlbums();
    void SkipExistingResults(const TConverterOptions& AOptions);
    static TEncodeParams PlacedJob(const TConverterOptions& AOptions);
    bool EnsureOutputFolder(const QString& AFolder);
    bool ConvertCollected(const TConverterOptions& AOptions);
    void ShowProgress();
    void ShowParallelProgress();
    void TakeResults(const TEncodeWaitThread& AThread);
    void DeleteConvertedSources();
    int PrintResults();
    void PrintLine(const QString& AText);
    void ClearBar();

    const TACRegistryUnit& FSettings;
    std::unique_ptr<QTextStream> FOut;
    std::unique_ptr<QTextStream> FErr;
    bool FTerminal = false;
    bool FBarShown = false;
    int FBarLines = 1;
    QSet<int> FAnnounced;
    std::vector<TRow> FRows;
    std::vector<TAlbumSource> FSources; // the rows handed to the engine, in order
    TEncodeWaitThread* FThread = nullptr;
    int FLastReportedFile = -1;
    TEncoderOperation FLastOperation = TEncoderOperation::eoUndefined;
    bool FCancelled = false;
    std::unique_ptr<TTerminationSignals> FSignals;
};
