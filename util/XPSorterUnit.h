#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

// Natural-order comparison as file managers sort names: numbers by value ("Track 2" before
// "Track 10"), the rest case-insensitive in the order of the user's language.
class TXPSorter
{
public:
    TXPSorter();
    int XPSort(const QString& A, const QString& B) const;
    static bool XPSortingAvailable();

private:
    QCollator FCollator;
};
