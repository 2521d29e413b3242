#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

// Natural-order comparison ("Track 2" before "Track 10"), case-insensitive.
class TXPSorter
{
public:
    TXPSorter();
    int XPSort(const QString& A, const QString& B) const;
    static bool XPSortingAvailable();

private:
    QCollator FCollator;
};
