/*
 * Decides the final path of each conversion result from the job's output folder, source-tree and
 * naming-pattern settings. PlannedName starts from the flat name TOutputNaming::FinalName gives.
 * It then adds a root folder, an optional subfolder from RelativeFolder and an optional
 * pattern-built name. If the combined path escapes the root, it falls back to the flat name.
 */
#include "engine/ResultPlacementUnit.h"

#include "engine/EncoderTypesUnit.h"
#include "engine/NamingPatternUnit.h"
#include "engine/OutputNamingUnit.h"
#include "util/ACRegistryUnit.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString WithSlash(const QString& AFolder)
{
    return AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

} // namespace

void TResultPlacement::ReadSettings(const TACRegistryUnit& ASettings, TEncodeParams& AJob)
{
    AJob.KeepSourceTree = ASettings.GetBoolean("KeepSourceTree");
    AJob.NamingPattern = ASettings.GetString("NamingPattern");
    AJob.KeepFileDates = ASettings.GetBoolean("KeepFileDates");
    // When the setting is absent it defaults to 1, so lossless sources are verified.
    AJob.VerifyLossless = ASettings.GetInteger("VerifyLosslessResults", 1) != 0 ? TLosslessVerification::lvLosslessSources
                                                                             : TLosslessVerification::lvNever;
}

bool TResultPlacement::UsesTreeOrPattern(const TEncodeParams& AJob)
{
    // Keeping the tree only counts when there is an output folder, while a non-blank pattern
    // counts on its own.
    return (AJob.KeepSourceTree && !AJob.CustomFolder.isEmpty()) || !AJob.NamingPattern.trimmed().isEmpty();
}

QString TResultPlacement::RelativeFolder(const QString& ASource, const QString& ABaseFolder)
{
    if (ABaseFolder.isEmpty())
        return QString();
    const QString relative = QDir(ABaseFolder).relativeFilePath(QFileInfo(ASource).absolutePath());
    // Example: base "/music" and source "/music/a/b/x.flac" give "a/b/". A source directly in the
    // base gives ".", and one outside it gives "../…"; both yield "".
    if (relative == "." || relative.startsWith("../") || relative == ".." || QDir::isAbsolutePath(relative))
        return QString();
    return WithSlash(relative);
}

QString TResultPlacement::PlannedName(const TEncodeParams& AJob, const QString& ASource, const QString& ABaseFolder,
                                      const QString& AResultExtension, const QString& ATagSource)
{
    const QString flat = TOutputNaming::FinalName(ASource, AResultExtension, AJob.CustomFolder);
    if (!UsesTreeOrPattern(AJob))
        return flat;
    // Beside the source, the tree is the source's own.
    const QString root = AJob.CustomFolder.isEmpty() ? WithSlash(QFileInfo(ASource).absolutePath())
                                                     : WithSlash(AJob.CustomFolder);
    const QString folder = AJob.KeepSourceTree && !AJob.CustomFolder.isEmpty() ? RelativeFolder(ASource, ABaseFolder)
                                                                                : QString();
    const QString pattern = AJob.NamingPattern.trimmed();
    // The expanded pattern gets the result extension appended here.
    const QString name = pattern.isEmpty() ? QFileInfo(flat).fileName()
                                           : TNamingPattern::Expand(pattern,
                                                                    TNamingPattern::ValuesOf(ATagSource, ASource),
                                                                    AResultExtension)
                                                 + AResultExtension;
    // cleanPath removes "." and ".." segments, so the prefix test below sees where the path really
    // points.
    const QString planned = QDir::cleanPath(root + folder + name);
    // The pattern's names are made safe one by one; this is the last word on where they lead.
    if (!planned.startsWith(WithSlash(QDir::cleanPath(root))))
        return flat;
    return planned;
}
