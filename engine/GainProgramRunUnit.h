#pragma once

#include "engine/EncoderCommandLineUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

// Runs a ReplayGain program over finished results. Its output is read as it comes, so a talkative
// program never waits on a full pipe; a cancel ends it; and a program that shows no sign of life
// (no output, no change to the files it works on) for the stall limit is ended as one that stopped
// responding.
class TGainProgramRun
{
public:
    TGainProgramRun() = delete;

    // Runs ACommand over AFiles; the reason it failed, or empty. ACancelled is asked while it runs;
    // AStallMilliseconds 0 means no limit.
    static QString Run(const TGainToolCommand& ACommand, const QStringList& AFiles,
                       const std::function<bool()>& ACancelled, qint64 AStallMilliseconds);
};
