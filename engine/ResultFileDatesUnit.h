#pragma once

#include <QString>

#include <ctime>

// The modification and access times of a file, to be given to another one: a result that keeps
// its source's dates sorts where the source did in a library ordered by date.
struct TResultFileDates
{
    bool Valid = false;
    timespec Accessed{};
    timespec Modified{};
    QString Error; // why the dates could not be read, when not Valid

    // The dates of the file APath names (following links).
    static TResultFileDates OfPath(const QString& APath);
    // Gives APath these dates (to the nanosecond where the file system keeps them). An empty text
    // when that worked, else why not.
    QString ApplyTo(const QString& APath) const;
};
