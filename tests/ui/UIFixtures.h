#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TQAVMainForm;

// Small audio files made by real encoders for the window tests.
namespace UIFixtures {

// One second of a tone (or ASeconds), mono 44.1 kHz, as WAV through ffmpeg.
bool MakeWave(const QString& APath, double ASeconds = 1.0);
// FLAC through the flac program, with artist and title tags.
bool MakeFLAC(const QString& APath, const QString& AArtist = "Test Artist", const QString& ATitle = "Test Title",
              double ASeconds = 1.0);
// MP3 through lame at AKbps constant bit rate.
bool MakeMP3(const QString& APath, int AKbps = 128, double ASeconds = 1.0);
// The codec name ffprobe reports for the first audio stream, empty when it cannot read the file.
QString ProbeCodec(const QString& APath);
// What a file manager's drag does over AList (a view's viewport): it enters, moves and drops
// APaths as file URLs.
void DropFiles(QWidget* AList, const QStringList& APaths);

// Lets the window's event loop run until its rows have all been read; false after ATimeoutMs.
bool WaitForRows(const TQAVMainForm& AForm, int ATimeoutMs = 60000);
// Lets the event loop run until ACondition holds; false after ATimeoutMs.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs = 30000);

} // namespace UIFixtures
