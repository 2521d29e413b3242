// Every rewrite is read back before it replaces a file: a new file that lacks the old one's
// stream or a tag entry meant for it never takes the old file's name.

#include "FLACFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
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

} // namespace
