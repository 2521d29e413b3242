/*
 * Parses cue sheet text into a TCueSheet and writes one back. Parse strips a byte order mark,
 * feeds each line to TCueSheetReader, calls Finish, then Validate. The reader keeps the track
 * being read in FPending and copies it into Tracks only when the next TRACK line or Finish closes
 * it. Only audio tracks are kept. RangeOf and CheckLength turn a parsed track's INDEX 01 times
 * into sample positions of its file. ToText writes the sheet out again as a single-file sheet.
 */
#include "engine/CueSheetUnit.h"

#include <QStringList>

#include <vector>

#include <algorithm>

namespace {

// Cue positions count frames of 1/75 second, so the ff field of mm:ss:ff runs from 0 to 74.
constexpr int FramesPerSecond = 75;

TCueSheetError Refusal(int ALine, const QString& AText)
{
    // The message prefix with the line number is added by the TCueSheetError constructor.
    return TCueSheetError(ALine, AText);
}

// One word of a line, where it starts, and whether it was quoted.
struct TWord
{
    QString Text;
    int Start = 0;
    bool Quoted = false;
};

// The words of one line: quoted values keep their spaces (a sheet has no escapes inside quotes).
std::vector<TWord> SplitWords(const QString& ALine)
{
    std::vector<TWord> words;
    int i = 0;
    const int length = static_cast<int>(ALine.size());
    while (i < length) {
        while (i < length && ALine[i].isSpace())
            ++i;
        if (i >= length)
            break;
        // A quote with no closing quote runs to the end of the line, and i then steps past length,
        // which ends the loop. For `FILE "a b.wav" WAVE` the words are FILE, a b.wav (quoted,
        // Start 5) and WAVE.
        if (ALine[i] == '"') {
            const int close = static_cast<int>(ALine.indexOf('"', i + 1));
            const int end = close < 0 ? length : close;
            words.push_back({ALine.mid(i + 1, end - i - 1), i, true});
            i = end + 1;
            continue;
        }
        const int start = i;
        while (i < length && !ALine[i].isSpace())
            ++i;
        words.push_back({ALine.mid(start, i - start), start, false});
    }
    return words;
}

// The value that starts with word AIndex: a quoted value as it stands, an unquoted one as the
// rest of the line (TITLE Many Words).
QString ValueFrom(const QString& ALine, const std::vector<TWord>& AWords, size_t AIndex)
{
    // A missing word gives an empty value.
    if (AWords.size() <= AIndex)
        return QString();
    if (AWords[AIndex].Quoted)
        return AWords[AIndex].Text;
    // Text after a closing quote is dropped, while an unquoted value keeps everything up to the
    // line's end.
    return ALine.mid(AWords[AIndex].Start).trimmed();
}

// The order of two positions of one sheet (all frames, or all samples).
int64_t OrderKey(const TCueTime& ATime)
{
    // Prefers Frames when it is set (>= 0), otherwise Samples. Two keys compare meaningfully only
    // when both use the same unit.
    return ATime.Frames >= 0 ? ATime.Frames : ATime.Samples;
}

// "mm:ss:ff" in cue frames; -1 when the text is no time.
int64_t ParseTime(const QString& AText)
{
    const QStringList parts = AText.split(':');
    // Minutes are unbounded, but seconds must be 0-59 and frames 0-74. For example, "03:25:40"
    // gives (3*60+25)*75+40 = 15415.
    if (parts.size() != 3)
        return -1;
    bool ok[3] = {};
    const long long minutes = parts[0].toLongLong(&ok[0]);
    const int seconds = parts[1].toInt(&ok[1]);
    const int frames = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || minutes < 0 || seconds < 0 || seconds > 59 || frames < 0
        || frames >= FramesPerSecond)
        return -1;
    return (minutes * 60 + seconds) * FramesPerSecond + frames;
}

QString TimeText(int64_t AFrames)
{
    // This is the inverse of ParseTime: 15415 gives 15415/75 = 205 seconds, which prints as
    // "03:25:40". Minutes above 99 print with more digits.
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(AFrames / FramesPerSecond / 60),
                             static_cast<long long>(AFrames / FramesPerSecond % 60),
                             static_cast<long long>(AFrames % FramesPerSecond));
}

