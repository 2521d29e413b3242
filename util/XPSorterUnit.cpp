#include "util/XPSorterUnit.h"

namespace {

// The "C" locale compares code points and knows no numeric mode, so natural order then
// follows English rules.
QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

} // namespace

TXPSorter::TXPSorter() : FCollator(CollationLocale())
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
