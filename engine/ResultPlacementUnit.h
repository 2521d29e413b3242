#pragma once

#include <QString>

class TACRegistryUnit;
struct TEncodeParams;

// Where a result goes and what it is called, under the job's choices: next to its source or in
// the output folder, optionally in its source's folder tree below the output folder, and named
// after its source or by a naming pattern over the source's tags. Without a tree or a pattern
// the name is TOutputNaming::FinalName's, as it always was.
class TResultPlacement
{
public:
    TResultPlacement() = delete;

    // The final name of ASource's result with AResultExtension. ABaseFolder is the folder the
    // source was added with (empty for a file added alone); the pattern's values are read from
    // ATagSource (the source itself, or a link to the open source). The name always lies inside
    // the output folder (or, without one, inside the source's own folder).
    static QString PlannedName(const TEncodeParams& AJob, const QString& ASource, const QString& ABaseFolder,
                               const QString& AResultExtension, const QString& ATagSource);
    // Whether the job places results anywhere but flat, named after their sources.
    static bool UsesTreeOrPattern(const TEncodeParams& AJob);
    // The job's tree, pattern, dates and lossless check from the settings ("KeepSourceTree",
    // "NamingPattern", "KeepFileDates", "VerifyLosslessResults"; by default flat, no pattern,
    // the dates of the conversion, verified).
    static void ReadSettings(const TACRegistryUnit& ASettings, TEncodeParams& AJob);

private:
    // The source's folder relative to ABaseFolder, "" when it is the base itself or not below it.
    static QString RelativeFolder(const QString& ASource, const QString& ABaseFolder);
};