// Builds the sheet line by line.
class TCueSheetReader
{
public:
    // Keeps a reference to the sheet being filled. The caller passes every line in order through
    // ReadLine, then calls Finish once.
    explicit TCueSheetReader(TCueSheet& ASheet) : FSheet(ASheet) {}

    void ReadLine(const QString& ALine, int ANumber)
    {
        FLine = ANumber;
        const std::vector<TWord> words = SplitWords(ALine);
        if (words.empty())
            return;
        // Keywords match in any case. TITLE, PERFORMER and SONGWRITER fill the sheet until the
        // first TRACK and fill the current track after it. ISRC and FLAGS outside a track are
        // ignored.
        const QString keyword = words[0].Text.toUpper();
        if (keyword == "REM")
            ReadRemark(ALine, words);
        else if (keyword == "FILE")
            ReadFile(ALine, words);
        else if (keyword == "TRACK")
            ReadTrack(words);
        else if (keyword == "INDEX")
            ReadIndex(words);
        else if (keyword == "TITLE" || keyword == "PERFORMER" || keyword == "SONGWRITER")
            ReadText(keyword, ValueFrom(ALine, words, 1));
        else if (keyword == "ISRC" && FTrack)
            FTrack->ISRC = ValueFrom(ALine, words, 1);
        else if (keyword == "FLAGS" && FTrack)
            FTrack->Flags = ValueFrom(ALine, words, 1);
        else if (keyword == "CATALOG")
            FSheet.Catalog = ValueFrom(ALine, words, 1);
        else if (keyword == "PREGAP" || keyword == "POSTGAP")
            ReadGap(keyword, words);
        // CDTEXTFILE and other keywords carry nothing a track needs.
    }

    void Finish()
    {
        // Without this the last track would never reach Tracks.
        CloseTrack();
        FTrack = nullptr;
    }

private:
    void ReadRemark(const QString& ALine, const std::vector<TWord>& AWords)
    {
        // A REM needs a name and a value. DISCNUMBER and TOTALDISCS that are not numbers become 0.
        // REPLAYGAIN_ALBUM_ values count only before the first TRACK and are keyed by the
        // upper-cased name.
        if (AWords.size() < 3)
            return;
        const QString name = AWords[1].Text.toUpper();
        const QString value = ValueFrom(ALine, AWords, 2);
        if (name == "DATE")
            FSheet.Date = value;
        else if (name == "GENRE")
            FSheet.Genre = value;
        else if (name == "COMMENT")
            FSheet.Comment = value;
        else if (name == "DISCID")
            FSheet.DiscID = value;
        else if (name == "DISCNUMBER")
            FSheet.DiscNumber = value.toInt();
        else if (name == "TOTALDISCS")
            FSheet.TotalDiscs = value.toInt();
        else if (name.startsWith("REPLAYGAIN_ALBUM_") && !FTrack)
            FSheet.ReplayGain[name] = value;
    }

    void ReadFile(const QString& ALine, const std::vector<TWord>& AWords)
    {
        if (AWords.size() < 2)
            throw Refusal(FLine, "FILE names no file");
        TCueFile file;
        file.Name = AWords[1].Text;
        // The type is the last word; an unquoted name may hold spaces.
        if (AWords.size() > 2) {
            // For the unquoted `FILE my disc.flac WAVE`, the name runs from "my" to the start of
            // "WAVE", trimmed, giving "my disc.flac". With only two words there is no type.
            file.Type = AWords.back().Text.toUpper();
            if (!AWords[1].Quoted)
                file.Name = ALine.mid(AWords[1].Start, AWords.back().Start - AWords[1].Start).trimmed();
        }
        file.Line = FLine;
        FSheet.Files.push_back(file);
        // Later TRACK and INDEX lines belong to this file.
        FFileIndex = static_cast<int>(FSheet.Files.size()) - 1;
    }

