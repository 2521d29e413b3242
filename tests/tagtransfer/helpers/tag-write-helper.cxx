// Writes the tag transfer's caches into a file, as a conversion does after encoding it, so that a
// test can kill the write at any moment from outside; "writing" on standard output says that the
// write begins.
//   tac-tag-write-helper <file> <ID3v2 cache> <ID3v1 cache> <Lyrics3v2 cache> native|ape
// Exit code 0 when the tags were written, 1 otherwise.
#include "tagtransfer/ThrededTagUpdateManagerUnit.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int AArgumentCount, char** AArguments)
{
    QCoreApplication application(AArgumentCount, AArguments);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: tac-tag-write-helper <file> <ID3v2> <ID3v1> <Lyrics3v2> native|ape\n");
        return 2;
    }
    // The test that kills this program times its kills from this line on.
    std::fprintf(stdout, "writing\n");
    std::fflush(stdout);
    QStringList errors;
    const bool written = TThrededTagUpdateManager::ApplyCachedTags(arguments[1], arguments[2], arguments[3],
                                                                   arguments[4], -1, arguments[5] == "ape", false,
                                                                   nullptr, false, false, &errors);
    if (!written)
        std::fprintf(stderr, "%s\n", qPrintable(errors.join('\n')));
    return written ? 0 : 1;
}
