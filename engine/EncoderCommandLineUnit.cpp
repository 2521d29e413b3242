/*
 * Turns a job's settings into the command that encodes one file and into the ReplayGain step that
 * follows the run. Each external encoder's program, argument list and one-line text are built
 * together by TCommandBuilder, so the list handed to the program and the traced text cannot drift
 * apart. WAV, WMA and ALAC yield in-process commands that carry only the destination. The unit
 * also gives each mode's PCM input limits and finds programs by their Linux names, first in the
 * Encoders folder and then on PATH. SetEncoderLocations writes those found paths into the job
 * records that the command builders read.
 */
#include "engine/EncoderCommandLineUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "engine/EncoderTablesUnit.h"
#include "engine/OpusEncoderUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The settings' program names and the Debian programs that stand in for them.
const QHash<QString, QString>& LinuxProgramNames()
{
    // Built once, on the first call. A settings name missing from the table is looked up
    // unchanged, because LocateEncoderProgram falls back to the name itself.
    static const QHash<QString, QString> table = {
        {"lame.exe", "lame"},         {"mp3gain.exe", "mp3gain"}, {"mpcenc.exe", "mpcenc"},
        {"wavpack.exe", "wavpack"},   {"wvgain.exe", "wvgain"},   {"oggenc2.exe", "oggenc"},
        {"VorbisGain.exe", "vorbisgain"}, {"flac.exe", "flac"},   {"metaflac.exe", "metaflac"},
        {"faac.exe", "faac"},         {"opusenc.exe", "opusenc"}, {"loudgain.exe", "loudgain"},
    };
    return table;
}

// Splits by Qt's quoting rules: spaces separate words and double quotes group them, with no shell
// expansion. For example, -V 2 "--tt a b" gives -V, 2 and "--tt a b".
QStringList SplitSwitches(const QString& ASwitches)
{
    return QProcess::splitCommand(ASwitches);
}

struct TModeInputLimits
{
    TEncoderMode Mode;
    TEncoderInputLimits Limits;
};

// Each entry is {channels, bits}. EncoderInputLimits searches the table in order, and any mode not
// listed, such as emUnknown, gets {2, 16}.
constexpr TModeInputLimits InputLimits[] = {
    {TEncoderMode::emToWAVE, {8, 32}},    {TEncoderMode::emToFLAC, {8, 24}}, {TEncoderMode::emToWAVPack, {8, 32}},
    {TEncoderMode::emToMP3, {2, 16}},     {TEncoderMode::emToMPC, {2, 16}},  {TEncoderMode::emToWMA, {2, 16}},
    {TEncoderMode::emToOgg, {8, 16}},     {TEncoderMode::emToAAC, {8, 16}},  {TEncoderMode::emToMP4, {8, 16}},
    {TEncoderMode::emToM4A, {8, 16}},     {TEncoderMode::emToOpus, {8, 16}},
    // Deeper PCM is refused for Apple Lossless rather than cut (see ALACResultBits).
    {TEncoderMode::emToALAC, {8, 32}},
};

// The quotes go only into the display text; the argument list gets the bare path.
QString Quoted(const QString& APath)
{
    return '"' + APath + '"';
}

// Builds program, arguments and the one-line text from the same pieces.
class TCommandBuilder
{
public:
    // Program and CommandLine start out equal. Every later piece is appended to Arguments and,
    // after a space, to CommandLine.
    explicit TCommandBuilder(const QString& AProgram) { FCommand.Program = AProgram; FCommand.CommandLine = AProgram; }

    // One switch text can become several arguments but appears once, verbatim, in the line. For
    // example, "-q 5" adds the arguments -q and 5 and adds " -q 5" to the text.
    TCommandBuilder& Switches(const QString& AText)
    {
        FCommand.Arguments << SplitSwitches(AText);
        FCommand.CommandLine += ' ' + AText;
        return *this;
    }
    TCommandBuilder& Word(const QString& AWord)
    {
        FCommand.Arguments << AWord;
        FCommand.CommandLine += ' ' + AWord;
        return *this;
    }
    // A path stays a single argument even when it contains spaces.
    TCommandBuilder& Path(const QString& APath)
    {
        FCommand.Arguments << APath;
        FCommand.CommandLine += ' ' + Quoted(APath);
        return *this;
    }
    // Destination is not set here; BuildEncoderCommandLine fills it in for every mode.
    TEncoderCommand Build(const char* ATraceName)
    {
        FCommand.TraceName = QLatin1String(ATraceName);
        return FCommand;
    }

private:
    TEncoderCommand FCommand;
};

