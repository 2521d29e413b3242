// Where results go and what they are called: naming patterns over the source's tags, the source
// folders' tree below the output folder, and names that can never leave the output folder.
#include "engine/EncoderTypesUnit.h"
#include "engine/NamingPatternUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TNamingPattern::TValues FullValues()
{
    return {{"artist", "Artist"}, {"albumartist", "Band"}, {"album", "Album"}, {"title", "Title"},
            {"track", "3"},       {"disc", "1"},           {"year", "2010"},   {"genre", "Rock"},
            {"composer", "Composer"}, {"filename", "source"}};
}

TEST(NamingPattern, Expansions)
{
    struct TCase
    {
        const char* Pattern;
        QList<QPair<QString, QString>> Changes; // values replaced (an empty text removes one)
        QString Expanded;
    };
    const QString longTitle(300, QChar(0x00E9)); // two bytes each in UTF-8
    const TCase cases[] = {
        {"{albumartist}/{album}/{track:02} - {title}", {}, "Band/Album/03 - Title"},
        {"{disc}-{track:03} {TITLE}", {}, "1-003 Title"},
        {"{year} {genre} {composer} {filename}", {}, "2010 Rock Composer source"},
        // Missing values read as placeholders; a missing album artist is the artist.
        {"{albumartist}/{album}/{track:02} - {title}",
         {{"albumartist", ""}, {"album", ""}, {"track", ""}, {"title", ""}},
         "Artist/Unknown album/Unknown track - Unknown title"},
        {"{artist}/{title}", {{"artist", ""}}, "Unknown artist/Title"},
        // A value is one name: its slashes, dots and refused characters cannot make folders.
        {"{artist}/{album}/{title}", {{"artist", "AC/DC"}, {"album", ".."}, {"title", ".hidden: <a|b>?"}},
         "AC_DC/__/_hidden_ _a_b__"},
        {"{album}/{title}", {{"album", "../../etc"}}, "___.._etc/Title"},
        // The pattern's own dots and empty folders go the same way.
        {"../{artist}//./{title}", {}, "__/Artist/_/Title"},
        {"/{artist}/{title}", {}, "Artist/Title"},
        {"{artist}/{title}", {{"artist", "Mötley Crüe"}, {"title", "東京"}}, "Mötley Crüe/東京"},
        {"{unknown} {title}", {}, "{unknown} Title"},
        {"/", {}, "source"},
    };
    for (const TCase& c : cases) {
        TNamingPattern::TValues values = FullValues();
        for (const auto& [key, value] : c.Changes)
            values[key] = value;
        EXPECT_EQ(TNamingPattern::Expand(c.Pattern, values, ".flac"), c.Expanded) << c.Pattern;
    }
    // An overlong title is cut to what the file system takes, with room for the extension.
    TNamingPattern::TValues values = FullValues();
    values["title"] = longTitle;
    const QString name = TNamingPattern::Expand("{artist}/{title}", values, ".flac");
    EXPECT_EQ(name.section('/', 1).toUtf8().size() + 5, 255);
    EXPECT_TRUE(longTitle.startsWith(name.section('/', 1)));
}

TEST(NamingPattern, Problems)
{
    EXPECT_EQ(TNamingPattern::Problem("{artist}/{track:02} {title}"), QString());
    EXPECT_TRUE(TNamingPattern::Problem("{artst}").contains("unknown key {artst}"));
    EXPECT_FALSE(TNamingPattern::Problem("  ").isEmpty());
}

class ResultPlacementTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }
    QTemporaryDir FFolder;
};

// The tree keeps two sources of the same name apart; without it they share one name.
TEST_F(ResultPlacementTest, TheTreeOfAnAddedFolder)
{
    TEncodeParams job;
    job.CustomFolder = "/out/";
    const QString base = "/music";
    struct TCase
    {
        bool KeepTree;
        const char* Source;
        const char* Base;
        const char* Final;
    };
    const TCase cases[] = {
        {true, "/music/x/song.flac", "/music", "/out/x/song.mp3"},
        {true, "/music/y/z/song.flac", "/music", "/out/y/z/song.mp3"},
        {true, "/music/song.flac", "/music", "/out/song.mp3"},
        {true, "/single/song.flac", "", "/out/song.mp3"},
        // A base folder that is not above the source gives no tree.
        {true, "/elsewhere/song.flac", "/music", "/out/song.mp3"},
        {false, "/music/x/song.flac", "/music", "/out/song.mp3"},
    };
    for (const TCase& c : cases) {
        job.KeepSourceTree = c.KeepTree;
        EXPECT_EQ(TResultPlacement::PlannedName(job, c.Source, c.Base, ".mp3", c.Source), QString(c.Final)) << c.Source;
    }
    // Beside the sources the tree is the source's own, and the pattern names within its folder.
    job.CustomFolder.clear();
    job.NamingPattern = "{filename} (copy)";
    EXPECT_EQ(TResultPlacement::PlannedName(job, "/music/x/song.flac", base, ".mp3", "/music/x/song.flac"),
              "/music/x/song (copy).mp3");
}

// The pattern reads the source's own tags.
TEST_F(ResultPlacementTest, APatternOverTheSourcesTags)
{
    const QString source = Path("in/take 1.flac");
    ASSERT_TRUE(QDir().mkpath(Path("in")));
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=d=0.2", "-metadata",
                                          "artist=The Band", "-metadata", "album=First/Second", "-metadata",
                                          "title=..", "-metadata", "track=7", source})
                  .ExitCode,
              0);
    TEncodeParams job;
    job.CustomFolder = Path("out") + "/";
    job.NamingPattern = "{albumartist}/{album}/{track:02} - {title} ({filename})";
    EXPECT_EQ(TResultPlacement::PlannedName(job, source, QString(), ".ogg", source),
              Path("out") + "/The Band/First_Second/07 - .. (take 1).ogg");
}

} // namespace
