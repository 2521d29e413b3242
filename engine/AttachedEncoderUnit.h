#pragma once

#include <QString>

#include <cstdint>

// Something that receives every block decoded from a stream of the audio library.
class TAttachedEncoder
{
public:
    virtual ~TAttachedEncoder() = default;
    virtual void Write(const uint8_t* AData, int ACount) = 0;
    virtual bool IsActive() = 0;
    // Completes the output; false when it failed.
    virtual bool Stop() = 0;
    // How it ended, when it failed.
    virtual QString Diagnostics() const { return QString(); }
    // Whether it was ended because it stopped responding.
    virtual bool Stalled() const { return false; }
};
