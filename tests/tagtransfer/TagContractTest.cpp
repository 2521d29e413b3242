// One contract for every format the program writes tags into, run as one table: load, change every
// canonical property the format carries and add two pictures, save, reload and compare, remove all
// tags, reload, and the audio is what it was; an independent reader (mutagen, ffprobe) accepts
// every file on the way, without a word on its error output, and reads every saved field under
// the name other programs read it by. The same save then runs through a device that fails after N steps or N
// bytes, on a disc that fills up, and is killed at any moment: the file on disc is always either
// the original or the complete new file, nothing is left beside it, and the caller learns of every
// failure.
#include "TagContractSupport.h"

#include "taglib/model/OSKWriteFaultUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace {

using namespace TagContract;
using TestSupport::ReadFile;

class TagContractTest : public TagTransferTest, public ::testing::WithParamInterface<TFormat>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TagTransferTest::SetUp());
        QDir().mkpath(Work("files"));
        QDir().mkpath(Work("caches"));
        FFile = Work("files/contract." + QString(GetParam().Extension));
        ASSERT_NO_FATAL_FAILURE(MakeFixture(GetParam(), Work(""), FFile));
        FOriginal = ReadFile(FFile);
        ASSERT_FALSE(FOriginal.isEmpty());
    }
    void TearDown() override
    {
        TOSKWriteFault::Disarm();
        TagTransferTest::TearDown();
    }

    // The hub's caches, made anew for every save (a successful save removes them).
    TCaches Caches() { return MakeCaches(Work("caches"), Work("")); }
    bool Save(const TCaches& ACaches)
    {
        return TThrededTagUpdateManager::ApplyCachedTags(FFile, ACaches.ID3v2, ACaches.ID3v1, ACaches.Lyrics3, -1,
                                                         GetParam().UseAPE2AndID3v2, false, nullptr, false, true);
    }
    // Nothing but the file itself in its folder: no temporary file is left behind.
    QStringList Leftovers() const
    {
        QStringList names = QDir(Work("files")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QFileInfo(FFile).fileName());
        return names;
    }

    QString FFile;
    QByteArray FOriginal;
};

