#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// `telvane-audio-converter -info FILE...`: what the tag library reads from each file, one JSON
// object per file on its own line of standard output — the file type, the stream properties, the
// tags present with their offsets and sizes, every canonical property that is not empty and the
// pictures (type, MIME type, description, size, MD5 of the data). Returns the exit code: 0 when
// every file was read, 1 when any could not be, 2 without a file.
int RunFileInfoCommand(const QStringList& AArguments);

// The report on one file; a file that cannot be read gives {"file": ..., "error": message}.
QJsonObject FileInfoReport(const QString& AFilename);
