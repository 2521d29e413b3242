#pragma once

#include <QString>
#include <QStringList>

struct TMPEGNode;

// `telvane-audio-converter -analyse FILE|FOLDER... [--report DIR]`: analyses every MP3 and FLAC
// file named, or found in the folders named (recursively, in name order), and prints one line per
// file on standard output:
//   GRADE<TAB>FILE<TAB>score=N frames=N lost-syncs=N vbr-header=valid|none|missing|broken
//   GRADE<TAB>FILE<TAB>flac-test=passed | flac-test=failed error=TEXT state=TEXT
//   error<TAB>FILE<TAB>MESSAGE
// GRADE is good, medium, poor or bad. With --report the HTML report of every file is written into
// DIR as "<file name>.html". Returns 0 when every file is good, 1 when any is not (or could not
// be read, or a report could not be written), 2 on a usage error.
int RunAnalyseCommand(const QStringList& AArguments);

// The line printed for one analysed file (without the line break).
QString AnalyseResultLine(const QString& AFilename, const TMPEGNode& ANode);