    void ReadTrack(const std::vector<TWord>& AWords)
    {
        // The previous track is closed first. That track's missing INDEX 01 is refused before this
        // line is checked, and the duplicate check then sees it in Tracks.
        CloseTrack();
        if (FFileIndex < 0)
            throw Refusal(FLine, "TRACK comes before any FILE");
        bool ok = false;
        const int number = AWords.size() > 1 ? AWords[1].Text.toInt(&ok) : 0;
        if (!ok || number < 1 || number > 99)
            throw Refusal(FLine, "TRACK has no number from 1 to 99");
        for (const TCueTrack& track : FSheet.Tracks)
            if (track.Number == number)
                throw Refusal(FLine, QString("track %1 appears twice").arg(number, 2, 10, QChar('0')));
        // Any type other than AUDIO, such as MODE1/2352, makes a data track, which CloseTrack
        // discards.
        FTrackIsAudio = AWords.size() > 2 && AWords[2].Text.toUpper() == "AUDIO";
        // FPending is reset so nothing carries over from the track before. FIndex00File is cleared
        // for the same reason.
        FPending = TCueTrack();
        FPending.Number = number;
        FPending.FileIndex = FFileIndex;
        FPending.Line = FLine;
        FTrack = &FPending;
        FIndex00File = -1;
    }

    void ReadIndex(const std::vector<TWord>& AWords)
    {
        if (!FTrack)
            throw Refusal(FLine, "INDEX comes before any TRACK");
        bool ok = false;
        // Both a number and a time are required. Numbers other than 0 and 1 are accepted and
        // ignored.
        const int number = AWords.size() > 2 ? AWords[1].Text.toInt(&ok) : -1;
        const int64_t frames = AWords.size() > 2 ? ParseTime(AWords[2].Text) : -1;
        if (!ok || frames < 0)
            throw Refusal(FLine, "INDEX needs a number and a time mm:ss:ff");
        if (number == 0) {
            FTrack->Index00 = TCueTime::FromFrames(frames);
            FIndex00File = FFileIndex;
            FIndex00Line = FLine;
        } else if (number == 1) {
            if (FTrack->Index01.Given())
                throw Refusal(FLine, "INDEX 01 appears twice in one track");
            FTrack->Index01 = TCueTime::FromFrames(frames);
            // The track belongs to the file current at INDEX 01, not at its TRACK line. For
            // example, take INDEX 00 in file 0, then a new FILE, then INDEX 01 00:00:00.
            // FIndex00File is then 0 and FFileIndex is 1, so Index00 is cleared.
            FTrack->FileIndex = FFileIndex;
            FTrack->Index01Line = FLine;
            // A gap in the file before is the end of the track before, not part of this one.
            if (FIndex00File != FFileIndex)
                FTrack->Index00 = TCueTime();
            else if (FTrack->Index00.Frames > frames)
                throw Refusal(FIndex00Line, "INDEX 00 lies after INDEX 01");
        }
    }

    void ReadText(const QString& AKeyword, const QString& AValue)
    {
        // The target field is picked first and then assigned, so a repeated keyword overwrites the
        // earlier value.
        QString& target = AKeyword == "TITLE"       ? (FTrack ? FTrack->Title : FSheet.Title)
                          : AKeyword == "PERFORMER" ? (FTrack ? FTrack->Performer : FSheet.Performer)
                                                    : (FTrack ? FTrack->Songwriter : FSheet.Songwriter);
        target = AValue;
    }

    void ReadGap(const QString& AKeyword, const std::vector<TWord>& AWords)
    {
        const int64_t frames = AWords.size() > 1 ? ParseTime(AWords[1].Text) : -1;
        if (!FTrack || frames < 0)
            throw Refusal(FLine, AKeyword + " needs a track and a time mm:ss:ff");
        (AKeyword == "PREGAP" ? FTrack->PregapFrames : FTrack->PostgapFrames) = frames;
    }

    void CloseTrack()
    {
        if (!FTrack)
            return;
        if (!FTrackIsAudio)
            return; // data tracks hold no audio of the image
        // An audio track without INDEX 01 is refused at its TRACK line.
        if (!FTrack->Index01.Given())
            throw Refusal(FTrack->Line,
                          QString("track %1 has no INDEX 01").arg(FTrack->Number, 2, 10, QChar('0')));
        FSheet.Tracks.push_back(*FTrack);
    }

