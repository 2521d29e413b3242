#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAlbumImage;
class TACRegistryUnit;
struct TEncodeParams;

// One thing to convert: a file as a whole, or one track of an album image.
struct TAlbumSource
{
    QString Path;  // the file the audio lies in
    int Track = 0; // 0: the whole file
    std::shared_ptr<const TAlbumImage> Album;
    QString BaseFolder; // the folder the file was found in, if it came from a folder
};

// Turns the files the user added into what is converted: a .cue file and an album image with a
// cue sheet (beside it or inside it) become the album's tracks, each album once however often it
// was named (image, sheet or both; the files of a sheet with several FILE lines are its tracks,
// not files of their own). A sheet that cannot be cut by is refused with its line, and its image
// is converted whole.
class TAlbumSources
{
public:
    // ACodePage: the setting "CueSheetCodePage"; AUseSheets false converts every file whole
    // (the tracks of a .cue file's images then become those images).
    TAlbumSources(const QString& ACodePage, bool AUseSheets);

    // Adds one file; ABaseFolder as in TAlbumSource.
    void Add(const QString& APath, const QString& ABaseFolder = QString());
    const std::vector<TAlbumSource>& Sources() const { return FSources; }
    // Why sheets were refused or images left whole, one text each ("Album.cue: cue sheet line 7: ...").
    const QStringList& Problems() const { return FProblems; }
    // The sheets that are no source of their own but were named, refused with their reason.
    const QStringList& RefusedSheets() const { return FRefusedSheets; }

    // The settings "CueSheetCodePage" and "CueSheetTracks" (on unless 0).
    static QString CodePageSetting(const TACRegistryUnit& ASettings);
    static bool UseSheetsSetting(const TACRegistryUnit& ASettings);
    // The job's part: "CueKeepFirstGap" and "CueSheetCodePage".
    static void ReadJobSettings(const TACRegistryUnit& ASettings, TEncodeParams& AJob);

private:
    void AddWhole(const QString& APath, const QString& ABaseFolder);
    void AddAlbum(const std::shared_ptr<const TAlbumImage>& AAlbum, const QString& ABaseFolder);
    bool InKnownAlbum(const QString& APath) const;

    QString FCodePage;
    bool FUseSheets = true;
    std::vector<TAlbumSource> FSources;
    std::vector<std::shared_ptr<const TAlbumImage>> FAlbums;
    QStringList FProblems;
    QStringList FRefusedSheets;
};
