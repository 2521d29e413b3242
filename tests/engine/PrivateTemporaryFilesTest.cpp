/*
 * Checks that the conversion's temporary and new files never follow a link or replace an existing
 * file, and that a source is deleted only while it is still the file that was read. The first test
 * points TMPDIR at a shared folder holding a link under the name of an extracted picture, runs one
 * FLAC-to-MP3 job, and checks the link target was never made while the picture still reached the
 * result. The identity test records a TSourceIdentity and then changes the file in one of five
 * ways before asking for the deletion.
 */
#include "EngineTestFixtures.h"

#include "engine/SourceIdentityUnit.h"
#include "support/TestSupport.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

using namespace EngineFixtures;

namespace {

// Another user of the machine plants a link in the shared temporary folder under the name a
// picture of the source would be written to, pointing into a folder of the victim (the test
// plays both). The conversion must neither write through the link nor lose the picture.
TEST(PrivateTemporaryFiles, APlantedLinkInTheSharedTemporaryFolderIsNeverFollowed)
{
    QTemporaryDir root;
    const QString shared = root.filePath("shared-tmp");
    const QString victim = root.filePath("victim/.config/autostart");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(victim));
    const QString planted = victim + "/evil.desktop";
    // The link dangles, since evil.desktop does not exist yet; writing the picture through it
    // would create that file, which the checks after the run look for.
    ASSERT_TRUE(QFile::link(planted, shared + "/te_Front.png"));

    const QString source = root.filePath("in/covered.flac");
    const QString cover = root.filePath("cover.png");
    ASSERT_TRUE(MakeSource(source, 0.5));
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v",
                                          "1", cover}).ExitCode, 0);
    ASSERT_EQ(TestSupport::Run("metaflac", {"--import-picture-from=3|image/png|Front||" + cover, source}).ExitCode, 0);

    // TMPDIR is saved and then restored right after the run; no assertion sits between the two
    // calls, so later tests in the process always get the old value back.
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.toUtf8());
    TToolFileList files;
    files.AddFile(source, -1, true);
    QDir().mkpath(root.filePath("out"));
    // The shared folder is also the job's own temporary folder, so the planted name and the
    // picture's name meet in one place.
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToMP3, files, root.filePath("out")), shared);
    qputenv("TMPDIR", previous);

    EXPECT_EQ(outcome.Modified, QList<bool>({true}));
    EXPECT_FALSE(QFileInfo::exists(planted));
    // Hidden entries are listed too, so a dot-named file written into the victim folder would
    // still fail the test.
    EXPECT_TRUE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    TOSKAudioFile result;
    ASSERT_TRUE(result.LoadFromFile(root.filePath("out/covered.mp3")));
    // The picture must arrive byte for byte, so the taken name has to be avoided rather than the
    // picture dropped.
    ASSERT_EQ(result.ID3v2Iterator()->APICCount(), 1);
    EXPECT_EQ(result.ID3v2Iterator()->APICItem(0)->Data(), TestSupport::ReadFile(cover));
}

TEST(PrivateTemporaryFiles, NewFilesAreCreatedExclusivelyAndNeverThroughALink)
{
    QTemporaryDir root;
    const QString target = root.filePath("target");
    // The target does not exist, so a writer that followed the link would create it.
    ASSERT_TRUE(QFile::link(target, root.filePath("link.png")));
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("existing.png"), "keep"));
    for (const char* name : {"link.png", "existing.png"})
        EXPECT_THROW(TOSKSafeFileWriter::WriteNewFile(root.filePath(name), "picture"), EOSKTagLibraryError) << name;
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(TestSupport::ReadFile(root.filePath("existing.png")), "keep");
    TOSKSafeFileWriter::WriteNewFile(root.filePath("new.png"), "picture");
    EXPECT_EQ(TestSupport::ReadFile(root.filePath("new.png")), "picture");
    // A new file is readable by its owner only: the group and other read bits must both be clear.
    EXPECT_EQ(QFileInfo(root.filePath("new.png")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// A source is deleted only while it is the file that was read.
TEST(SourceIdentity, OnlyTheFileThatWasReadIsDeleted)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const QString&, const QString&)> Change; // source, another file
        bool Deleted;
    };
    const TCase cases[] = {
        {"unchanged", [](const QString&, const QString&) {}, true},
        {"renamed over", [](const QString& ASource, const QString& AOther) {
             // The source path now names a different file with other content, although the path
             // itself is unchanged.
             std::rename(QFile::encodeName(AOther).constData(), QFile::encodeName(ASource).constData()); }, false},
        {"rewritten in place", [](const QString& ASource, const QString&) {
             QFile file(ASource);
             file.open(QIODevice::Append);
             file.write("more");
         }, false},
        {"touched", [](const QString& ASource, const QString&) {
             // Only the access and modification times change, to a fixed past value; the content
             // stays the same, yet the file must still be kept.
             const utimbuf times{1000000000, 1000000000};
             ::utime(QFile::encodeName(ASource).constData(), &times);
         }, false},
        {"missing", [](const QString& ASource, const QString&) { QFile::remove(ASource); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir root;
        const QString source = root.filePath("song.flac"), other = root.filePath("other.flac");
        ASSERT_TRUE(TestSupport::WriteFile(source, "the audio that was read"));
        ASSERT_TRUE(TestSupport::WriteFile(other, "other audio"));
        const TSourceIdentity read = TSourceIdentity::OfPath(source);
        c.Change(source, other);
        QString reason;
        EXPECT_EQ(DeleteSourceIfUnchanged(source, read, reason), c.Deleted) << reason.toStdString();
        // In the missing case the file is gone whatever the result, so it is left out of the
        // existence check.
        EXPECT_EQ(QFileInfo::exists(source), !c.Deleted && std::string(c.Name) != "missing");
    }
}

} // namespace
