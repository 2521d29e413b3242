#pragma once

#include <QString>

// The length a WAV file's header declares, in seconds: its data chunk's size over the byte rate
// of its format chunk. FFmpeg measures a WAV file by its size, so a cut file looks whole to it;
// the header still tells how much audio there should be. 0 when the file is no plain RIFF WAVE
// file or declares no length (a streamed file with a zero or open-ended size).
double WaveDeclaredSeconds(const QString& AFilename);
