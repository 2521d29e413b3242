/*
 * Keeps one process-wide TJournal in GJournal, which OpenJournal creates and CloseJournal
 * destroys. WriteLog is the common entry point: it writes nothing while no journal is open, and
 * drops detailed-only messages unless the atomic GDetailedLogging flag is set. Each event is
 * formatted into one line, then appended and flushed under the journal's mutex.
 */
#include "util/JournalUnit.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

#include <atomic>

namespace {

std::unique_ptr<TJournal> GJournal;
std::atomic<bool> GDetailedLogging{false};

} // namespace

TJournal::TJournal(const QString& AFolder, const QString& APrefix)
{
    if (!QDir().mkpath(AFolder))
        return;
    // The date is taken once, here, so a run that passes midnight keeps writing to the file of the
    // day it started.
    const QString name = QString("%1-%2.log").arg(APrefix, QDate::currentDate().toString("yyyy-MM-dd"));
    FFile.setFileName(QDir(AFolder).filePath(name));
    FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

QString TJournal::LevelName(TJournalLevel ALevel)
{
    static const char* const names[] = {"Start", "System", "Begin", "End", "Information",
                                        "Warning", "Error", "Data", "Action"};
    // The names follow the order of TJournalLevel, which is used as the array index.
    return names[ALevel];
}

void TJournal::WriteEvent(const QString& AMessage, TJournalLevel ALevel)
{
    if (!IsOpen())
        return;
    // One event is one line, so line breaks inside a message are shown as spaces.
    QString message = AMessage;
    message.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    const QString line = QString("%1  %2  %3\n")
                             .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"),
                                  LevelName(ALevel).leftJustified(11), message);
    // Only the write and flush are locked; the formatting above runs in parallel on each thread.
    QMutexLocker locker(&FLock);
    FFile.write(line.toUtf8());
    FFile.flush();
}

void OpenJournal(const QString& AFolder)
{
    GJournal = std::make_unique<TJournal>(AFolder, JournalPrefix);
    // A journal whose file did not open is dropped, so WriteLog then writes nothing.
    if (!GJournal->IsOpen())
        GJournal.reset();
}

void CloseJournal()
{
    GJournal.reset();
}

TJournal* Journal()
{
    return GJournal.get();
}

void WriteLog(const QString& AMessage, TJournalLevel ALevel, bool ADetailedOnly)
{
    if (!GJournal || (ADetailedOnly && !GDetailedLogging))
        return;
    GJournal->WriteEvent(AMessage, ALevel);
}

void SetDetailedLogging(bool AValue)
{
    GDetailedLogging = AValue;
}

bool DetailedLogging()
{
    return GDetailedLogging;
}
