// The tag transfer's MP4/M4A row: the hub's caches are written into the file, and a file whose atom
// tree is damaged is left as it was, reported with a diagnostic, its caches kept.

#include "TagTransferTestEnvironment.h"

#include "tagtransfer/ThrededTagUpdateManagerUnit.h"
#include "taglib/OSKAudioFileUnit.h"

#include <QtEndian>

namespace {

class MP4TagTransferTest : public TagTransferTest
{
protected:
    // Makes a one-second sine tone as AAC with ffmpeg; +faststart places the moov atom before the
    // media data.
    QString ToneM4A(const QString& AName) const
    {
        const QString path = Work(AName);
        const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1",
                                                        "-c:a", "aac", "-movflags", "+faststart", path});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        return path;
    }
    // Writes an ID3v2 cache that holds only a title, the value the transfer is expected to put
    // into the M4A.
    QString HubCache()
    {
        TOSKAudioFile hub;
        hub.Hub().SetTitle("Cached title");
        const QString cache = TempFolder() + "/hub.ID32";
        hub.SaveID3v2CacheAsFile(cache, false);
        return cache;
    }
    // Only the file, the cache and the incomplete text vary between the tests; every other
    // argument of ApplyCachedTags is fixed here.
    bool Apply(const QString& AFile, const QString& ACache, QString& AIncomplete)
    {
        return TThrededTagUpdateManager::ApplyCachedTags(AFile, ACache, QString(), QString(), -1, false, false, nullptr,
                                                         false, true, nullptr, &AIncomplete);
    }
};

TEST_F(MP4TagTransferTest, TheCachedHubIsWrittenIntoAnM4A)
{
    const QString file = ToneM4A("result.m4a");
    QString incomplete;
    EXPECT_TRUE(Apply(file, HubCache(), incomplete));
    EXPECT_EQ(incomplete, "");
    EXPECT_TRUE(CachesLeft().isEmpty());
    TOSKAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(file));
    EXPECT_EQ(reread.Title(), "Cached title");
}

TEST_F(MP4TagTransferTest, ADamagedAtomTreeIsNotWrittenAndIsReported)
{
    const QString file = ToneM4A("damaged.m4a");
    QByteArray bytes = TestSupport::ReadFile(file);
    // An atom's 32-bit size field sits just before its four-letter type, so indexOf("stbl") - 4 is
    // where that size starts.
    const qsizetype table = bytes.indexOf("stbl") - 4;
    ASSERT_GT(table, 0);
    qToBigEndian<quint32>(0x7FFFFFF0, bytes.data() + table); // larger than its parent
    ASSERT_TRUE(TestSupport::WriteFile(file, bytes));
    QString incomplete;
    // After the refusal the file must be byte for byte the damaged one, a single diagnostic and
    // the journal must record it, and the hub cache must stay in place.
    EXPECT_FALSE(Apply(file, HubCache(), incomplete));
    EXPECT_TRUE(incomplete.contains("damaged")) << incomplete.toStdString();
    EXPECT_EQ(TestSupport::ReadFile(file), bytes);
    EXPECT_EQ(Diagnostics().size(), 1);
    EXPECT_EQ(CachesLeft(), QStringList{"hub.ID32"});
    EXPECT_TRUE(JournalText().contains("Could not apply tags to file: " + file));
}

} // namespace