// Program and Arguments stay empty, so the worker writes the result itself instead of starting a
// process.
TEncoderCommand InProcessCommand(const QString& ADestination, const char* ATraceName)
{
    TEncoderCommand command;
    command.CommandLine = ADestination;
    command.TraceName = QLatin1String(ATraceName);
    command.InProcess = true;
    return command;
}

// Without custom text, the compression level becomes one word: level 5 gives -5. The trailing "-"
// makes flac read from standard input, and -f lets it overwrite an existing destination.
TEncoderCommand FLACCommand(const TFLACEncodeParams& AParams, const QString& ADestination)
{
    TCommandBuilder builder(TOSKClassHelper::GetShortFilename(AParams.FLACLocation));
    if (AParams.CustomString.isEmpty())
        builder.Word(QString("-%1").arg(AParams.FLACCompression));
    else
        builder.Switches(AParams.CustomString);
    return builder.Word("-f").Word("-o").Path(ADestination).Word("-").Build("ToFLAC");
}

TEncoderCommand OggCommand(const TOggEncodeParams& AParams, const QString& ADestination)
{
    TCommandBuilder builder(TOSKClassHelper::GetShortFilename(AParams.OggLocation));
    if (AParams.CustomString.isEmpty())
        builder.Word("-q").Word(QString::number(AParams.OggQuality));
    else
        builder.Switches(AParams.CustomString);
    return builder.Word("-o").Path(ADestination).Word("-").Build("ToOgg");
}

// The preset text already ends in " - ", the standard-input marker, so only the destination
// follows. Custom text replaces the whole preset text, marker included.
TEncoderCommand MPCCommand(const TMPCEncodeParams& AParams, const QString& ADestination)
{
    const QString switches = AParams.CustomString.isEmpty() ? MPCPresetSwitches(AParams) : AParams.CustomString;
    return TCommandBuilder(TOSKClassHelper::GetShortFilename(AParams.MPCEncLocation))
        .Switches(switches)
        .Path(ADestination)
        .Build("ToMPC");
}

// As with MPC, the mode text ends in " - ", so custom text replaces the input marker too.
TEncoderCommand WAVPackCommand(const TWAVPackEncodeParams& AParams, const QString& ADestination)
{
    // Debian's wavpack reads standard input only with an explicit output switch, so "-o"
    // stands before the destination.
    const QString switches =
        AParams.CustomString.isEmpty() ? WAVPackModeSwitches(AParams) : AParams.CustomString;
    return TCommandBuilder(TOSKClassHelper::GetShortFilename(AParams.WAVPackLocation))
        .Switches(switches)
        .Word("-o")
        .Path(ADestination)
        .Build("ToWAVPack");
}

// With custom text, only the destination and "-" are added, so "-o" must be in the custom text
// itself. Otherwise MP4 and M4A get "-w" and plain AAC does not.
TEncoderCommand AACFamilyCommand(TEncoderMode AMode, const TAACEncodeParams& AParams, const QString& ADestination)
{
    const char* trace = AMode == TEncoderMode::emToAAC ? "ToAAC" : (AMode == TEncoderMode::emToMP4 ? "ToMP4" : "ToM4A");
    TCommandBuilder builder(TOSKClassHelper::GetShortFilename(AParams.FAACLocation));
    if (!AParams.CustomString.isEmpty())
        return builder.Switches(AParams.CustomString).Path(ADestination).Word("-").Build(trace);
    builder.Switches(FAACQualitySwitch(AParams));
    if (AMode != TEncoderMode::emToAAC)
        builder.Word("-w");
    return builder.Word("-o").Path(ADestination).Word("-").Build(trace);
}

TEncoderCommand OpusCommand(const TOpusEncodeParams& AParams, const QString& ADestination)
{
    TCommandBuilder builder(TOSKClassHelper::GetShortFilename(AParams.OpusEncLocation));
    if (AParams.CustomString.isEmpty())
        builder.Switches(TOpusEncoder::Switches(AParams).join(' '));
    else
        builder.Switches(AParams.CustomString);
    // For opusenc the input "-" comes before the destination, the reverse of flac and faac.
    return builder.Word("-").Path(ADestination).Build("ToOpus");
}

} // namespace

