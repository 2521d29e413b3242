/*
 * Collects the sources of a run: cue sheets and album images become one entry per sheet track when
 * sheets are used, and whole files otherwise. Add decides the case for each path, while AddAlbum
 * and AddWhole keep FSources free of repeats. FAlbums remembers the added albums so that a later
 * path belonging to one of them is skipped. Refused sheets and problems are collected as text
 * instead of being thrown.
 */
#include "engine/AlbumSourcesUnit.h"

#include "engine/AlbumImageUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "util/ACRegistryUnit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

QString CleanPath(const QString& APath)
{
    return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

} // namespace

TAlbumSources::TAlbumSources(const QString& ACodePage, bool AUseSheets) : FCodePage(ACodePage), FUseSheets(AUseSheets)
{
}

QString TAlbumSources::CodePageSetting(const TACRegistryUnit& ASettings)
{
    return ASettings.GetString("CueSheetCodePage");
}

bool TAlbumSources::UseSheetsSetting(const TACRegistryUnit& ASettings)
{
    // A missing setting defaults to 1, so tracks are cut from sheets unless this is turned off.
    return ASettings.GetInteger("CueSheetTracks", 1) != 0;
}

void TAlbumSources::ReadJobSettings(const TACRegistryUnit& ASettings, TEncodeParams& AJob)
{
    AJob.CueKeepFirstGap = ASettings.GetBoolean("CueKeepFirstGap");
    AJob.CueSheetCodePage = CodePageSetting(ASettings);
}

void TAlbumSources::Add(const QString& APath, const QString& ABaseFolder)
{
    const QString path = CleanPath(APath);
    // A sheet or image that an added album already covers is ignored, e.g. the .cue that comes
    // after its .flac.
    if (InKnownAlbum(path))
        return;
    if (TAlbumImage::IsSheetFile(path)) {
        try {
            auto album = std::make_shared<TAlbumImage>(TAlbumImage::FromSheetFile(path, FCodePage));
            if (FUseSheets) {
                // A track that starts beyond its file's end refuses the whole sheet through the
                // catch below, and none of its tracks are added.
                album->CheckLengths();
                AddAlbum(album, ABaseFolder);
            } else {
                // With sheets off, the sheet only names files, and each one that was found is
                // added whole.
                for (const QString& file : album->FilePaths)
                    if (!file.isEmpty())
                        AddWhole(file, ABaseFolder);
            }
        } catch (const TCueSheetError& error) {
            FRefusedSheets << QString("%1: %2").arg(path, QString::fromStdString(error.what()));
        }
        return;
    }
    if (!FUseSheets) {
        AddWhole(path, ABaseFolder);
        return;
    }
    try {
        if (std::optional<TAlbumImage> album = TAlbumImage::ForImage(path, FCodePage)) {
            album->CheckLengths();
            AddAlbum(std::make_shared<TAlbumImage>(std::move(*album)), ABaseFolder);
            return;
        }
    } catch (const TCueSheetError& error) {
        // A faulty sheet that belongs to the image does not lose the file; it falls through and is
        // added whole.
        FProblems << QString("%1: %2; the file is converted whole").arg(path, QString::fromStdString(error.what()));
    }
    AddWhole(path, ABaseFolder);
}

void TAlbumSources::AddWhole(const QString& APath, const QString& ABaseFolder)
{
    for (const TAlbumSource& source : FSources)
        if (source.Path == APath && source.Track == 0)
            return;
    // Track 0 with no album marks a whole-file source.
    FSources.push_back(TAlbumSource{APath, 0, nullptr, ABaseFolder});
}

void TAlbumSources::AddAlbum(const std::shared_ptr<const TAlbumImage>& AAlbum, const QString& ABaseFolder)
{
    // An album named again (its sheet after its image, say) is the album already there.
    for (const auto& known : FAlbums)
        for (const QString& file : AAlbum->FilePaths)
            if (!file.isEmpty() && known->FilePaths.contains(file))
                return;
    FAlbums.push_back(AAlbum);
    for (const TCueTrack& track : AAlbum->Sheet->Tracks)
        FSources.push_back(TAlbumSource{AAlbum->FileOf(track), track.Number, AAlbum, ABaseFolder});
    // A file of the album added earlier as a whole is one of its tracks now.
    std::erase_if(FSources, [&](const TAlbumSource& ASource) {
        // Whole-file entries of any file of the album, the sheet included, are dropped; AllFiles
        // is built again for each entry it checks.
        return ASource.Track == 0 && AAlbum->AllFiles().contains(ASource.Path);
    });
}

bool TAlbumSources::InKnownAlbum(const QString& APath) const
{
    for (const auto& album : FAlbums)
        if (album->AllFiles().contains(APath))
            return true;
    return false;
}
