#pragma once

#include <QString>

// Names of a conversion's results and the moves that put them in place. Encoders write into the
// run folder (a private temporary folder) under generated names; after the run every result is
// moved to its final name next to its source or in the output folder.
class TOutputNaming
{
public:
    TOutputNaming() = delete;

    // "<temp>/{GUID}/": a new run folder's name (not yet created).
    static QString NewRunFolderName(const QString& ATempFolder);
    // "<run folder>{GUID}<extension>", moved to a "Copy of" name in the improbable case that a
    // file of that name exists.
    static QString TemporaryResultName(const QString& ARunFolder, const QString& AExtension);
    // "<temp>/{GUID}<source extension>": where a source is copied before it is decoded.
    static QString TemporarySourceCopyName(const QString& ATempFolder, const QString& ASource);

    // The final name of a result. With an output folder: the source's file name without the first
    // occurrence (case-sensitive) of its own extension, in that folder, with the result's
    // extension; without one: the source with its extension replaced by the result's.
    static QString FinalName(const QString& ASource, const QString& AResultExtension, const QString& ACustomFolder);

    // The extension of a path's file name with its dot (".flac"), or an empty text.
    static QString ExtractFileExt(const QString& APath);
    // APath with its extension replaced (or AExtension appended when it has none).
    static QString ChangeFileExt(const QString& APath, const QString& AExtension);

    // Moves AFrom to ATo, also across file systems. With AReplace an existing ATo is replaced in
    // one step, and only once the moved file is complete; without it an existing ATo makes the
    // move fail and stays untouched. On failure AFrom is kept and AError says why.
    static bool MoveFile(const QString& AFrom, const QString& ATo, bool AReplace, QString& AError);
};
