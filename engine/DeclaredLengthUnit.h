#pragma once

#include <QString>

// What a source's own header says about its length, where FFmpeg's figure cannot be trusted to
// tell a cut file from a whole one.

// The length a WAV file's header declares, in seconds: its data chunk's size over the byte rate
// of its format chunk. FFmpeg measures a WAV file by its size, so a cut file looks whole to it;
// the header still tells how much audio there should be. 0 when the file is no plain RIFF WAVE
// file or declares no length (a streamed file with a zero or open-ended size).
double WaveDeclaredSeconds(const QString& AFilename);

// Whether the length FFmpeg reports for a source is the one its header declares, so that a
// decoded shortfall means a damaged or cut file. Raw AAC (ADTS) and MPEG audio without a
// Xing, Info or VBRI header only have a length estimated from their bit rate and size.
bool HasDeclaredLength(const QString& AFilename);
