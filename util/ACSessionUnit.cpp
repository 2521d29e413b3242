#include "util/ACSessionUnit.h"

#include <QStandardPaths>

namespace {

// The analyser tests FLAC files with the flac program; the Debian package installs it here, and
// a copy on PATH elsewhere is taken when that one is missing.
QString DefaultFLACPath()
{
    const QString standard = "/usr/bin/flac";
    const QString onPath = QStandardPaths::findExecutable("flac");
    return onPath.isEmpty() ? standard : onPath;
}

} // namespace

TACSession::TACSession()
    : FFLACPath(DefaultFLACPath()),
      FAllAudioFilesFilter("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;"
                           "*.wav;*.wave;*.wv;*.wvc;*.aac;*.opus")
{
}
