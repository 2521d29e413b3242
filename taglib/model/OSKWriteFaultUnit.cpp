/*
 * Holds the test fault budget in process-wide atomics. Arm sets the budgets and zeroes the
 * counters, and each AllowOperation or AllowBytes call while armed counts one step and compares it
 * with them. Disarm only clears the flag, so the counts stay readable after the run.
 */
#include "taglib/model/OSKWriteFaultUnit.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> GArmed{false};
std::atomic<qint64> GOperationBudget{-1};
std::atomic<qint64> GByteBudget{-1};
std::atomic<qint64> GOperations{0};
std::atomic<qint64> GBytes{0};

} // namespace

void TOSKWriteFault::Arm(qint64 AOperations, qint64 ABytes)
{
    GOperationBudget = AOperations;
    GByteBudget = ABytes;
    GOperations = 0;
    GBytes = 0;
    // Set last, so the budgets and zeroed counters are stored before any step sees the seam armed.
    GArmed = true;
}

void TOSKWriteFault::Disarm()
{
    GArmed = false;
}

qint64 TOSKWriteFault::Operations()
{
    return GOperations;
}

qint64 TOSKWriteFault::Bytes()
{
    return GBytes;
}

bool TOSKWriteFault::AllowOperation()
{
    if (!GArmed)
        return true;
    // Counted before the comparison, failed steps included: a budget of 3 allows the steps
    // numbered 0, 1 and 2 and refuses the fourth and every later one.
    const qint64 done = GOperations++;
    return GOperationBudget < 0 || done < GOperationBudget;
}

qint64 TOSKWriteFault::AllowBytes(qint64 ACount)
{
    if (!GArmed)
        return ACount;
    // A write is a step as well; when the step budget is spent, no byte is allowed or counted.
    if (!AllowOperation())
        return 0;
    // Only the rest of the byte budget is given: with 100 budgeted, 90 done and 30 asked, 10 are
    // allowed and every later write gets 0.
    const qint64 allowed = GByteBudget < 0 ? ACount : std::clamp<qint64>(GByteBudget - GBytes, 0, ACount);
    GBytes += allowed;
    return allowed;
}
