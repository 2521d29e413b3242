/*
 * Runs a whole conversion from the command line without the window. It parses switches over
 * defaults taken from the stored options, gathers the named files and folders into sources, and
 * drops sources whose result exists under the skip policy. It then hands the list to
 * TEncodeWaitThread and prints progress while a local event loop waits for the thread. The results
 * come back as rows, which drive the optional deletion of sources and album images, the results
 * table and the exit status. FRows gathers rows from every stage (refused inputs, skipped sources,
 * engine results), and FSources holds the sources left, whose indices match the thread's file
 * indices. ParseArguments fills the options that Run then uses.
 */
#include "engine/CommandLineConverterUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/ACSessionUnit.h"
#include "engine/AudioShapeUnit.h"
#include "engine/AlbumDeletionUnit.h"
#include "engine/AlbumImageUnit.h"
#include "engine/AlbumTrackUnit.h"
#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncoderTablesUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/NamingPatternUnit.h"
#include "engine/OpusEncoderUnit.h"
#include "engine/OutputNamingUnit.h"
#include "engine/RecursiveScanUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "engine/SourceIdentityUnit.h"
#include "engine/StallWatchUnit.h"
#include "util/TerminationSignalsUnit.h"

#include <QCollator>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <limits>
#include <unistd.h>
#include <utility>