// Custom parameters win outright. PresetAt yields null when it has no entry for the index; CBR
// then falls back to 160 kbps and VBR to 160 to 192 kbps. For example, a CBR entry of 192 gives
// "-h -b 192".
QString BuildLameSwitches(const TMP3EncodeParams& AParams)
{
    if (!AParams.CustomLameParams.isEmpty())
        return AParams.CustomLameParams;
    if (AParams.EncodeInCBR) {
        const int* kbps = PresetAt(MP3CBRKbps, AParams.CBRPreset);
        return QString("-h -b %1").arg(kbps ? *kbps : 160);
    }
    const TMP3VBRPreset* preset = PresetAt(MP3VBRPresets, AParams.VBRPreset);
    return QString("-h --vbr-new -b %1 -B %2").arg(preset ? preset->MinimumKbps : 160).arg(preset ? preset->MaximumKbps : 192);
}

QString MPCPresetSwitches(const TMPCEncodeParams& AParams)
{
    const TMPCPreset* preset = PresetAt(MPCPresets, AParams.Quality);
    // When there is no preset, the text is just " - ", with its leading space; the text splitter
    // drops that space.
    return (preset ? QLatin1String(preset->Switch) : QLatin1String("")) + QLatin1String(" - ");
}

QString WAVPackModeSwitches(const TWAVPackEncodeParams& AParams)
{
    // Quality 0 gives "-i -f - ", quality 1 gives "-i -h - ", and any other value gives " - ".
    const char* mode = AParams.Quality == 0 ? "-i -f" : (AParams.Quality == 1 ? "-i -h" : "");
    return QLatin1String(mode) + QLatin1String(" - ");
}

QString FAACQualitySwitch(const TAACEncodeParams& AParams)
{
    const TAACQualityPreset* preset = PresetAt(AACQualityPresets, AParams.VBRQuality);
    // The quality falls back to AACFallbackQuality when PresetAt has no entry for the VBR index.
    return QString("-q %1").arg(preset ? preset->Quality : AACFallbackQuality);
}

namespace {

// MP3 takes its switch text from LamePreset, not from BuildLameSwitches. The AAC family reads the
// record that belongs to the mode. Any unhandled mode reaches the empty command, whose Program and
// TraceName are empty.
TEncoderCommand CommandOfMode(const TEncodeParams& AParams, const QString& ADestination)
{
    switch (AParams.EncoderMode) {
    case TEncoderMode::emToWAVE:
        return InProcessCommand(ADestination, "ToWave");
    case TEncoderMode::emToWMA:
        return InProcessCommand(ADestination, "ToWMA");
    case TEncoderMode::emToALAC:
        return InProcessCommand(ADestination, "ToALAC");
    case TEncoderMode::emToMP3:
        return TCommandBuilder(TOSKClassHelper::GetShortFilename(AParams.MP3EncodeParams.LameLocation))
            .Switches(AParams.MP3EncodeParams.LamePreset)
            .Word("-")
            .Path(ADestination)
            .Build("ToMP3");
    case TEncoderMode::emToFLAC:
        return FLACCommand(AParams.FLACEncodeParams, ADestination);
    case TEncoderMode::emToOgg:
        return OggCommand(AParams.OggEncodeParams, ADestination);
    case TEncoderMode::emToMPC:
        return MPCCommand(AParams.MPCEncodeParams, ADestination);
    case TEncoderMode::emToWAVPack:
        return WAVPackCommand(AParams.WAVPackEncodeParams, ADestination);
    case TEncoderMode::emToAAC:
    case TEncoderMode::emToMP4:
    case TEncoderMode::emToM4A:
        return AACFamilyCommand(AParams.EncoderMode, AParams.AACFamilyParams(AParams.EncoderMode), ADestination);
    case TEncoderMode::emToOpus:
        return OpusCommand(AParams.OpusEncodeParams, ADestination);
    case TEncoderMode::emUnknown:
        break;
    }
    return TEncoderCommand();
}

} // namespace

TEncoderCommand BuildEncoderCommandLine(const TEncodeParams& AParams, const QString& ADestination)
{
    // Destination is set for every mode, including those that produced an empty command.
    TEncoderCommand command = CommandOfMode(AParams, ADestination);
    command.Destination = ADestination;
    return command;
}

TEncoderInputLimits EncoderInputLimits(TEncoderMode AMode)
{
    for (const TModeInputLimits& entry : InputLimits)
        if (entry.Mode == AMode)
            return entry.Limits;
    return TEncoderInputLimits{2, 16};
}

