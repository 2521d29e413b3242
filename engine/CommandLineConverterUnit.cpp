#include "engine/CommandLineConverterUnit.h"

#include <cstdio>

// Placeholder until the conversion engine lands: refuses clearly instead of pretending to work.
int RunConvertCommand(const QStringList& AArguments)
{
    Q_UNUSED(AArguments);
    std::fprintf(stderr, "-convert: the conversion engine is not available in this build yet.\n");
    return 2;
}
