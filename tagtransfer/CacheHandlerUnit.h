#pragma once

#include <QString>

// Consulted before each cached-tag writer runs; this system always lets the save go ahead.
class TCacheHandler
{
public:
    TCacheHandler() = delete;

    static bool CheckSavePossible(const QString& AFilename, bool AVerbose)
    {
        Q_UNUSED(AFilename);
        Q_UNUSED(AVerbose);
        return true;
    }
};
