#pragma once

#include <QtGlobal>

// The seam through which the tests break the tag library's file writes on purpose. Every step of
// a rewrite's new file (creating it, each write, the sync, the rename) asks here first. Unarmed,
// as it always is in the program, every step is allowed and nothing is counted. Armed, the steps
// are counted, and once the budget of steps or bytes is spent every further step fails, as a
// device that breaks or a disc that fills up would make it fail.
class TOSKWriteFault
{
public:
    TOSKWriteFault() = delete;

    // A budget of -1 has no limit: the steps are only counted.
    static void Arm(qint64 AOperations, qint64 ABytes);
    static void Disarm();
    // What was done since Arm.
    static qint64 Operations();
    static qint64 Bytes();

    // One step that writes nothing: false when the budget is spent.
    static bool AllowOperation();
    // One write of ACount bytes: how many of them may still be written (all when unarmed).
    static qint64 AllowBytes(qint64 ACount);
};
