#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

// A position in one of the sheet's files: cue frames (1/75 s) as a text sheet writes them, or
// samples as a FLAC CUESHEET block stores them.
struct TCueTime
{
    int64_t Frames = -1;
    int64_t Samples = -1;

    bool Given() const { return Frames >= 0 || Samples >= 0; }
    // The sample the position falls on at ARate: frames × rate ÷ 75, rounded down, the same rule
    // for every boundary, so that neighbouring tracks meet exactly.
    int64_t SampleAt(int ARate) const { return Samples >= 0 ? Samples : Frames * ARate / 75; }
    static TCueTime FromFrames(int64_t AFrames) { return TCueTime{AFrames, -1}; }
    static TCueTime FromSamples(int64_t ASamples) { return TCueTime{-1, ASamples}; }
};

struct TCueTrack
{
    int Number = 0;
    int FileIndex = 0; // the FILE line the track lies in
    QString Title;
    QString Performer;
    QString Songwriter;
    QString ISRC;
    QString Flags;
    TCueTime Index00;
    TCueTime Index01;
    int64_t PregapFrames = 0; // silence the disc had that the file does not hold
    int64_t PostgapFrames = 0;
    int Line = 0;        // where TRACK stands
    int Index01Line = 0; // where its INDEX 01 stands
};

struct TCueFile
{
    QString Name; // as the sheet writes it
    QString Type; // WAVE, BINARY, MP3, ...
    int Line = 0;
};

// A sheet the reader refuses, with the line that shows why (0 for the sheet as a whole).
class TCueSheetError : public std::runtime_error
{
public:
    TCueSheetError(int ALine, const QString& AText);
    int Line;
    QString Text;
};

// The contents of a cue sheet: the disc's fields, the files and the audio tracks.
class TCueSheet
{
public:
    QString Title;
    QString Performer;
    QString Songwriter;
    QString Catalog;
    QString Date;
    QString Genre;
    QString Comment;
    QString DiscID;
    int DiscNumber = 0;
    int TotalDiscs = 0;
    // REM REPLAYGAIN_ALBUM_GAIN and the like: name in upper case -> value.
    std::map<QString, QString> ReplayGain;
    std::vector<TCueFile> Files;
    std::vector<TCueTrack> Tracks; // audio tracks only, in the sheet's order
    // Whether the sheet came with the image (a FLAC CUESHEET block has no titles).
    bool Embedded = false;

    // Reads a sheet's text; throws TCueSheetError for a sheet that cannot be cut by.
    static TCueSheet Parse(const QString& AText);

    const TCueTrack* TrackByNumber(int ANumber) const;
    // The samples [First, End) of a track in its file at ARate; End -1 runs to the file's end.
    // With AKeepFirstGap the first track of a file starts at its INDEX 00 where it has one.
    struct TSampleRange
    {
        int64_t First = 0;
        int64_t End = -1;
    };
    TSampleRange RangeOf(const TCueTrack& ATrack, int ARate, bool AKeepFirstGap) const;
    // Throws TCueSheetError naming the INDEX line of the first track of file AFileIndex that
    // starts at or beyond ASamples (the file's length at ARate).
    void CheckLength(int AFileIndex, int ARate, int64_t ASamples) const;

    // The sheet as text for a single file AFileName at ARate (sample positions become cue frames).
    QString ToText(const QString& AFileName, int ARate) const;

private:
    void Validate() const;
};
