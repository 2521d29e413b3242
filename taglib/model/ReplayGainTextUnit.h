#pragma once

#include <QString>

#include <optional>

// Reading ReplayGain values as the programs that write them spell them. A gain is a number of
// decibels, with or without a space before "dB" (any case), with or without a leading "+", with a
// point or a comma as the decimal mark, or without any unit: "-6.20 dB", "-6.20dB", "-5,50 dB",
// "+1.5 DB", "-3.1". A peak is a plain number in the same forms without the unit.
class TReplayGainText
{
public:
    TReplayGainText() = delete;

    // The value of a gain or peak text; nothing when the text is empty or is no such number
    // (and for a gain beyond ±100 dB, which no ReplayGain program writes).
    static std::optional<double> Parse(const QString& AText, bool AGain);
    // The value as the hub and every result hold it: "-6.20 dB" for a gain, "0.988553" for a
    // peak; the source's own text when it already has that form, so no digit is lost.
    static QString Canonical(const QString& ASourceText, double AValue, bool AGain);
};
