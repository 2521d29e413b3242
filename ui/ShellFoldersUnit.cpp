/*
 * Maps the shell parsing names of four special folders onto the desktop's writable standard
 * locations and passes any other name through unchanged.
 */
#include "ui/ShellFoldersUnit.h"

#include <QStandardPaths>

namespace ShellFolders {

QString ResolveParsingName(const QString& AName)
{
    struct TSpecialFolder { const char* ParsingName; QStandardPaths::StandardLocation Location; };
    static const TSpecialFolder folders[] = {
        {"{7B0DB17D-9CD2-4A93-9733-46CC89022E7C}", QStandardPaths::DocumentsLocation},
        {"{2112AB0A-C86A-4FFE-A368-0DE96E47012E}", QStandardPaths::MusicLocation},
        {"{A990AE9F-A03B-4E80-94BC-9912D7504104}", QStandardPaths::PicturesLocation},
        {"{491E922F-5643-4AF4-A7EB-4E7A138D8174}", QStandardPaths::MoviesLocation},
    };
    // The names are compared with case ignored. For a matched name, writableLocation can give an
    // empty string when the platform has no such folder.
    for (const TSpecialFolder& folder : folders) {
        if (AName.compare(QLatin1String(folder.ParsingName), Qt::CaseInsensitive) == 0)
            return QStandardPaths::writableLocation(folder.Location);
    }
    return AName;
}

} // namespace ShellFolders
