// Without libFuzzer a fuzz target is a replay program: it runs every file named on its command line
// through the target once, so that the committed corpus and the reproducers of past faults run as
// tests in the normal build.
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize);

int main(int AArgumentCount, char** AArguments)
{
    for (int i = 1; i < AArgumentCount; ++i) {
        QFile file(QString::fromLocal8Bit(AArguments[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", AArguments[i]);
            return 1;
        }
        const QByteArray input = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
    }
    return 0;
}
