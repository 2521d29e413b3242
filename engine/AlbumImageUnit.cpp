#include "engine/AlbumImageUnit.h"

#include "engine/AudioDecodeStreamUnit.h"
#include "engine/CueSheetTextUnit.h"
#include "engine/EmbeddedCueSheetUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// What an image is found as when its sheet names another extension (in this order).
const QStringList ImageExtensions = {"flac", "wv", "ape", "wav", "tta", "aiff", "aif", "m4a"};

QString CleanPath(const QString& APath)
{
    return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

// The file a FILE line names, beside the sheet: as written, else of the same base name with
// another audio extension. Empty when there is none.
QString FindFile(const QDir& AFolder, const QString& AName)
{
    // Sheets written on Windows may name the file with backslashes.
    const QString name = QFileInfo(QString(AName).replace('\\', '/')).fileName();
    if (name.isEmpty())
        return QString();
    if (QFileInfo(AFolder.filePath(name)).isFile())
        return CleanPath(AFolder.filePath(name));
    const QString base = QFileInfo(name).completeBaseName();
    const QStringList entries = AFolder.entryList(QDir::Files);
    for (const QString& extension : ImageExtensions)
        for (const QString& entry : entries)
            if (QFileInfo(entry).completeBaseName() == base && QFileInfo(entry).suffix().compare(extension, Qt::CaseInsensitive) == 0)
                return CleanPath(AFolder.filePath(entry));
    return QString();
}

} // namespace

bool TAlbumImage::IsSheetFile(const QString& APath)
{
    return QFileInfo(APath).suffix().compare("cue", Qt::CaseInsensitive) == 0;
}

TAlbumImage TAlbumImage::FromSheetFile(const QString& ASheetPath, const QString& ACodePage)
{
    auto sheet = std::make_shared<TCueSheet>(TCueSheet::Parse(TCueSheetText::ReadFile(ASheetPath, ACodePage)));
    TAlbumImage album;
    album.SheetPath = CleanPath(ASheetPath);
    const QDir folder = QFileInfo(album.SheetPath).absoluteDir();
    for (const TCueFile& file : sheet->Files) {
        const QString found = FindFile(folder, file.Name);
        const bool used = std::any_of(sheet->Tracks.begin(), sheet->Tracks.end(), [&](const TCueTrack& ATrack) {
            return ATrack.FileIndex == static_cast<int>(album.FilePaths.size());
        });
        if (found.isEmpty() && used)
            throw TCueSheetError(file.Line, QString("the file %1 is not beside the sheet").arg(file.Name));
        album.FilePaths << found;
    }
    album.Sheet = std::move(sheet);
    return album;
}

std::optional<TAlbumImage> TAlbumImage::ForImage(const QString& AImage, const QString& ACodePage)
{
    const QString image = CleanPath(AImage);
    const QFileInfo info(image);
    const QDir folder = info.absoluteDir();
    // A sheet beside the image has the titles a FLAC CUESHEET block lacks, so it comes first.
    // The sheet named after the image first ("Album.cue", "Album.flac.cue"): its faults are the
    // image's. Other sheets of the folder count only when they name the image.
    QStringList sheets;
    for (const QString& name : {info.completeBaseName() + ".cue", info.fileName() + ".cue"})
        if (QFileInfo(folder.filePath(name)).isFile())
            sheets << folder.filePath(name);
    const int ownSheets = static_cast<int>(sheets.size());
    // Most folders hold no sheet at all; they are listed once per file, not searched for names.
    for (const QString& entry : folder.entryList({"*.cue", "*.CUE", "*.Cue"}, QDir::Files, QDir::Name))
        if (!sheets.contains(folder.filePath(entry)))
            sheets << folder.filePath(entry);
    for (int i = 0; i < sheets.size(); ++i) {
        try {
            TAlbumImage album = FromSheetFile(sheets[i], ACodePage);
            if (album.FilePaths.contains(image))
                return album;
        } catch (const TCueSheetError&) {
            if (i < ownSheets)
                throw;
        }
    }
    // Only the lossless formats albums are ripped to carry a sheet; the others are not read twice.
    const bool mayCarrySheet = TOSKClassHelper::IsFLACFile(image) || TOSKClassHelper::IsWAVPackFile(image)
                               || TOSKClassHelper::IsAPEFile(image);
    if (!mayCarrySheet)
        return std::nullopt;
    if (std::optional<TCueSheet> embedded = TEmbeddedCueSheet::Read(image)) {
        TAlbumImage album;
        album.Sheet = std::make_shared<TCueSheet>(std::move(*embedded));
        album.FilePaths << image;
        return album;
    }
    return std::nullopt;
}

QString TAlbumImage::FileOf(const TCueTrack& ATrack) const
{
    return ATrack.FileIndex >= 0 && ATrack.FileIndex < FilePaths.size() ? FilePaths[ATrack.FileIndex] : QString();
}

void TAlbumImage::CheckLengths() const
{
    for (int i = 0; i < FilePaths.size(); ++i) {
        if (FilePaths[i].isEmpty())
            continue;
        try {
            const TAudioDecodeStream stream(FilePaths[i]);
            Sheet->CheckLength(i, stream.SampleRate(), stream.SourceFrames());
        } catch (const TDecodeOpenError& error) {
            throw TCueSheetError(0, QString("cannot read %1: %2").arg(FilePaths[i], QString::fromLocal8Bit(error.what())));
        }
    }
}

QStringList TAlbumImage::AllFiles() const
{
    QStringList files;
    if (!SheetPath.isEmpty())
        files << SheetPath;
    for (const QString& path : FilePaths)
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    return files;
}

QString TAlbumImage::TrackBaseName(const TCueTrack& ATrack) const
{
    const QString number = QString("%1").arg(ATrack.Number, 2, 10, QChar('0'));
    if (!ATrack.Title.trimmed().isEmpty())
        return number + " - " + ATrack.Title.trimmed();
    return QFileInfo(FileOf(ATrack)).completeBaseName() + " - " + number;
}