    TCueSheet& FSheet;
    // FPending is the track being read. FTrack is null before the first TRACK and after Finish,
    // and &FPending otherwise.
    TCueTrack FPending;
    TCueTrack* FTrack = nullptr;
    bool FTrackIsAudio = false;
    int FFileIndex = -1;
    // FIndex00File is the file in which the current track's INDEX 00 was read, or -1 when there
    // was none.
    int FIndex00File = -1;
    int FIndex00Line = 0;
    int FLine = 0;
};

} // namespace

TCueSheetError::TCueSheetError(int ALine, const QString& AText)
    : std::runtime_error((ALine > 0 ? QString("cue sheet line %1: %2").arg(ALine).arg(AText)
                                    : QString("cue sheet: %1").arg(AText))
                             .toStdString()),
      Line(ALine), Text(AText)
{
}

TCueSheet TCueSheet::Parse(const QString& AText)
{
    TCueSheet sheet;
    TCueSheetReader reader(sheet);
    QString text = AText;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting on \n and chopping a trailing \r reads both LF and CRLF sheets; line numbers start
    // at 1.
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        reader.ReadLine(line, i + 1);
    }
    reader.Finish();
    sheet.Validate();
    return sheet;
}

// Tracks of one file follow each other: every start lies after the start of the track before.
void TCueSheet::Validate() const
{
    if (Tracks.empty())
        throw Refusal(0, "the sheet names no audio track");
    // Pairs are checked in sheet order, so file indexes may never decrease. Times are compared
    // only within one file, since each file starts at zero. For example, if track 2 starts at
    // 04:00:00, a track 3 INDEX 00 at 03:59:00 is refused.
    for (size_t i = 1; i < Tracks.size(); ++i) {
        const TCueTrack& before = Tracks[i - 1];
        const TCueTrack& track = Tracks[i];
        if (track.FileIndex < before.FileIndex)
            throw Refusal(track.Line, "the tracks are not in the order of their files");
        if (track.FileIndex != before.FileIndex)
            continue;
        const int64_t previous = OrderKey(before.Index01);
        if (OrderKey(track.Index01) <= previous)
            throw Refusal(track.Index01Line, QString("track %1 starts at or before the start of track %2")
                                                 .arg(track.Number, 2, 10, QChar('0'))
                                                 .arg(before.Number, 2, 10, QChar('0')));
        if (track.Index00.Given() && OrderKey(track.Index00) < previous)
            throw Refusal(track.Line, QString("the gap of track %1 starts before track %2")
                                          .arg(track.Number, 2, 10, QChar('0'))
                                          .arg(before.Number, 2, 10, QChar('0')));
    }
}

// This is a linear search that gives null for an absent number. The pointer points into Tracks and
// holds only while Tracks is unchanged.
const TCueTrack* TCueSheet::TrackByNumber(int ANumber) const
{
    for (const TCueTrack& track : Tracks)
        if (track.Number == ANumber)
            return &track;
    return nullptr;
}

TCueSheet::TSampleRange TCueSheet::RangeOf(const TCueTrack& ATrack, int ARate, bool AKeepFirstGap) const
{
    TSampleRange range;
    range.First = ATrack.Index01.SampleAt(ARate);
    // ATrack is found by address, so it must be an element of Tracks itself. A copy is not found,
    // and then only First is set, from INDEX 01.
    const auto self = std::find_if(Tracks.begin(), Tracks.end(),
                                   [&](const TCueTrack& ATrackOfSheet) { return &ATrackOfSheet == &ATrack; });
    const bool firstOfSheet = self == Tracks.begin();
    const bool firstOfFile = firstOfSheet || (self != Tracks.end() && (self - 1)->FileIndex != ATrack.FileIndex);
    // The sheet's first gap (the disc's lead-in) is left out unless the user keeps it; a later
    // file's opening belongs to its first track, so that nothing of the file is lost.
    if (firstOfFile && (!firstOfSheet || AKeepFirstGap))
        range.First = 0;
    // End is the next track's INDEX 01 only within the same file. The next track's gap therefore
    // ends this track, and the last track of a file keeps End's default.
    if (self != Tracks.end() && self + 1 != Tracks.end() && (self + 1)->FileIndex == ATrack.FileIndex)
        range.End = (self + 1)->Index01.SampleAt(ARate);
    return range;
}

