/*
 * Orders strings case-insensitively, comparing digit runs as numbers ("Track 2" before "Track
 * 10"), and reduces each result to -1, 0 or 1.
 */
#include "app/XPSorterUnit.h"

TXPSorter::TXPSorter()
{
    FCollator.setNumericMode(true);
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TXPSorter::XPSort(const QString& A, const QString& B) const
{
    const int result = FCollator.compare(A, B);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool TXPSorter::XPSortingAvailable()
{
    return true;
}