namespace {

// Maps a --format word, compared without regard to case, to its encoder mode.
struct TFormatName
{
    const char* Name;
    TEncoderMode Mode;
};

// This order is also the order FormatList shows in the help and in the unknown-format error.
constexpr TFormatName FormatNames[] = {
    {"wav", TEncoderMode::emToWAVE}, {"mp3", TEncoderMode::emToMP3}, {"flac", TEncoderMode::emToFLAC},
    {"ogg", TEncoderMode::emToOgg},  {"mpc", TEncoderMode::emToMPC}, {"wv", TEncoderMode::emToWAVPack},
    {"wma", TEncoderMode::emToWMA},  {"aac", TEncoderMode::emToAAC}, {"mp4", TEncoderMode::emToMP4},
    {"m4a", TEncoderMode::emToM4A},  {"opus", TEncoderMode::emToOpus},
    {"alac", TEncoderMode::emToALAC},
};

// The index is the policy number: 0 overwrite, 1 skip, 2 number. These are the values the stored
// ConflictingFilename option holds and that PlacedJob and SkipExistingResults test.
constexpr const char* ConflictNames[] = {"overwrite", "skip", "number"};

// Exit status for any switch error, as the help text gives it.
constexpr int UsageError = 2;
// Width of the progress bar in cells, not counting the brackets.
constexpr int BarWidth = 30;
// Upper bound for --jobs.
constexpr int MaxJobs = 64;

// --- Defaults from the settings ------------------------------------------------------------

TEncodeParams JobFromSettings(const TACRegistryUnit& ASettings)
{
    TEncodeParams job;
    auto integer = [&](const char* AName, int ADefault) { return ASettings.GetInteger(QLatin1String(AName), ADefault); };
    auto boolean = [&](const char* AName) { return ASettings.GetBoolean(QLatin1String(AName)); };
    // Combo index 3 when nothing is stored; an index that maps to no mode falls back to MP3.
    const TEncoderMode activeMode = EncoderModeFromComboIndex(integer("ActiveEncoderType", 3));
    job.EncoderMode = activeMode == TEncoderMode::emUnknown ? TEncoderMode::emToMP3 : activeMode;

    TMP3EncodeParams& mp3 = job.MP3EncodeParams;
    mp3.EncodeInCBR = boolean("MP3_EncodeInCBR");
    mp3.CBRPreset = integer("MP3_CBRPreset", 5);
    mp3.VBRPreset = integer("MP3_VBRPreset", 4);
    mp3.UseMP3Gain = boolean("MP3_UseMP3Gain");
    mp3.UseMP3TrackGain = boolean("MP3_UseTrackGain");
    job.MPCEncodeParams.Quality = integer("MPC_Quality", 2);
    TOggEncodeParams& ogg = job.OggEncodeParams;
    ogg.OggQuality = integer("OGG_Quality", 4);
    ogg.UseVorbisGain = boolean("OGG_UseVorbisGain");
    ogg.UseVorbisTrackGain = boolean("OGG_UseTrackGain");
    TWMAEncodeParams& wma = job.WMAEncodeParams;
    wma.Frequency = integer("WMA_Frequency", 44100);
    wma.Channels = integer("WMA_Channels", 2);
    wma.IsCBR = boolean("WMA_EncodeInCBR");
    wma.CBRBitrate = integer("WMA_CBRBitrate", 128);
    wma.VBRBitrate = integer("WMA_VBRBitrate", 100);
    TWAVPackEncodeParams& wv = job.WAVPackEncodeParams;
    wv.Quality = integer("WAVPACK_Quality", 1);
    wv.UseWVPackGain = boolean("WAVPACK_UseVolumeGain");
    wv.UseWVPackTrackGain = boolean("WAVPACK_UseTrackGain");
    job.AACEncodeParams.VBRQuality = integer("AAC_VBRQuality", 3);
    job.MP4EncodeParams.VBRQuality = integer("MP4_VBRQuality", 3);
    job.M4AEncodeParams.VBRQuality = integer("M4A_VBRQuality", 3);
    job.FLACEncodeParams.FLACCompression = integer("FLAC_Compression", 4);
    job.FLACEncodeParams.UseFLACGain = boolean("FLAC_UseFLACGain");
    // Opus, the audio shape, result placement and album sources read their own keys from the same
    // settings.
    TOpusEncoder::ReadSettings(ASettings, job.OpusEncodeParams);
    TAudioShapeRules::ReadSettings(ASettings, job.AudioShape);
    TResultPlacement::ReadSettings(ASettings, job);
    // 0: as many files at once as the machine has cores.
    job.Jobs = std::max(integer("ConversionJobs", 0), 0);
    job.EncoderStallSeconds = TStallWatch::StallSecondsFromSettings(ASettings);
    TAlbumSources::ReadJobSettings(ASettings, job);
    return job;
}

// --- Switch values ---------------------------------------------------------------------------

bool ParseNumber(const QString& AText, int AMinimum, int AMaximum, int& AValue)
{
    // AValue is written only when the text is a whole number within [AMinimum, AMaximum].
    // Otherwise it keeps its earlier value, the one taken from the options.
    bool ok = false;
    const int value = AText.toInt(&ok);
    if (!ok || value < AMinimum || value > AMaximum)
        return false;
    AValue = value;
    return true;
}

// These overloads let IndexOf read names both from plain string tables and from format records.
const char* NameOf(const char* AName) { return AName; }
const char* NameOf(const TFormatName& AFormat) { return AFormat.Name; }

// Returns the first case-insensitive match, or -1 for none, so "MP3" finds mp3 and "Skip" gives
// policy 1.
template <typename T, size_t N>
int IndexOf(const T (&ATable)[N], const QString& AName)
{
    for (size_t i = 0; i < N; ++i)
        if (AName.compare(QLatin1String(NameOf(ATable[i])), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The position of the kbps value in MP3CBRKbps, which is what CBRPreset stores; -1 when the rate
// is not in the table.
int MP3CBRIndex(int AKbps)
{
    for (size_t i = 0; i < MP3CBRKbps.size(); ++i)
        if (MP3CBRKbps[i] == AKbps)
            return static_cast<int>(i);
    return -1;
}

// Matches the preset's description text exactly, case included, so "128-160" must be written as
// the table has it.
int MP3VBRIndex(const QString& ARange)
{
    for (size_t i = 0; i < MP3VBRPresets.size(); ++i)
        if (ARange == QLatin1String(MP3VBRPresets[i].Description))
            return static_cast<int>(i);
    return -1;
}

// Compares "--" plus the lower-cased name with each preset's switch, so a name matches when that
// preset's switch is the name after two dashes. The index found is what Quality stores.
int MPCPresetIndex(const QString& AName)
{
    for (size_t i = 0; i < MPCPresets.size(); ++i)
        if ("--" + AName.toLower() == QLatin1String(MPCPresets[i].Switch))
            return static_cast<int>(i);
    return -1;
}

// The custom switch text of the mode's encoder record; MP3 keeps its own in CustomLameParams.
QString* CustomTextOf(TEncodeParams& AJob)
{
    // WMA, Wave and Apple Lossless get nullptr, and --custom is then refused for them.
    switch (AJob.EncoderMode) {
    case TEncoderMode::emToMP3: return &AJob.MP3EncodeParams.CustomLameParams;
    case TEncoderMode::emToFLAC: return &AJob.FLACEncodeParams.CustomString;
    case TEncoderMode::emToOgg: return &AJob.OggEncodeParams.CustomString;
    case TEncoderMode::emToMPC: return &AJob.MPCEncodeParams.CustomString;
    case TEncoderMode::emToWAVPack: return &AJob.WAVPackEncodeParams.CustomString;
    case TEncoderMode::emToAAC: return &AJob.AACEncodeParams.CustomString;
    case TEncoderMode::emToMP4: return &AJob.MP4EncodeParams.CustomString;
    case TEncoderMode::emToM4A: return &AJob.M4AEncodeParams.CustomString;
    case TEncoderMode::emToOpus: return &AJob.OpusEncodeParams.CustomString;
    default: return nullptr;
    }
}

// "off", "track" or "album" for the mode's gain program.
bool ApplyGain(TEncodeParams& AJob, const QString& AValue)
{
    // Checked before any field is touched, so a bad value leaves the job unchanged.
    const QString value = AValue.toLower();
    if (value != "off" && value != "track" && value != "album")
        return false;
    // "track" turns gain on with per-track gain; "album" turns it on with per-track gain off.
    const bool on = value != "off";
    const bool track = value == "track";
    switch (AJob.EncoderMode) {
    case TEncoderMode::emToMP3:
        AJob.MP3EncodeParams.UseMP3Gain = on;
        AJob.MP3EncodeParams.UseMP3TrackGain = track;
        return true;
    case TEncoderMode::emToFLAC:
        AJob.FLACEncodeParams.UseFLACGain = on; // always per file
        return true;
    case TEncoderMode::emToOgg:
        AJob.OggEncodeParams.UseVorbisGain = on;
        AJob.OggEncodeParams.UseVorbisTrackGain = track;
        return true;
    case TEncoderMode::emToWAVPack:
        AJob.WAVPackEncodeParams.UseWVPackGain = on;
        AJob.WAVPackEncodeParams.UseWVPackTrackGain = track;
        return true;
    case TEncoderMode::emToOpus:
        AJob.OpusEncodeParams.UseLoudGain = on;
        AJob.OpusEncodeParams.UseLoudTrackGain = track;
        return true;
    default:
        // A format without a gain program accepts only "off", which changes nothing.
        return !on;
    }
}

QString WithSlash(const QString& AFolder)
{
    // PlacedJob uses this to give the output folder a trailing slash before it stores it in
    // CustomFolder.
    return AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

QString FormatList()
{
    // Gives "wav|mp3|flac|..." for the help and the unknown-format message.
    QStringList names;
    for (const TFormatName& format : FormatNames)
        names << QLatin1String(format.Name);
    return names.join('|');
}

} // namespace

// One line of the results table.
struct TCommandLineConverter::TRow
{
    // rsNotConverted is only the starting value of a fresh row; PrintResults counts it, like
    // rsFailed, as failed.
    enum TStatus { rsConverted, rsFailed, rsSkipped, rsNotConverted } Status = rsNotConverted;
    QString Source;
    // The result path; for a skipped row, the existing file that caused the skip.
    QString Result;
    QString Reason;
    // What a converted result lacks (tags, gain, part of the audio); empty for a plain success.
    QString Warning;
    // The track of an album image (with Source, the image), 0 for a whole file.
    int Track = 0;
    // Passed to TAlbumDeletion together with this track's outcome; null for whole files.
    std::shared_ptr<const TAlbumImage> Album;
    // The source as the engine read it, and whether the result landed under its final name.
    TSourceIdentity ReadSource;
    // Set by TakeResults from the thread's run results, and required before any deletion.
    bool ResultInPlace = false;

    // A row decided before the run (a failed input, a skipped source).
    static TRow Decided(TStatus AStatus, const QString& ASource, const QString& AResult, const QString& AReason)
    {
        TRow row;
        row.Status = AStatus;
        row.Source = ASource;
        row.Result = AResult;
        row.Reason = AReason;
        return row;
    }
};

// The progress bar is drawn only when standard output is a terminal; when the output is piped,
// only plain lines are printed.
TCommandLineConverter::TCommandLineConverter(const TACRegistryUnit& ASettings)
    : FSettings(ASettings), FOut(std::make_unique<QTextStream>(stdout)), FErr(std::make_unique<QTextStream>(stderr)),
      FTerminal(::isatty(STDOUT_FILENO) == 1)
{
}

TCommandLineConverter::~TCommandLineConverter() = default;

// %1 lists the format words and %2 the naming-pattern keys, each in braces.
QString TCommandLineConverter::HelpText()
{
    return QString(
               "Usage: telvane-audio-converter -convert [--format FORMAT] [--output-folder DIR | --same-folder]\n"
               "           [--conflict overwrite|skip|number] [--delete-sources] [encoder switches] FILE|FOLDER...\n"
               "\n"
               "Converts the files named, and the audio files of the folders named (with their subfolders),\n"
               "into one format. Every switch without a value on the command line takes the value of the\n"
               "program's options (Options.dat).\n"
               "\n"
               "  --format FORMAT          %1\n"
               "  --output-folder DIR      write the results into DIR (created when missing)\n"
               "  --same-folder            write each result next to its source\n"
               "  --conflict POLICY        when a result's name exists: overwrite it, skip the source\n"
               "                           before converting, or append a number to the new name\n"
               "  --keep-tree              with an output folder: keep each source's folder below the\n"
               "                           folder named on the command line\n"
               "  --name PATTERN           name results by their tags, e.g. \"{albumartist}/{album}/{track:02} - {title}\"\n"
               "                           (keys: %2; numbers take :02 padding)\n"
               "  --verify, --no-verify    decode each FLAC, WAVPack, Apple Lossless (alac) and Wave result\n"
               "                           again and compare it with the audio that went in (default: for\n"
               "                           lossless sources)\n"
               "  --keep-dates             give each result its source's modification and access time\n"
               "                           (default: the setting KeepFileDates, off unless changed)\n"
               "  --jobs N                 convert N files at once (default: one per core; 1: one after another)\n"
               "  --stall-timeout S        fail a file whose encoder shows no sign of life (takes no input,\n"
               "                           writes nothing) for S seconds (default: the setting\n"
               "                           EncoderStallSeconds, 300 unless changed; 0: no limit); gain\n"
               "                           programs get ten times as long\n"
               "  --delete-sources         delete each source that was converted (never one that is\n"
               "                           also its own result); an album image and its cue sheet only\n"
               "                           when every track of the sheet was converted\n"
               "  --no-cue                 convert album images whole instead of one file per track of\n"
               "                           their cue sheet (a .cue file then stands for its images)\n"
               "\n"
               "Encoder switches (each applies when its format is chosen):\n"
               "  --mp3-cbr KBPS           MP3 constant bit rate: 96, 128, 160, 192, 256 or 320\n"
               "  --mp3-vbr RANGE          MP3 variable bit rate: 96-128, 128-160, 160-192, 192-256, 256-320\n"
               "  --flac-compression N     FLAC compression level 0 to 8\n"
               "  --ogg-quality N          Ogg Vorbis quality 0 to 10\n"
               "  --mpc-preset NAME        MPC preset: thumb, radio, standard, extreme or insane\n"
               "  --wv-mode MODE           WAVPack: fast or high\n"
               "  --wma-bitrate KBPS       WMA constant bit rate\n"
               "  --wma-vbr QUALITY        WMA quality 1 to 100 (mapped to a constant rate)\n"
               "  --wma-frequency HZ       WMA sample rate\n"
               "  --wma-channels N         WMA channel count (1 or 2)\n"
               "  --aac-quality N          AAC, MP4 and M4A quality step 0 (~30 kbps) to 10 (~305 kbps)\n"
               "  --opus-bitrate KBPS      Opus bit rate 6 to 510\n"
               "  --opus-mode MODE         Opus: vbr, cvbr (constrained) or cbr\n"
               "  --rate HZ|keep           sample rate of every result but WMA's (keep: the source's, or the\n"
               "                           nearest rate the encoder takes)\n"
               "  --bits N|keep            bit depth of WAV and WAVPack (8, 16, 24, 32) and FLAC (16, 24)\n"
               "                           results; a lower depth than the source's is dithered\n"
               "  --channels 1|2|keep      mono or stereo results (all but WMA); more channels are mixed down\n"
               "  --gain off|track|album   ReplayGain for MP3, FLAC (per file), Ogg Vorbis, WAVPack and Opus\n"
               "  --custom SWITCHES        the encoder's own switches instead of the settings above\n"
               "                           (MPC, WAVPack, AAC, MP4 and M4A: must name the input \"-\"\n"
               "                           and, for AAC/MP4/M4A, the output switch)\n"
               "  --help                   this text\n"
               "\n"
               "Ctrl+C, SIGTERM, SIGHUP and SIGQUIT cancel the run like the Cancel button: the encoder is\n"
               "ended, the file being converted and the temporary folder are removed, the files finished\n"
               "before it stay in place and are listed; no source is deleted. The exit status is then 1.\n"
               "Exit status: 0 all converted, 1 any file failed or converted incomplete (tags, gain or audio\n"
               "missing) or the run was cancelled, 2 usage error.\n")
        .arg(FormatList(), "{" + TNamingPattern::Keys().join("}, {") + "}");
}

// Works in two passes. The first takes inputs and the switches not tied to a format, and keeps
// every other switch with its value. The second applies those once the format is known, wherever
// --format came on the line. Every option starts from the stored settings, so a switch only
// overrides them. Returns false with AError set at the first bad switch.
bool TCommandLineConverter::ParseArguments(const QStringList& AArguments, TConverterOptions& AOptions,
                                           QString& AError) const
{
    AOptions.Job = JobFromSettings(FSettings);
    // An empty OutputFolder means each result goes next to its source; the stored same-folder
    // choice wins over the saved folder.
    AOptions.OutputFolder = FSettings.GetBoolean("OutputToSameFolder") ? QString() : FSettings.GetString("SaveToFolder");
    // The stored policy, 1 (skip) when none is stored.
    AOptions.ConflictPolicy = FSettings.GetInteger("ConflictingFilename", 1);
    AOptions.UseCueSheets = TAlbumSources::UseSheetsSetting(FSettings);
    AOptions.CueSheetCodePage = TAlbumSources::CodePageSetting(FSettings);
    // Settings switches that depend on the format are applied once the format is known.
    QList<QPair<QString, QString>> formatSwitches;
    bool onlyFiles = false;
    for (int i = 0; i < AArguments.size(); ++i) {
        const QString argument = AArguments[i];
        // After "--" every argument is an input, even one starting with dashes. An argument with a
        // single dash is always an input.
        if (onlyFiles || !argument.startsWith("--")) {
            AOptions.Inputs << argument;
            continue;
        }
        // Takes the next argument as the switch's value and moves i past it. At the end of the
        // list it sets AError and fails.
        auto value = [&](QString& AValue) {
            if (i + 1 >= AArguments.size()) {
                AError = argument + " needs a value";
                return false;
            }
            AValue = AArguments[++i];
            return true;
        };
        QString text;
        if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "--help") {
            AOptions.Help = true;
        } else if (argument == "--format") {
            if (!value(text))
                return false;
            const int index = IndexOf(FormatNames, text);
            if (index < 0) {
                AError = QString("unknown format \"%1\" (use %2)").arg(text, FormatList());
                return false;
            }
            AOptions.Job.EncoderMode = FormatNames[index].Mode;
        } else if (argument == "--output-folder") {
            if (!value(text))
                return false;
            AOptions.OutputFolder = text;
        } else if (argument == "--same-folder") {
            // --same-folder and --output-folder override each other: whichever comes last wins.
            AOptions.OutputFolder.clear();
        } else if (argument == "--conflict") {
            if (!value(text))
                return false;
            // -1 for an unknown word, reported just below.
            AOptions.ConflictPolicy = IndexOf(ConflictNames, text);
            if (AOptions.ConflictPolicy < 0) {
                AError = "--conflict takes overwrite, skip or number";
                return false;
            }
        } else if (argument == "--no-cue") {
            AOptions.UseCueSheets = false;
        } else if (argument == "--delete-sources") {
            AOptions.DeleteSources = true;
        } else if (argument == "--keep-tree") {
            AOptions.Job.KeepSourceTree = true;
        } else if (argument == "--name") {
            if (!value(text))
                return false;
            const QString problem = TNamingPattern::Problem(text);
            if (!problem.isEmpty()) {
                AError = "--name: " + problem;
                return false;
            }
            AOptions.Job.NamingPattern = text;
        } else if (argument == "--jobs") {
            if (!value(text))
                return false;
            // Allows 1 to 64; 0 (one file per core) can only come from the settings.
            if (!ParseNumber(text, 1, MaxJobs, AOptions.Job.Jobs)) {
                AError = QString("--jobs takes a number from 1 to %1").arg(MaxJobs);
                return false;
            }
        } else if (argument == "--stall-timeout") {
            if (!value(text))
                return false;
            // 0 is allowed and means no limit.
            if (!ParseNumber(text, 0, std::numeric_limits<int>::max(), AOptions.Job.EncoderStallSeconds)) {
                AError = QString("--stall-timeout takes a number of seconds (0: no limit), not \"%1\"").arg(text);
                return false;
            }
        } else if (argument == "--keep-dates") {
            AOptions.Job.KeepFileDates = true;
        } else if (argument == "--verify" || argument == "--no-verify") {
            // The last of --verify and --no-verify wins; without either, the stored choice stays.
            AOptions.Job.VerifyLossless = argument == "--verify" ? TLosslessVerification::lvAlways
                                                                 : TLosslessVerification::lvNever;
        } else {
            // Every other dashed argument takes the next argument as its value here. Whether its
            // name is known is only decided in the second pass, after that value has been taken.
            if (!value(text))
                return false;
            formatSwitches.append({argument, text});
        }
    }
    // --help skips the format checks and the need for inputs.
    if (AOptions.Help)
        return true;
    TEncodeParams& job = AOptions.Job;
    // The audio switches given, checked against the format; settings the format does not take
    // are passed over when the result is made.
    TAudioShape askedShape;
    for (const auto& [name, text] : formatSwitches) {
        int number = 0;
        bool ok = true;
        if (name == "--mp3-cbr") {
            // The index is stored even when it is -1; ok is then false, and parsing stops with an
            // error below.
            const int index = MP3CBRIndex(text.toInt());
            ok = index >= 0;
            job.MP3EncodeParams.EncodeInCBR = true;
            job.MP3EncodeParams.CBRPreset = index;
        } else if (name == "--mp3-vbr") {
            const int index = MP3VBRIndex(text);
            ok = index >= 0;
            job.MP3EncodeParams.EncodeInCBR = false;
            job.MP3EncodeParams.VBRPreset = index;
        } else if (name == "--flac-compression") {
            ok = ParseNumber(text, 0, 8, job.FLACEncodeParams.FLACCompression);
        } else if (name == "--ogg-quality") {
            ok = ParseNumber(text, 0, 10, job.OggEncodeParams.OggQuality);
        } else if (name == "--mpc-preset") {
            job.MPCEncodeParams.Quality = MPCPresetIndex(text);
            ok = job.MPCEncodeParams.Quality >= 0;
        } else if (name == "--wv-mode") {
            ok = text == "fast" || text == "high";
            // Any value but "fast" maps to 1, yet only "fast" and "high" pass the check.
            job.WAVPackEncodeParams.Quality = text == "fast" ? 0 : 1;
        } else if (name == "--wma-bitrate") {
            ok = ParseNumber(text, 8, 1000, job.WMAEncodeParams.CBRBitrate);
            job.WMAEncodeParams.IsCBR = true;
        } else if (name == "--wma-vbr") {
            ok = ParseNumber(text, 1, 100, job.WMAEncodeParams.VBRBitrate);
            job.WMAEncodeParams.IsCBR = false;
        } else if (name == "--wma-frequency") {
            ok = ParseNumber(text, 8000, 96000, job.WMAEncodeParams.Frequency);
        } else if (name == "--wma-channels") {
            ok = ParseNumber(text, 1, 8, job.WMAEncodeParams.Channels);
        } else if (name == "--aac-quality") {
            ok = ParseNumber(text, 0, 10, number);
            // One --aac-quality sets AAC, MP4 and M4A alike.
            job.AACEncodeParams.VBRQuality = job.MP4EncodeParams.VBRQuality = job.M4AEncodeParams.VBRQuality = number;
        } else if (name == "--opus-bitrate") {
            ok = ParseNumber(text, TOpusEncoder::MinimumBitrate, TOpusEncoder::MaximumBitrate,
                             job.OpusEncodeParams.Bitrate);
        } else if (name == "--opus-mode") {
            // Case-sensitive. The position is stored as RateMode: vbr 0, cvbr 1, cbr 2.
            const int index = QStringList{"vbr", "cvbr", "cbr"}.indexOf(text);
            ok = index >= 0;
            job.OpusEncodeParams.RateMode = index;
        } else if (TAudioShapeRules::IsSwitch(name)) {
            // Parsed twice: once into askedShape for the check below and once into the job, whose
            // shape keeps the stored values for the other two fields.
            ok = TAudioShapeRules::ParseSwitch(name, text, askedShape) && TAudioShapeRules::ParseSwitch(name, text, job.AudioShape);
        } else if (name == "--gain") {
            ok = ApplyGain(job, text);
        } else if (name == "--custom") {
            // The text goes to the custom field of the format chosen, whatever the order of
            // --custom and --format on the line.
            QString* custom = CustomTextOf(job);
            ok = custom != nullptr;
            if (custom)
                *custom = text;
        } else {
            AError = "unknown switch " + name;
            return false;
        }
        if (!ok) {
            AError = QString("%1 does not take \"%2\" for this format").arg(name, text);
            return false;
        }
    }
    // Only asked values are checked: a stored bit depth of 24 left from FLAC does not block a run
    // to MP3, and Resolve passes it over.
    const QString shapeProblem = TAudioShapeRules::Problem(job.EncoderMode, askedShape);
    if (!shapeProblem.isEmpty()) {
        AError = shapeProblem;
        return false;
    }
    // Checked after the switches, so a bad switch is reported even when no inputs are given.
    if (AOptions.Inputs.isEmpty()) {
        AError = "no files or folders to convert";
        return false;
    }
    return true;
}

void TCommandLineConverter::PrintLine(const QString& AText)
{
    // Clears the progress bar first so the line is not mixed into it; the next progress report
    // draws the bar again below the line.
    ClearBar();
    *FOut << AText << '\n';
    FOut->flush();
}

void TCommandLineConverter::ClearBar()
{
    // Carriage return and erase-line clear the bar's own line, then each extra line of parallel
    // progress is erased, moving up one line at a time.
    if (FBarShown)
        *FOut << "\r\033[K";
    // The lines of the files running at once, above the bar.
    for (int line = 1; FBarShown && line < FBarLines; ++line)
        *FOut << "\033[1A\r\033[K";
    // Reset to one line, so a later clear with no bar shown writes nothing.
    FBarShown = false;
    FBarLines = 1;
}

void TCommandLineConverter::CollectSources(const TConverterOptions& AOptions)
{
    // Without the application object, a fresh session supplies the audio file filter.
    const QString filter = ACGlobal() ? ACGlobal()->Session()->AllAudioFilesFilter() : TACSession().AllAudioFilesFilter();
    QCollator naturalOrder;
    // Numeric mode sorts "2 - x" before "10 - x". Files are sorted within each named folder, while
    // the named inputs keep their order.
    naturalOrder.setNumericMode(true);
    TAlbumSources sources(AOptions.CueSheetCodePage, AOptions.UseCueSheets);
    for (const QString& input : AOptions.Inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            TRecursiveScan scan;
            scan.AddDirectories(info.absoluteFilePath(), filter);
            QStringList found = scan.FileList();
            std::sort(found.begin(), found.end(), naturalOrder);
            for (const QString& file : found)
                sources.Add(file, info.absoluteFilePath());
        } else if (info.isFile()) {
            // A file named directly gets no base folder.
            sources.Add(info.absoluteFilePath());
        } else {
            // Missing inputs, and paths that are neither folder nor file, become failed rows at
            // once and are not converted.
            FRows.push_back(TRow::Decided(TRow::rsFailed, input, QString(),
                                          info.exists() ? "Not a regular file" : "No such file or folder"));
        }
    }
    FSources = sources.Sources();
    for (const QString& problem : sources.Problems())
        PrintLine("Cue sheet refused: " + problem);
    for (const QString& refused : sources.RefusedSheets()) {
        // A refused sheet comes as "path: reason". It is split at the first ": ", the part before
        // it becoming the row's source and the rest its reason.
        const int colon = static_cast<int>(refused.indexOf(": "));
        FRows.push_back(TRow::Decided(TRow::rsFailed, refused.left(colon), QString(), refused.mid(colon + 2)));
    }
}

QString TCommandLineConverter::SourceLine(int AIndex) const
{
    const TAlbumSource& source = FSources[static_cast<size_t>(AIndex)];
    // Gives "[3/12] name", 1-based, with the track's display name for album tracks.
    return QString("[%1/%2] %3").arg(AIndex + 1).arg(FSources.size()).arg(TAlbumTrack::DisplayName(source.Path, source.Track));
}

// Under the skip policy a source whose result exists is left out before the run.
void TCommandLineConverter::SkipExistingResults(const TConverterOptions& AOptions)
{
    // Only policy 1 (skip) drops sources before the run.
    if (AOptions.ConflictPolicy != 1)
        return;
    const QString extension = TEncodingHelpers::GetFileExtByType(AOptions.Job.EncoderMode);
    const TEncodeParams job = PlacedJob(AOptions);
    std::vector<TAlbumSource> remaining;
    for (const TAlbumSource& source : FSources) {
        TFileListItemEx item;
        item.Filename = source.Path;
        item.CueTrack = source.Track;
        item.Album = source.Album;
        // A track's tags exist only once it is converted: a pattern over them is decided then.
        if (source.Track > 0 && !job.NamingPattern.trimmed().isEmpty()) {
            remaining.push_back(source);
            continue;
        }
        // Uses the same placed job the engine gets, so the name checked is the name the result
        // would take.
        const QString final = TResultPlacement::PlannedName(job, TAlbumTrack::NamingSource(item), source.BaseFolder,
                                                            extension, source.Path);
        // Skipped rows keep their track and album, so album deletion sees those tracks as not
        // converted.
        if (QFileInfo::exists(final)) {
            TRow row = TRow::Decided(TRow::rsSkipped, source.Path, final, "The destination file exists already");
            row.Track = source.Track;
            row.Album = source.Album;
            FRows.push_back(row);
        } else {
            remaining.push_back(source);
        }
    }
    FSources = remaining;
}

// The job with the output folder and the conflict policy of the command.
TEncodeParams TCommandLineConverter::PlacedJob(const TConverterOptions& AOptions)
{
    TEncodeParams job = AOptions.Job;
    // A relative folder is made absolute against the current directory.
    job.CustomFolder =
        AOptions.OutputFolder.isEmpty() ? QString() : WithSlash(QFileInfo(AOptions.OutputFolder).absoluteFilePath());
    // Policy 0 overwrites and 2 appends a number; with 1 both flags are off.
    job.OverwriteExistingFiles = AOptions.ConflictPolicy == 0;
    job.AppendNumberOnExistingFiles = AOptions.ConflictPolicy == 2;
    return job;
}

bool TCommandLineConverter::EnsureOutputFolder(const QString& AFolder)
{
    // Empty means the same folder as each source: there is nothing to create.
    if (AFolder.isEmpty() || QFileInfo(AFolder).isDir())
        return true;
    // The folder is checked again after mkpath before it counts as made.
    if (QDir().mkpath(AFolder) && QFileInfo(AFolder).isDir())
        return true;
    *FErr << "Cannot create the output folder " << AFolder << '\n';
    FErr->flush();
    return false;
}

int TCommandLineConverter::Run(const TConverterOptions& AOptions)
{
    if (AOptions.Help) {
        *FOut << HelpText();
        FOut->flush();
        return 0;
    }
    // Installed before the sources are collected: a signal that comes meanwhile cancels the run
    // as soon as it starts.
    FSignals = std::make_unique<TTerminationSignals>();
    CollectSources(AOptions);
    // Runs before the folder is made, so a run where every source is skipped creates no folder.
    SkipExistingResults(AOptions);
    if (!FSources.empty()) {
        if (!EnsureOutputFolder(AOptions.OutputFolder))
            return 1;
        // On cancel no source is deleted; the rows gathered so far are still printed, and the exit
        // status is 1.
        if (!ConvertCollected(AOptions)) {
            PrintLine("Conversion cancelled: the files finished before stay in place; no source was deleted.");
            PrintResults();
            return 1;
        }
        // Deletes only after a full run: whole files first, then album images whose tracks all
        // converted.
        if (AOptions.DeleteSources) {
            DeleteConvertedSources();
            DeleteConvertedAlbums();
        }
    } else if (FRows.empty()) {
        PrintLine("No audio files found.");
        return 1;
    }
    return PrintResults();
}

// Runs the engine over FSources; false when the run was cancelled.
bool TCommandLineConverter::ConvertCollected(const TConverterOptions& AOptions)
{
    TToolFileList files;
    for (const TAlbumSource& source : FSources) {
        // Each source adds exactly one entry, so entry i of the list is source i, which
        // SetBaseFolder and the progress lines rely on.
        if (source.Track > 0)
            files.AddTrack(source.Path, source.Track, source.Album);
        else
            files.AddFile(source.Path, -1, true);
        files.SetBaseFolder(files.GetCount() - 1, source.BaseFolder);
    }
    TEncodeParams job = PlacedJob(AOptions);
    job.FileList = &files;
    SetEncoderLocations(job, TACGlobal::GetEncoderPaths());
    // The MP3 switch string is built from the MP3 settings first and the custom text is then
    // emptied, leaving LamePreset as the only switch text the job carries.
    job.MP3EncodeParams.LamePreset = BuildLameSwitches(job.MP3EncodeParams);
    job.MP3EncodeParams.CustomLameParams.clear();
    job.OggEncodeParams.VerboseVorbisGain = false;

    PrintLine(QString("Converting %1 file(s) to %2").arg(FSources.size()).arg(TEncodingHelpers::GetModeCaption(job.EncoderMode)));
    TEncodeWaitThread thread(job, nullptr);
    // FThread lets ShowProgress read the thread's state; it is reset once the thread has ended.
    FThread = &thread;
    // ShowProgress is the callback the thread invokes for its progress.
    thread.SetThreadMethod([this] { ShowProgress(); });
    QEventLoop loop;
    // The local loop ends when the thread finishes, and in the meantime it delivers the signal
    // notifications.
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Ctrl+C, SIGTERM, SIGHUP and SIGQUIT cancel like the Cancel button. The handlers stay for
    // later signals: ending the program there and then would leave the encoder (in a process
    // group of its own) running, while the cancel ends it within a short grace period anyway.
    const auto cancel = [&](int ASignal) {
        // Only the first signal acts; later ones find FCancelled already set.
        if (std::exchange(FCancelled, true))
            return;
        PrintLine(QString("Cancelling (%1): discarding the current file...").arg(TTerminationSignals::SignalName(ASignal)));
        // A paused run is first unpaused, then told to end.
        thread.UnpauseThread();
        thread.TerminateThread();
    };
    QObject::connect(FSignals.get(), &TTerminationSignals::Received, &loop, cancel);
    thread.start();
    loop.exec();
    // Waits until the thread has fully ended before its results are read and before the thread
    // object goes out of scope.
    thread.wait();
    // Removes the last bar so the results start on a clean line.
    ClearBar();
    FThread = nullptr;
    TakeResults(thread);
    return !FCancelled;
}

void TCommandLineConverter::ShowProgress()
{
    // Nothing is drawn after a cancel or outside a run.
    if (!FThread || FCancelled)
        return;
    // With several workers, progress is shown per file instead.
    if (FThread->Workers() > 1) {
        ShowParallelProgress();
        return;
    }
    const TEncoderOperation operation = FThread->EncoderOperation();
    const int current = FThread->CurrentFile();
    const int total = static_cast<int>(FSources.size());
    // A new file, or a switch between transcoding and normalizing, counts as news.
    const bool newFile = current != FLastReportedFile || operation != FLastOperation;
    if (operation == TEncoderOperation::eoTranscoding && newFile && current < total) {
        // Files that failed before their first report get their line too.
        const int first = operation == FLastOperation ? FLastReportedFile + 1 : current;
        for (int i = qMax(first, 0); i <= current; ++i)
            PrintLine(SourceLine(i));
    }
    else if (operation == TEncoderOperation::eoNormalizing && newFile)
        PrintLine(FThread->IsTrackGain() ? QString("Normalizing volume [%1/%2]").arg(current + 1).arg(total)
                                         : QString("Normalizing volume (album)"));
    FLastReportedFile = current;
    FLastOperation = operation;
    // The bar needs a terminal and is drawn only while transcoding.
    if (!FTerminal || operation != TEncoderOperation::eoTranscoding)
        return;
    // The overall bar: files done plus the share of the current one.
    const double done = (current + FThread->Percent() / 100.0) / qMax(1, total);
    const int filled = qBound(0, static_cast<int>(done * BarWidth), BarWidth);
    ClearBar();
    *FOut << '[' << QString(filled, '#') << QString(BarWidth - filled, '.') << "] "
          << QString("%1/%2  %3%  %4 / %5").arg(current + 1).arg(total).arg(FThread->Percent()).arg(FThread->CurrentPosition(), FThread->Length());
    FOut->flush();
    FBarShown = true;
}

// Several files at once: each file's line when it starts (or ends without having started), and
// on a terminal one line per running file above the overall bar, weighted by the files' sizes.
void TCommandLineConverter::ShowParallelProgress()
{
    const int total = static_cast<int>(FSources.size());
    for (int i = 0; i < total; ++i) {
        // Each file is announced once, as soon as it leaves the waiting state, whether it is
        // running or already ended.
        if (FAnnounced.contains(i) || FThread->FileProgress(i).State == TFileRunState::frsWaiting)
            continue;
        FAnnounced.insert(i);
        PrintLine(SourceLine(i));
    }
    const TEncoderOperation operation = FThread->EncoderOperation();
    // Album gain is announced once, when the operation changes to it; track gain gets no line
    // here.
    if (operation == TEncoderOperation::eoNormalizing && !FThread->IsTrackGain() && FLastOperation != operation)
        PrintLine("Normalizing volume (album)");
    FLastOperation = operation;
    if (!FTerminal)
        return;
    QStringList lines;
    // One line per running file on a terminal, with the percent right-aligned in three places.
    for (const int file : FThread->RunningFiles()) {
        const TFileProgress progress = FThread->FileProgress(file);
        lines << QString("  %1  %2%  %3 / %4")
                     .arg(TAlbumTrack::DisplayName(QFileInfo(FSources[static_cast<size_t>(file)].Path).fileName(),
                                                   FSources[static_cast<size_t>(file)].Track))
                     .arg(progress.Percent, 3)
                     .arg(progress.CurrentPosition, progress.Length);
    }
    // The thread's overall share is a 0 to 1 fraction; times 100 and rounded, it gives the percent
    // shown after the bar.
    const double done = FThread->OverallShare();
    const int filled = qBound(0, static_cast<int>(done * BarWidth), BarWidth);
    lines << QString("[%1%2] %3/%4 done  %5%")
                 .arg(QString(filled, '#'), QString(BarWidth - filled, '.'))
                 .arg(FThread->FilesDone())
                 .arg(total)
                 .arg(qRound(done * 100));
    ClearBar();
    *FOut << lines.join('\n');
    FOut->flush();
    FBarShown = true;
    // Remembered so ClearBar erases every line of this block.
    FBarLines = static_cast<int>(lines.size());
}

void TCommandLineConverter::TakeResults(const TEncodeWaitThread& AThread)
{
    // Each entry of the thread's result list becomes one row, after the refused and skipped rows
    // already in FRows.
    const TToolFileList& results = AThread.ResultList();
    for (int i = 0; i < results.GetCount(); ++i) {
        TRow row;
        row.Source = results.GetFilename(i);
        row.Track = results.GetCueTrack(i);
        row.Album = results.Item(i).Album;
        row.Result = results.GetOldFilename(i);
        row.ReadSource = AThread.SourceIdentities().value(i);
        // ResultInPlace is true only when the cleaned absolute result path is among the thread's
        // run results.
        row.ResultInPlace = AThread.RunResults().contains(QDir::cleanPath(QFileInfo(row.Result).absoluteFilePath()));
        // Errors are matched by file and track, so each album track gets only its own. A plain
        // error becomes the reason, and warnings are joined with "; ".
        for (const auto& error : AThread.ErrorFileList()) {
            if (error->Filename != row.Source || error->Track != row.Track)
                continue;
            if (!error->Warning)
                row.Reason = error->Error;
            else
                row.Warning += (row.Warning.isEmpty() ? "" : "; ") + error->Error;
        }
        // A file the engine did not mark modified fails even with no error, with the reason "Not
        // converted".
        const bool failed = !results.GetModified(i) || !row.Reason.isEmpty();
        row.Status = failed ? TRow::rsFailed : TRow::rsConverted;
        if (failed && row.Reason.isEmpty())
            row.Reason = "Not converted";
        FRows.push_back(row);
    }
    // Errors that belong to no single file go to standard error.
    for (const QString& line : AThread.ErrorList())
        *FErr << line << '\n';
    FErr->flush();
}

// Deletes the source of every converted file whose result is in place, unless the source is
// its own result or is no longer the file that was read.
void TCommandLineConverter::DeleteConvertedSources()
{
    for (TRow& row : FRows) {
        // Only whole-file rows that converted with no warning and whose result is in place; album
        // tracks are left to DeleteConvertedAlbums.
        if (row.Status != TRow::rsConverted || !row.Warning.isEmpty() || !row.ResultInPlace || row.Track > 0)
            continue;
        const QString source = QFileInfo(row.Source).canonicalFilePath();
        // Skipped when the source path cannot be resolved, when it resolves to the result itself,
        // or when the result no longer exists.
        if (source.isEmpty() || source == QFileInfo(row.Result).canonicalFilePath() || !QFileInfo::exists(row.Result))
            continue;
        QString reason;
        // Each deletion checks the source against the identity read during the run. A failure is
        // reported, and the other rows go on.
        if (!DeleteSourceIfUnchanged(row.Source, row.ReadSource, reason))
            *FErr << "Could not delete the source " << row.Source << ": " << reason << '\n';
    }
}

void TCommandLineConverter::DeleteConvertedAlbums()
{
    // One outcome per album track row, skipped and failed rows included. A track counts as done
    // only under the same conditions as a whole-file deletion.
    std::vector<TAlbumTrackOutcome> outcomes;
    for (const TRow& row : FRows)
        if (row.Album)
            outcomes.push_back(TAlbumTrackOutcome{row.Album, row.Track, row.Source,
                                                  row.Status == TRow::rsConverted && row.Warning.isEmpty() && row.ResultInPlace
                                                      && QFileInfo::exists(row.Result),
                                                  row.ReadSource});
    for (const QString& problem : TAlbumDeletion::DeleteCompleteAlbums(outcomes))
        *FErr << problem << '\n';
}

int TCommandLineConverter::PrintResults()
{
    // incomplete counts rows that are also counted in converted.
    int converted = 0, incomplete = 0, failed = 0, skipped = 0;
    *FOut << "\nResults:\n";
    for (const TRow& row : FRows) {
        switch (row.Status) {
        case TRow::rsConverted:
            ++converted;
            if (row.Warning.isEmpty()) {
                *FOut << "  converted  " << TAlbumTrack::DisplayName(row.Source, row.Track) << " -> " << row.Result << '\n';
            } else {
                ++incomplete;
                *FOut << "  incomplete " << TAlbumTrack::DisplayName(row.Source, row.Track) << " -> " << row.Result
                      << ": converted; " << row.Warning << '\n';
            }
            break;
        case TRow::rsSkipped:
            ++skipped;
            *FOut << "  skipped    " << TAlbumTrack::DisplayName(row.Source, row.Track) << ": " << row.Reason << " (" << row.Result << ")\n";
            break;
        // rsFailed and rsNotConverted both land here.
        default:
            ++failed;
            *FOut << "  failed     " << TAlbumTrack::DisplayName(row.Source, row.Track) << ": " << row.Reason << '\n';
            break;
        }
    }
    *FOut << QString("%1 converted, %2 failed, %3 skipped").arg(converted).arg(failed).arg(skipped);
    if (incomplete > 0)
        *FOut << QString(" (%1 of the converted incomplete)").arg(incomplete);
    *FOut << '\n';
    FOut->flush();
    // 1: finished with problems, a failed file or a result that lacks something.
    return failed > 0 || incomplete > 0 ? 1 : 0;
}

int RunConvertCommand(const QStringList& AArguments)
{
    // The program's options give the defaults; without the application object (tests, tools)
    // the built-in defaults serve.
    std::unique_ptr<TACRegistryUnit> ownSettings;
    const TACRegistryUnit* settings = ACGlobal() ? ACGlobal()->Reg() : nullptr;
    if (!settings) {
        // ownSettings owns the fallback settings and lives until the end of the function,
        // outlasting converter, which is built from *settings.
        ownSettings = std::make_unique<TACRegistryUnit>(QString());
        settings = ownSettings.get();
    }
    TCommandLineConverter converter(*settings);
    TConverterOptions options;
    QString error;
    // A parse error prints to standard error with a hint and exits with status 2, before any file
    // is touched.
    if (!converter.ParseArguments(AArguments, options, error)) {
        std::fprintf(stderr, "-convert: %s\nTry -convert --help.\n", error.toLocal8Bit().constData());
        return UsageError;
    }
    return converter.Run(options);
}
