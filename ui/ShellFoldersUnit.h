#pragma once

#include <QString>

// The desktop's special folders. The folder dialogs know the documents, music, pictures and
// videos folders by the parsing names the shell gives them, and put the real paths (the XDG
// user folders) in their place.
namespace ShellFolders {

// The real path of a special folder's parsing name; any other text comes back unchanged.
QString ResolveParsingName(const QString& AName);

} // namespace ShellFolders
