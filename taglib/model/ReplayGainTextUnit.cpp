/*
 * Parses loosely written ReplayGain gains and peaks into numbers, and produces the one written
 * form they are stored in. Parse accepts the variants by pattern and then converts the number.
 * Canonical keeps a source text that already has the strict form and formats the value otherwise.
 */
#include "taglib/model/ReplayGainTextUnit.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr double LargestGainDb = 100.0;

} // namespace

std::optional<double> TReplayGainText::Parse(const QString& AText, bool AGain)
{
    // Sign, digits with an optional decimal mark, and for gains an optional unit.
    static const QRegularExpression gain(R"(^([+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+))\s*(?:dB)?$)",
                                         QRegularExpression::CaseInsensitiveOption);
    // A peak may carry a "+" but no "-" and no unit, so a negative peak is refused.
    static const QRegularExpression peak(R"(^(\+?(?:\d+(?:[.,]\d*)?|[.,]\d+))$)");
    const QRegularExpressionMatch match = (AGain ? gain : peak).match(AText.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.replace(',', '.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A digit string too long for a double is refused, and so is a gain beyond ±100 dB; peaks have
    // no upper limit.
    if (!ok || !std::isfinite(value) || (AGain && std::fabs(value) > LargestGainDb))
        return std::nullopt;
    return value;
}

QString TReplayGainText::Canonical(const QString& ASourceText, double AValue, bool AGain)
{
    // The strict forms require a point as the decimal mark, one space and "dB" in this exact case.
    static const QRegularExpression gain(R"(^[+-]?\d+(\.\d+)? dB$)");
    static const QRegularExpression peak(R"(^\d+(\.\d+)?$)");
    const QString text = ASourceText.trimmed();
    if ((AGain ? gain : peak).match(text).hasMatch())
        return text;
    // Otherwise the value is formatted anew: "+1.5 DB" fails the strict form because of the unit's
    // case and becomes "1.50 dB", and a peak of 0.98 becomes "0.980000".
    return AGain ? QString::asprintf("%.2f dB", AValue) : QString::asprintf("%.6f", AValue);
}
