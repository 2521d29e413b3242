#include "util/XPSorterUnit.h"

namespace {

// The "C" locale compares code points, so natural order then follows English rules.
QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

// The run of digits or of other characters that starts at APosition.
QStringView ChunkAt(const QString& AText, qsizetype APosition)
{
    const bool digits = AText[APosition].isDigit();
    qsizetype end = APosition;
    while (end < AText.size() && AText[end].isDigit() == digits)
        ++end;
    return QStringView(AText).mid(APosition, end - APosition);
}

// Two runs of digits by their value, however long: the one with fewer digits (leading zeros
// aside) is smaller, and equal lengths compare digit by digit.
int CompareNumbers(QStringView A, QStringView B)
{
    const auto significant = [](QStringView ADigits) {
        qsizetype first = 0;
        while (first + 1 < ADigits.size() && ADigits[first] == u'0')
            ++first;
        return ADigits.mid(first);
    };
    const QStringView a = significant(A), b = significant(B);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i].digitValue() < b[i].digitValue() ? -1 : 1;
    return 0;
}

} // namespace

TXPSorter::TXPSorter() : FCollator(CollationLocale())
{
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Runs of digits compare by value and the text between them through the locale's collation,
// whatever collation backend Qt was built with (not every one knows a numeric mode). "s2"
// comes before "s10", "Track 9" before "track 10".
int TXPSorter::XPSort(const QString& A, const QString& B) const
{
    qsizetype a = 0, b = 0;
    while (a < A.size() && b < B.size()) {
        const QStringView chunkA = ChunkAt(A, a), chunkB = ChunkAt(B, b);
        const bool numbers = chunkA[0].isDigit() && chunkB[0].isDigit();
        const int result = numbers ? CompareNumbers(chunkA, chunkB) : FCollator.compare(chunkA, chunkB);
        if (result != 0)
            return result < 0 ? -1 : 1;
        a += chunkA.size();
        b += chunkB.size();
    }
    if (a < A.size() || b < B.size())
        return a < A.size() ? 1 : -1;
    return 0; // equal by these rules: "abc" and "ABC", "s01" and "s1"
}

bool TXPSorter::XPSortingAvailable()
{
    return true;
}
