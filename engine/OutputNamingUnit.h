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
    // "<temp>/{GUID}<source extension>": the name through which the run reads a source (a link
    // to the file it holds open), keeping the extension that decoders go by.
    static QString TemporarySourceName(const QString& ATempFolder, const QString& ASource);

    // The final name of a result: the source's name with its final extension replaced by the
    // result's, next to the source or, with an output folder, in that folder. Only the final
    // extension goes: "a.mp3.b.mp3" becomes "a.mp3.b.ogg".
    static QString FinalName(const QString& ASource, const QString& AResultExtension, const QString& ACustomFolder);
    // "<name> (<n>)<extension>" in the same folder, keeping every character of the name.
    static QString NumberedName(const QString& APath, int ANumber);

    // The extension of a path's file name with its dot (".flac"), or an empty text.
    static QString ExtractFileExt(const QString& APath);
    // APath with its extension replaced (or AExtension appended when it has none).
    static QString ChangeFileExt(const QString& APath, const QString& AExtension);

    // Moves AFrom to ATo, also across file systems. With AReplace an existing ATo is replaced in
    // one step, and only once the moved file is complete; without it an existing ATo makes the
    // move fail and stays untouched. On failure AFrom is kept and AError says why.
    // The moved file gets the mode a new file of the user gets (0666 less the umask), wherever
    // the encoder or a private temporary copy left it.
    static bool MoveFile(const QString& AFrom, const QString& ATo, bool AReplace, QString& AError);
    // 0666 less the process's umask.
    static unsigned NewFileMode();
};