// The braces fill Enabled, TrackGain, Program, Switches, AlbumPattern and ShowWindow, in that
// order. MP3 switches between /r /c for track gain and /a /c for album gain. Ogg and WAVPack add
// -a only for album gain. FLAC is always per file with no album pattern. Modes without a gain
// program keep the default-constructed command.
TGainToolCommand GainToolCommand(const TEncodeParams& AParams)
{
    TGainToolCommand command;
    switch (AParams.EncoderMode) {
    case TEncoderMode::emToMP3: {
        const TMP3EncodeParams& mp3 = AParams.MP3EncodeParams;
        command = {mp3.UseMP3Gain, mp3.UseMP3TrackGain, mp3.MP3GainPath, {}, "*.mp3", mp3.VerboseMP3Gain};
        command.Switches = mp3.UseMP3TrackGain ? QStringList{"/r", "/c"} : QStringList{"/a", "/c"};
        break;
    }
    case TEncoderMode::emToFLAC: {
        const TFLACEncodeParams& flac = AParams.FLACEncodeParams;
        command = {flac.UseFLACGain, true, flac.MetaFlacPath, {"--add-replay-gain"}, QString(), flac.VerboseFLACGain};
        break;
    }
    case TEncoderMode::emToOgg: {
        const TOggEncodeParams& ogg = AParams.OggEncodeParams;
        command = {ogg.UseVorbisGain, ogg.UseVorbisTrackGain, ogg.VorbisGainPath, {}, "*.ogg", ogg.VerboseVorbisGain};
        if (!ogg.UseVorbisTrackGain)
            command.Switches = QStringList{"-a"};
        break;
    }
    case TEncoderMode::emToWAVPack: {
        const TWAVPackEncodeParams& wv = AParams.WAVPackEncodeParams;
        command = {wv.UseWVPackGain, wv.UseWVPackTrackGain, wv.WVPackGainPath, {}, "*.wv", wv.VerboseWVPackGain};
        if (!wv.UseWVPackTrackGain)
            command.Switches = QStringList{"-a"};
        break;
    }
    case TEncoderMode::emToOpus: {
        const TOpusEncodeParams& opus = AParams.OpusEncodeParams;
        command = {opus.UseLoudGain, opus.UseLoudTrackGain, opus.LoudGainPath,
                   TOpusEncoder::GainSwitches(opus.UseLoudTrackGain), "*.opus", opus.VerboseLoudGain};
        break;
    }
    default:
        break;
    }
    return command;
}

QString LocateEncoderProgram(const QString& AEncodersFolder, const QString& AProgramName)
{
    // For example, "oggenc2.exe" becomes "oggenc".
    const QString linuxName = LinuxProgramNames().value(AProgramName, AProgramName);
    const QString bundled = QDir(AEncodersFolder).filePath(linuxName);
    const QFileInfo bundledInfo(bundled);
    // Only a regular executable file in the Encoders folder counts; a folder or an unreadable file
    // there falls through to the PATH search.
    if (bundledInfo.isFile() && bundledInfo.isExecutable())
        return bundled;
    const QString onPath = QStandardPaths::findExecutable(linuxName);
    // When the PATH search also fails, the Encoders-folder path is returned anyway, so the later
    // failure to start names that path.
    return onPath.isEmpty() ? bundled : onPath;
}

void SetEncoderLocations(TEncodeParams& AParams, const QString& AEncodersFolder)
{
    auto locate = [&](const char* AName) { return LocateEncoderProgram(AEncodersFolder, QLatin1String(AName)); };
    AParams.MP3EncodeParams.LameLocation = locate("lame.exe");
    AParams.MP3EncodeParams.MP3GainPath = locate("mp3gain.exe");
    AParams.MPCEncodeParams.MPCEncLocation = locate("mpcenc.exe");
    AParams.WAVPackEncodeParams.WAVPackLocation = locate("wavpack.exe");
    AParams.WAVPackEncodeParams.WVPackGainPath = locate("wvgain.exe");
    AParams.OggEncodeParams.OggLocation = locate("oggenc2.exe");
    AParams.OggEncodeParams.VorbisGainPath = locate("VorbisGain.exe");
    AParams.FLACEncodeParams.FLACLocation = locate("flac.exe");
    AParams.FLACEncodeParams.MetaFlacPath = locate("metaflac.exe");
    // The AAC, MP4 and M4A records each get a separate lookup of the same program.
    for (TAACEncodeParams* aac : {&AParams.AACEncodeParams, &AParams.MP4EncodeParams, &AParams.M4AEncodeParams})
        aac->FAACLocation = locate("faac.exe");
    AParams.OpusEncodeParams.OpusEncLocation = locate("opusenc.exe");
    AParams.OpusEncodeParams.LoudGainPath = locate("loudgain.exe");
}
