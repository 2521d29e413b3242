/*
 * Holds the switches of one program run, which are plain getters and setters without checks that
 * are saved nowhere. The Boolean switches start false; the constructor sets the FLAC tool path,
 * preferring a flac found on PATH over /usr/bin/flac, and the audio file filter.
 */
#pragma once

#include <QString>

// Run-time switches of one program session; nothing here is saved.
class TACSession
{
public:
    TACSession();

    bool SaveITunesTags() const { return FSaveITunesTags; }
    void SetSaveITunesTags(bool AValue) { FSaveITunesTags = AValue; }
    bool ForceSubtrackConversion() const { return FForceSubtrackConversion; }
    void SetForceSubtrackConversion(bool AValue) { FForceSubtrackConversion = AValue; }
    bool UseAPE2AndID3v1() const { return FUseAPE2AndID3v1; }
    void SetUseAPE2AndID3v1(bool AValue) { FUseAPE2AndID3v1 = AValue; }
    bool IgnoreReadOnly() const { return FIgnoreReadOnly; }
    void SetIgnoreReadOnly(bool AValue) { FIgnoreReadOnly = AValue; }
    bool DetailedLogging() const { return FDetailedLogging; }
    void SetDetailedLogging(bool AValue) { FDetailedLogging = AValue; }
    // Full path of the FLAC tool the analyser tests files with.
    QString FLACPath() const { return FFLACPath; }
    void SetFLACPath(const QString& AValue) { FFLACPath = AValue; }
    // Semicolon-separated wildcard patterns; it has no setter, so it stays as the constructor set
    // it.
    QString AllAudioFilesFilter() const { return FAllAudioFilesFilter; }

private:
    bool FSaveITunesTags = false;
    bool FForceSubtrackConversion = false;
    bool FUseAPE2AndID3v1 = false;
    bool FIgnoreReadOnly = false;
    bool FDetailedLogging = false;
    QString FFLACPath;
    QString FAllAudioFilesFilter;
};
