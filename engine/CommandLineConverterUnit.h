#pragma once

#include <QStringList>

// The command-line converter: `telvane-audio-converter -convert --format ... FILE|FOLDER...`.
// AArguments are the program's arguments after "-convert". Returns the process exit code.
int RunConvertCommand(const QStringList& AArguments);
