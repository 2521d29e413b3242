// Every rewrite is read back before it replaces a file: a new file that lacks the old one's
// stream or a tag entry meant for it never takes the old file's name.

#include "FLACFixtures.h"

#include "taglib/LoadedStreamFactsUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/RewriteReadBackReaderUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace FLACFixtures;

namespace {

struct TNewFileCase
{
    const char* Name;
    std::function<QByteArray(const QByteArray& AOld, const QByteArray& ALonger)> Bytes;
    QStringList MeantTags;
    bool Replaces;
};

TEST(RewriteReadBack, OnlyANewFileThatReadsBackReplacesTheOld)
{
    QTemporaryDir folder;
    const QString flac = MakeFLAC(folder.path(), "song.flac", {"--tag=TITLE=Kept", "--tag=ARTIST=A"});
    const QByteArray old = TestSupport::ReadFile(flac);
    const QByteArray longer = TestSupport::ReadFile(MakeFLAC(folder.path(), "longer.flac", {"--tag=TITLE=Kept"}, 3.0));
    TOSKAudioFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(flac));
    const auto same = [](const QByteArray& AOld, const QByteArray&) { return AOld; };

    const TNewFileCase cases[] = {
        {"the same file", same, {TOSKRewriteReadBack::Entry("TITLE", "Kept")}, true},
        {"a name written twice, found once", same,
         {TOSKRewriteReadBack::Entry("TITLE", "Kept"), TOSKRewriteReadBack::Entry("TITLE", "Kept")}, false},
        {"a tag entry that is not there", same, {TOSKRewriteReadBack::Entry("TITLE", "New")}, false},
        {"cut inside the metadata", [](const QByteArray& AOld, const QByteArray&) { return AOld.left(60); }, {}, false},
        {"another stream's length", [](const QByteArray&, const QByteArray& ALonger) { return ALonger; }, {}, false},
        {"not FLAC at all", [](const QByteArray&, const QByteArray&) { return QByteArray(4096, 'x'); }, {}, false},
    };
    for (const TNewFileCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        ASSERT_TRUE(TestSupport::WriteFile(flac, old));
        QString error;
        bool replaced = false;
        {
            TOSKReplacementFile target(flac, TOSKReplacementFile::TemporaryNameFor(flac));
            ASSERT_TRUE(target.Create());
            const QByteArray bytes = testCase.Bytes(old, longer);
            ASSERT_EQ(target.write(bytes), bytes.size());
            target.SetMeantTags(testCase.MeantTags);
            replaced = target.Commit(QFile::permissions(flac));
            error = target.errorString();
        }
        EXPECT_EQ(replaced, testCase.Replaces) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(TOSKReplacementFile::TemporaryNameFor(flac)));
        if (!testCase.Replaces) {
            EXPECT_TRUE(error.startsWith(TOSKRewriteReadBack::FailureText)) << error.toStdString();
            EXPECT_EQ(TestSupport::ReadFile(flac), old);
        }
    }
}

// A rewrite starts from a loaded file: its read-back takes the old file's stream from that load
// as long as the file is the one that was loaded, and reads the file again once it is not.
TEST(RewriteReadBack, TheOldStreamComesFromTheLoadOnlyWhileTheFileIsUnchanged)
{
    QTemporaryDir folder;
    const QString flac = MakeFLAC(folder.path(), "song.flac", {"--tag=TITLE=Kept"});
    const QByteArray old = TestSupport::ReadFile(flac);
    TOSKAudioFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(flac));
    const QString facts = TRewriteReadBackReader::StreamFacts(loaded);
    EXPECT_TRUE(facts.startsWith("FLAC, 44100 Hz")) << facts.toStdString();
    EXPECT_EQ(TLoadedStreamFacts::Recall(flac), facts);

    ASSERT_TRUE(TestSupport::WriteFile(flac, old + "x")); // changed in place
    EXPECT_EQ(TLoadedStreamFacts::Recall(flac), std::nullopt);

    ASSERT_TRUE(loaded.LoadFromFile(flac));
    const QString other = flac + ".new";
    ASSERT_TRUE(TestSupport::WriteFile(other, old + "x"));
    ASSERT_TRUE(QFile::remove(flac));
    ASSERT_TRUE(QFile::rename(other, flac)); // replaced: the same size, another file
    EXPECT_EQ(TLoadedStreamFacts::Recall(flac), std::nullopt);

    // A load that reads a tag only in part does not stand for the check's own.
    const QString fresh = MakeFLAC(folder.path(), "fresh.flac", {"--tag=TITLE=Fresh"});
    TOSKAudioFile fast(false, true);
    ASSERT_TRUE(fast.LoadFromFile(fresh));
    EXPECT_EQ(TLoadedStreamFacts::Recall(fresh), std::nullopt);
}

} // namespace