TEST_P(TagContractTest, SaveReloadRemoveKeepsTheTagsAndTheAudio)
{
    const TFormat& format = GetParam();
    const QString audio = AudioFingerprint(format, FFile);
    ASSERT_FALSE(audio.isEmpty());
    {
        TOSKAudioFile loaded;
        ASSERT_TRUE(loaded.LoadFromFile(FFile));
    }

    ASSERT_TRUE(Save(Caches())) << JournalText().toStdString();
    ExpectIndependentReadersAccept(format, FFile);
    const TProperties expected = HubProperties(Work(""));
    TOSKAudioFile reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(FFile));
    const TProperties actual = Properties(reloaded);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (format.NotCarried.contains(it.key()))
            continue;
        EXPECT_EQ(actual.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
    EXPECT_EQ(PictureCount(format, FFile), format.Pictures);
    // The same fields as an independent reader finds them, under the names other programs read.
    const QStringList fields = IndependentFields(format, FFile);
    for (const QString& field : ExpectedIndependentFields(format))
        EXPECT_TRUE(fields.contains(field)) << field.toStdString() << " not in\n" << fields.join('\n').toStdString();

    TOSKAudioFile().ClearTags(FFile, true, true, true, true, true, true, true, true, false);
    ExpectIndependentReadersAccept(format, FFile);
    TOSKAudioFile cleared;
    ASSERT_TRUE(cleared.LoadFromFile(FFile));
    EXPECT_TRUE(Properties(cleared).isEmpty()) << Describe(Properties(cleared)).toStdString();
    EXPECT_EQ(PictureCount(format, FFile), 0);
    // Decoders take some tags behind the audio for audio, so the audio is compared once they are gone.
    EXPECT_EQ(AudioFingerprint(format, FFile).toStdString(), audio.toStdString());
    if (format.Audio == TAudioCheck::Bytes) { // it had no tags to begin with
        EXPECT_TRUE(ReadFile(FFile) == FOriginal);
    }
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// Every step of the save fails in turn (the device breaks after N of them), then the bytes run out
// at a few points; each time the writer raises its error, the file stays the original and nothing
// is left beside it. Through the tag transfer the failure is False with its journal line.
TEST_P(TagContractTest, ASaveOnAFailingDeviceLeavesTheOriginal)
{
    TCaches caches = Caches();
    TOSKWriteFault::Arm(-1, -1);
    WriteDirectly(GetParam(), FFile, caches);
    const qint64 operations = TOSKWriteFault::Operations();
    const qint64 bytes = TOSKWriteFault::Bytes();
    TOSKWriteFault::Disarm();
    ASSERT_GT(operations, 2);
    const QByteArray saved = ReadFile(FFile);
    ASSERT_NE(saved, FOriginal);

    auto failingSave = [&](qint64 AOperations, qint64 ABytes) {
        SCOPED_TRACE(QString("after %1 steps, %2 bytes").arg(AOperations).arg(ABytes).toStdString());
        ASSERT_TRUE(TestSupport::WriteFile(FFile, FOriginal));
        caches = Caches();
        TOSKWriteFault::Arm(AOperations, ABytes);
        EXPECT_THROW(WriteDirectly(GetParam(), FFile, caches), EOSKTagLibraryError);
        TOSKWriteFault::Disarm();
        EXPECT_TRUE(ReadFile(FFile) == FOriginal);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
    };
    for (qint64 n = 0; n < operations; ++n)
        failingSave(n, -1);
    for (qint64 n : {qint64(0), qint64(1), bytes / 2, bytes - 1})
        failingSave(-1, n);

    // The last step, the rename, fails inside the tag transfer.
    ASSERT_TRUE(TestSupport::WriteFile(FFile, FOriginal));
    caches = Caches();
    TOSKWriteFault::Arm(operations - 1, -1);
    const bool result = Save(caches);
    TOSKWriteFault::Disarm();
    EXPECT_FALSE(result);
    EXPECT_TRUE(ReadFile(FFile) == FOriginal);
    EXPECT_TRUE(JournalText().contains(
        QString("Could not apply tags to file: %1. Message: ").arg(FFile)))
        << JournalText().toStdString();
    EXPECT_TRUE(JournalText().contains("the device failed"));

    // Removing the tags fails the same way: the caller gets the error, the file stays as it was.
    ASSERT_TRUE(TestSupport::WriteFile(FFile, saved));
    TOSKWriteFault::Arm(-1, -1);
    TOSKAudioFile().ClearTags(FFile, true, true, true, true, true, true, true, true, false);
    const qint64 clearOperations = TOSKWriteFault::Operations();
    TOSKWriteFault::Disarm();
    EXPECT_GT(clearOperations, 2);
    for (qint64 n = 0; n < clearOperations; ++n) {
        ASSERT_TRUE(TestSupport::WriteFile(FFile, saved));
        TOSKWriteFault::Arm(n, -1);
        EXPECT_THROW(TOSKAudioFile().ClearTags(FFile, true, true, true, true, true, true, true, true, false),
                     EOSKTagLibraryError)
            << "after " << n << " steps";
        TOSKWriteFault::Disarm();
        EXPECT_TRUE(ReadFile(FFile) == saved) << "after " << n << " steps";
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
    }
}

// A disc that fills up: the save runs in a child whose files may not grow beyond half the file.
TEST_P(TagContractTest, ASaveOnAFullDiscLeavesTheOriginal)
{
    const TCaches caches = Caches();
    const qint64 limit = FOriginal.size() / 2;
    EXPECT_EQ(TestSupport::ExitCodeUnderFileSizeLimit(limit, [&] { return Save(caches) ? 10 : 20; }), 20);
    EXPECT_TRUE(ReadFile(FFile) == FOriginal);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
    EXPECT_TRUE(JournalText().contains("Could not apply tags to file: " + FFile));
}

// A save killed at any moment: the file is the original or the complete new file. The helper says
// when its write begins; the kills land from then to well past the time a whole write takes.
TEST_P(TagContractTest, ASaveKilledAtAnyMomentLeavesTheOriginalOrTheNewFile)
{
    const QString helper = TestSupport::BuildDir() + "/tests/tac-tag-write-helper";
    auto startWriting = [&](QProcess& AProcess) {
        const TCaches caches = Caches();
        AProcess.start(helper, {FFile, caches.ID3v2, caches.ID3v1, caches.Lyrics3,
                                GetParam().UseAPE2AndID3v2 ? "ape" : "native"});
        return AProcess.waitForStarted() && AProcess.waitForReadyRead(60000);
    };
    QProcess whole;
    ASSERT_TRUE(startWriting(whole));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(whole.waitForFinished(60000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    const qint64 writeMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    const QByteArray saved = ReadFile(FFile);
    ASSERT_NE(saved, FOriginal);

    int originals = 0, complete = 0, interrupted = 0;
    constexpr int Steps = 10;
    for (int step = 0; step <= Steps; ++step) {
        ASSERT_TRUE(TestSupport::WriteFile(FFile, FOriginal));
        QProcess process;
        ASSERT_TRUE(startWriting(process));
        const qint64 delay = 2 * writeMicroseconds * step / Steps;
        QThread::usleep(static_cast<unsigned long>(delay));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        const QByteArray now = ReadFile(FFile);
        EXPECT_TRUE(now == FOriginal || now == saved) << "killed " << delay << " us into the write";
        originals += now == FOriginal;
        complete += now == saved;
        // A replacement left beside the file: this kill came between its creation and the rename.
        interrupted += !Leftovers().isEmpty();
    }
    RecordProperty("KillsDuringTheWrite", interrupted);
    EXPECT_GT(originals, 0);
    EXPECT_GT(complete, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TagContractTest, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<TFormat>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
