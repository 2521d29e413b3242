/*
 * Collects the non-empty files in a folder whose extensions match a ";"-separated pattern list,
 * either in the folder alone or through all its subfolders. AddDirectories resets the results and
 * the set of visited folders, then recurses through ScanFolder. ScanFolder records each folder's
 * canonical path before listing it, so a folder reached twice through links is scanned only once.
 * AddSingleDirectory lists the folder once for each pattern and compares extensions in upper case.
 */
#include "engine/RecursiveScanUnit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A filter needs at least one ";" to name anything (stored filters always end in one).
QStringList SplitFilter(const QString& AFilter)
{
    if (!AFilter.contains(';'))
        return {};
    // Example: "*.mp3;*.flac;" gives two patterns, while "*.mp3" alone, without a ";", gives none,
    // so nothing is scanned.
    return AFilter.split(';', Qt::SkipEmptyParts);
}

QString UpperExtension(const QString& AName)
{
    const int dot = AName.lastIndexOf('.');
    // Example: "a.b.flac" gives ".FLAC". The comparison uses only the last dot, so compound
    // extensions cannot be matched.
    return dot < 0 ? QString() : AName.mid(dot).toUpper();
}

bool MatchesPatterns(const QFileInfo& AEntry, const QStringList& APatterns)
{
    // A "*.*" pattern anywhere in the list accepts every file, including files without an
    // extension.
    if (APatterns.contains("*.*", Qt::CaseInsensitive))
        return true;
    const QString extension = UpperExtension(AEntry.fileName());
    // Files without a dot never match an extension pattern.
    return !extension.isEmpty() && APatterns.contains('*' + extension, Qt::CaseInsensitive);
}

constexpr QDir::Filters AllEntries = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

void TRecursiveScan::AddDirectories(const QString& AFolder, const QString& AFilter)
{
    FFileList.clear();
    FVisitedFolders.clear();
    FFilter = AFilter;
    const QStringList patterns = SplitFilter(AFilter);
    if (!patterns.isEmpty())
        ScanFolder(AFolder, patterns);
}

void TRecursiveScan::ScanFolder(const QString& AFolder, const QStringList& APatterns)
{
    const QString canonical = QFileInfo(AFolder).canonicalFilePath();
    // An empty canonical path means the folder can no longer be resolved, so it is skipped along
    // with folders already scanned.
    if (canonical.isEmpty() || FVisitedFolders.contains(canonical))
        return;
    FVisitedFolders.insert(canonical);
    const QDir folder(AFolder);
    for (const QFileInfo& entry : folder.entryInfoList(AllEntries, QDir::NoSort)) {
        if (entry.isDir()) {
            // FSkipSystemFolders is never set in this class, so hidden folders are scanned as
            // well.
            if (!(FSkipSystemFolders && entry.isHidden()))
                ScanFolder(entry.filePath(), APatterns);
        } else if (entry.size() > 0 && MatchesPatterns(entry, APatterns) && entry.exists()) {
            FFileList << entry.filePath();
        }
    }
}

void TRecursiveScan::AddSingleDirectory(const QString& AFolder, const QString& AFilter)
{
    FFileList.clear();
    const QStringList patterns = SplitFilter(AFilter);
    const QDir folder(AFolder);
    for (const QString& pattern : patterns) {
        // FFilter ends up holding the last pattern, upper-cased.
        FFilter = pattern.toUpper();
        const QString wanted = UpperExtension(FFilter);
        // The listing is repeated for each pattern, and results are appended in pattern order.
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QFileInfo& entry : entries)
            if (entry.size() > 0 && UpperExtension(entry.fileName()) == wanted)
                FFileList << entry.filePath();
    }
}
