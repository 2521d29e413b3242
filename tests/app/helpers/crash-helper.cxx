// Fails on purpose, the way argv[1] says: "exception" lets a std::runtime_error escape,
// "signal" raises SIGSEGV. The crash reporter writes its report into the logs folder of the
// user base folder (HOME and XDG_DATA_HOME decide where that is).
#include "util/ACGlobalUnit.h"
#include "util/CrashReporterUnit.h"
#include "util/JournalUnit.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace {

[[gnu::noinline]] void DeliberateFailure(const char* AMode)
{
    if (std::strcmp(AMode, "signal") == 0)
        std::raise(SIGSEGV);
    throw std::runtime_error("Deliberate failure for the crash report test");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    OpenJournal(TACGlobal::GetLogsFolder());
    TCrashReporter::Install(TACGlobal::GetLogsFolder());
    DeliberateFailure(argc > 1 ? argv[1] : "exception");
    return 0;
}