void TCueSheet::CheckLength(int AFileIndex, int ARate, int64_t ASamples) const
{
    for (const TCueTrack& track : Tracks) {
        // Any track of the file starting at or past ASamples is refused. The file's length is
        // shown in frames, so 2646000 samples at 44100 print as "01:00:00".
        if (track.FileIndex != AFileIndex || track.Index01.SampleAt(ARate) < ASamples)
            continue;
        const QString start = track.Index01.Frames >= 0 ? TimeText(track.Index01.Frames)
                                                         : QString("sample %1").arg(track.Index01.Samples);
        throw Refusal(track.Index01Line, QString("track %1 starts at %2, beyond the end of its file (%3)")
                                             .arg(track.Number, 2, 10, QChar('0'))
                                             .arg(start, TimeText(ASamples * FramesPerSecond / ARate)));
    }
}

namespace {

QString Quoted(const QString& AText)
{
    // A sheet has no escapes, so double quotes inside a value become single quotes.
    return '"' + QString(AText).replace('"', '\'') + '"';
}

QString TimeAt(const TCueTime& ATime, int ARate)
{
    // Sample positions are converted to frames with truncation: 1000 samples at 44100 give
    // 75000/44100 = 1 frame.
    return TimeText(ATime.Frames >= 0 ? ATime.Frames : ATime.Samples * FramesPerSecond / ARate);
}

} // namespace

QString TCueSheet::ToText(const QString& AFileName, int ARate) const
{
    QStringList lines;
    // Empty or blank values are skipped, so no line carries a keyword without a value.
    const auto add = [&](const QString& AKeyword, const QString& AValue, const QString& AIndent = QString()) {
        if (!AValue.trimmed().isEmpty())
            lines << AIndent + AKeyword + ' ' + AValue;
    };
    add("REM GENRE", Genre.isEmpty() ? QString() : Quoted(Genre));
    add("REM DATE", Date);
    add("REM DISCID", DiscID);
    add("REM COMMENT", Comment.isEmpty() ? QString() : Quoted(Comment));
    add("REM DISCNUMBER", DiscNumber > 0 ? QString::number(DiscNumber) : QString());
    add("REM TOTALDISCS", TotalDiscs > 0 ? QString::number(TotalDiscs) : QString());
    // Date, DiscID, Catalog, ISRC, Flags and ReplayGain values are written unquoted, as they were
    // stored.
    for (const auto& [name, value] : ReplayGain)
        add("REM " + name, value);
    add("CATALOG", Catalog);
    add("PERFORMER", Performer.isEmpty() ? QString() : Quoted(Performer));
    add("SONGWRITER", Songwriter.isEmpty() ? QString() : Quoted(Songwriter));
    add("TITLE", Title.isEmpty() ? QString() : Quoted(Title));
    // Every track is written under this one FILE line, whatever file it came from.
    lines << "FILE " + Quoted(AFileName) + " WAVE";
    for (const TCueTrack& track : Tracks) {
        lines << QString("  TRACK %1 AUDIO").arg(track.Number, 2, 10, QChar('0'));
        add("TITLE", track.Title.isEmpty() ? QString() : Quoted(track.Title), "    ");
        add("PERFORMER", track.Performer.isEmpty() ? QString() : Quoted(track.Performer), "    ");
        add("SONGWRITER", track.Songwriter.isEmpty() ? QString() : Quoted(track.Songwriter), "    ");
        add("ISRC", track.ISRC, "    ");
        add("FLAGS", track.Flags, "    ");
        if (track.PregapFrames > 0)
            add("PREGAP", TimeText(track.PregapFrames), "    ");
        if (track.Index00.Given())
            add("INDEX 00", TimeAt(track.Index00, ARate), "    ");
        add("INDEX 01", TimeAt(track.Index01, ARate), "    ");
        if (track.PostgapFrames > 0)
            add("POSTGAP", TimeText(track.PostgapFrames), "    ");
    }
    // Lines end with CRLF, including the last one.
    return lines.join("\r\n") + "\r\n";
}
