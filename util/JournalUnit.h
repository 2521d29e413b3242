#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

#include <memory>

// Levels of journal events.
enum TJournalLevel { elStart, elSystem, elBegin, elEnd, elInformation, elWarning, elError, elData, elAction };

// The running journal: one file per day in the logs folder, named "<prefix>-yyyy-MM-dd.log",
// one line per event ("yyyy-MM-dd hh:mm:ss.zzz  Level  message"). Events are appended, so several
// runs of one day share a file. Safe to write from several threads.
class TJournal
{
public:
    // Opens (creating) the folder and the day's file; IsOpen() tells whether that worked.
    TJournal(const QString& AFolder, const QString& APrefix);
    bool IsOpen() const { return FFile.isOpen(); }
    QString FileName() const { return FFile.fileName(); }
    void WriteEvent(const QString& AMessage, TJournalLevel ALevel);

    static QString LevelName(TJournalLevel ALevel);

private:
    QMutex FLock;
    QFile FFile;
};

inline constexpr const char* JournalPrefix = "qav-log";

// The process's journal, opened first at start-up and closed last.
void OpenJournal(const QString& AFolder);
void CloseJournal();
TJournal* Journal();

// Writes AMessage at ALevel; with ADetailedOnly only while detailed logging is on. Does nothing
// when no journal is open.
void WriteLog(const QString& AMessage, TJournalLevel ALevel, bool ADetailedOnly = false);
void SetDetailedLogging(bool AValue);
bool DetailedLogging();
