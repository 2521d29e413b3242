// The properties window under the offscreen platform, over real files made by the encoders and
// tagged by mutagen: the tag examiner lists what mutagen (or ffprobe) reads, the pictures page
// shows each picture, and the three windows that offer "Properties..." open it on their file.
#include "FakeDesktopHandler.h"
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "engine/ToolFileListUnit.h"
#include "ui/FilePropertiesFormUnit.h"
#include "ui/MPEGAnalyzeFormUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/TagExaminerFrameUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACGlobalUnit.h"
#include "util/ACSessionUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/FileListViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Tags a file the way other programs do; argv: kind, file, picture file.
const char* const TagScript = R"PY(
import sys, base64, struct
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TXXX, COMM, WXXX, POPM, UFID, APIC, TDRC, TDOR, TIPL, PRIV
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.oggopus import OggOpus
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute, ASFBoolAttribute
kind, path, png = sys.argv[1:4]
pic = open(png, 'rb').read()

def ape(target):
    t = APEv2()
    t['Title'] = 'APE Title'
    t['Artist'] = ['APE One', 'APE Two']
    t['Custom Key'] = 'custom value'
    t['Cover Art (Front)'] = APEValue(b'front.png\x00' + pic, BINARY)
    t.save(target)

def flac_picture(description):
    p = Picture()
    p.type = 3; p.mime = 'image/png'; p.desc = description
    p.width = 1000; p.height = 500; p.depth = 32; p.data = pic
    return p

if kind == 'mp3':
    ape(path)  # mutagen keeps an APEv2 tag before the ID3v1 tag it writes after it
    t = ID3()
    t.add(TIT2(encoding=3, text='ID3 Title'))
    t.add(TPE1(encoding=3, text='ID3 Artist'))
    t.add(TALB(encoding=3, text='ID3 Album'))
    t.add(TRCK(encoding=3, text='3/12'))
    t.add(TDRC(encoding=3, text='2001'))
    t.add(TDOR(encoding=3, text='1999'))
    t.add(TIPL(encoding=3, people=[['producer', 'Somebody']]))
    t.add(TXXX(encoding=3, desc='MyKey', text='my value'))
    t.add(COMM(encoding=3, lang='eng', desc='', text='a comment'))
    t.add(WXXX(encoding=3, desc='site', url='http://example.com/'))
    t.add(POPM(email='fan@example.com', rating=196, count=3))
    t.add(UFID(owner='http://musicbrainz.org', data=b'abc-123'))
    t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=pic))
    t.add(PRIV(owner='example.com', data=b'\x01\x02\x03'))
    t.update_to_v23()
    t.save(path, v1=2, v2_version=3)
elif kind == 'flac':
    f = FLAC(path)
    f['TITLE'] = 'Flac Title'
    f['ARTIST'] = ['Flac One', 'Flac Two']
    f['MYFIELD'] = 'mine'
    f.add_picture(flac_picture('front'))
    f.add_picture(flac_picture('second'))
    f.save()
elif kind in ('ogg', 'opus'):
    f = OggVorbis(path) if kind == 'ogg' else OggOpus(path)
    f['TITLE'] = 'Ogg Title'
    f['ALBUM'] = 'Ogg Album'
    f['METADATA_BLOCK_PICTURE'] = [base64.b64encode(flac_picture('front').write()).decode('ascii')]
    f.save()
elif kind == 'm4a':
    f = MP4(path)
    f['\xa9nam'] = 'MP4 Title'
    f['\xa9ART'] = 'MP4 Artist'
    f['trkn'] = [(2, 9)]
    f['cpil'] = True
    f['tmpo'] = [120]
    f['----:com.apple.iTunes:MYKEY'] = MP4FreeForm(b'free value')
    f['covr'] = [MP4Cover(pic, imageformat=MP4Cover.FORMAT_PNG)]
    f.save()
elif kind == 'wma':
    f = ASF(path)
    f['Title'] = 'WMA Title'
    f['Author'] = 'WMA Artist'
    f['WM/AlbumTitle'] = 'WMA Album'
    f['WM/TrackNumber'] = ASFDWordAttribute(7)
    f['WM/IsCompilation'] = ASFBoolAttribute(True)
    f['WM/MCDI'] = ASFByteArrayAttribute(b'\x00\x01\x02\x03')
    value = (struct.pack('<BI', 3, len(pic)) + 'image/png'.encode('utf-16-le') + b'\0\0'
             + 'front'.encode('utf-16-le') + b'\0\0' + pic)
    f['WM/Picture'] = ASFByteArrayAttribute(value)
    f.save()
elif kind in ('mpc', 'wv'):
    ape(path)
)PY";

// What mutagen reads from a file, as [group, frame name, content] in the examiner's notation,
// and the byte size of each picture the pictures page shows (argv: kind, file).
const char* const ReadScript = R"PY(
import sys, json, base64, struct
from mutagen.id3 import ID3
from mutagen.id3._id3v1 import ParseID3v1
from mutagen.apev2 import APEv2, TEXT
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.oggopus import OggOpus
from mutagen.mp4 import MP4
from mutagen.asf import ASF
kind, path = sys.argv[1:3]
rows, pictures = [], []

def described(frame_id, description):
    return '%s (Description: %s)' % (frame_id, description)

def read_ape():
    for key, value in APEv2(path).items():
        if value.kind == TEXT:
            rows.append(['APEv2', key, ' / '.join(list(value))])
        elif key.lower().startswith('cover art'):
            pictures.append(len(value.value.split(b'\0', 1)[1]))

if kind == 'mp3':
    # The frames as the file stores them (a version 2.3 tag keeps TYER, TORY and IPLS).
    for frame in ID3(path, translate=False).values():
        fid = frame.FrameID
        if fid == 'APIC':
            pictures.append(len(frame.data))
        elif fid in ('TXXX', 'COMM'):
            rows.append(['ID3v2', described(fid, frame.desc), ' / '.join(frame.text)])
        elif fid == 'WXXX':
            rows.append(['ID3v2', described(fid, frame.desc), frame.url])
        elif fid == 'POPM':
            rows.append(['ID3v2', 'POPM (email: %s)' % frame.email, str(frame.rating)])
        elif fid == 'UFID':
            rows.append(['ID3v2', 'UFID (id: %s)' % frame.owner, frame.data.decode()])
        elif fid == 'PRIV':
            size = len(frame.owner.encode('latin-1')) + 1 + len(frame.data)
            rows.append(['ID3v2', fid, '[%d bytes of binary data]' % size])
        elif fid in ('IPLS', 'TIPL'):
            rows.append(['ID3v2', fid, ' / '.join('%s / %s' % tuple(p) for p in frame.people)])
        elif fid.startswith('T'):
            rows.append(['ID3v2', fid, ' / '.join(str(t) for t in frame.text)])
    v1 = ParseID3v1(open(path, 'rb').read()[-128:])
    for fid, name in (('TIT2', 'Title'), ('TPE1', 'Artist'), ('TALB', 'Album')):
        rows.append(['ID3v1', name, str(v1[fid])])
    read_ape()
    pictures = pictures[:1]  # the ID3v2 pictures come first; the APEv2 one is not shown
elif kind == 'flac':
    f = FLAC(path)
    rows += [['Vorbis Comments', k, v] for k, v in f.tags]
    pictures = [len(p.data) for p in f.pictures]
elif kind in ('ogg', 'opus'):
    for k, v in (OggVorbis(path) if kind == 'ogg' else OggOpus(path)).tags:
        if k.upper() == 'METADATA_BLOCK_PICTURE':
            pictures.append(len(Picture(base64.b64decode(v)).data))
        else:
            rows.append(['Vorbis Comments', k, v])
elif kind == 'm4a':
    for k, v in MP4(path).tags.items():
        if k == 'covr':
            pictures += [len(c) for c in v]
        elif k in ('trkn', 'disk'):
            rows.append(['M4A/QuickTime', k, '%d/%d' % v[0]])
        elif isinstance(v, bool):
            rows.append(['M4A/QuickTime', k, 'Yes' if v else 'No'])
        elif k.startswith('----'):
            rows.append(['M4A/QuickTime', k, ' / '.join(bytes(x).decode() for x in v)])
        else:
            rows.append(['M4A/QuickTime', k, ' / '.join(str(x) for x in v)])
elif kind == 'wma':
    for k, values in ASF(path).tags.items():
        for v in values:
            if k == 'WM/Picture':
                size = struct.unpack('<I', v.value[1:5])[0]
                pictures.append(size)
            elif v.TYPE == 0x0001:
                rows.append(['ASF/WMA', k, '[binary data]'])
            elif v.TYPE == 0x0002:
                rows.append(['ASF/WMA', k, 'Yes' if v.value else 'No'])
            else:
                rows.append(['ASF/WMA', k, str(v.value)])
elif kind in ('mpc', 'wv'):
    read_ape()
print(json.dumps({'rows': rows, 'pictures': pictures}))
)PY";

// Runs a program and reports a non-zero exit as a test failure, with its error output, without
// stopping the test. Callers get false and usually end the test with an assertion of their own.
bool RunQuietly(const QString& AProgram, const QStringList& AArguments)
{
    const TestSupport::ProgramOutput output = TestSupport::Run(AProgram, AArguments);
    if (output.ExitCode != 0)
        ADD_FAILURE() << AProgram.toStdString() << " failed: " << output.StandardError.toStdString();
    return output.ExitCode == 0;
}

// A solid-colour PNG of the given size, kept in memory. 1000 x 500 is the picture every tagged
// fixture carries.
QByteArray PNGOf(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The encoded file of one kind, made from a WAV by the encoder the program itself uses.
bool Encode(const QString& AKind, const QString& AWave, const QString& APath)
{
    // Each kind goes to its own encoder with quiet flags, plus an overwrite flag where the tool
    // needs one. Any kind not named in these branches falls through to ffmpeg.
    if (AKind == "mp3")
        return RunQuietly("lame", {"--quiet", "-b", "128", AWave, APath});
    if (AKind == "flac")
        return RunQuietly("flac", {"--silent", "-f", "-o", APath, AWave});
    if (AKind == "ogg")
        return RunQuietly("oggenc", {"--quiet", "-o", APath, AWave});
    if (AKind == "opus")
        return RunQuietly("opusenc", {"--quiet", AWave, APath});
    if (AKind == "mpc")
        return RunQuietly("mpcenc", {"--silent", "--overwrite", AWave, APath});
    if (AKind == "wv")
        return RunQuietly("wavpack", {"-q", "-y", AWave, "-o", APath});
    // A WAV gets its INFO title and artist from this ffmpeg run, since the tag script has no wav
    // branch and TaggedFile does not run it for this kind.
    if (AKind == "wav")
        return RunQuietly("ffmpeg", {"-v", "error", "-y", "-i", AWave, "-metadata", "title=Wave Title", "-metadata",
                                     "artist=Wave Artist", "-c:a", "pcm_s16le", APath});
    // m4a gets AAC; every other kind that reaches this line gets WMA version 2. Both are encoded
    // at 128 kbps.
    const QString codec = AKind == "m4a" ? "aac" : "wmav2";
    return RunQuietly("ffmpeg", {"-v", "error", "-y", "-i", AWave, "-c:a", codec, "-b:a", "128k", APath});
}

// What ffprobe reads from a WAV file's INFO list, in the examiner's notation.
QJsonObject ProbedWaveTags(const QString& APath)
{
    // ffprobe prints the format's tags as JSON. A failed run gives output that does not parse, and
    // so an empty tags object.
    const TestSupport::ProgramOutput output = TestSupport::Run(
        "ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", APath});
    const QJsonObject tags = QJsonDocument::fromJson(output.StandardOutput).object()["format"].toObject()["tags"].toObject();
    // Maps ffprobe's tag names to the RIFF INFO chunk ids the examiner shows. Any other tag
    // ffprobe reports is left out of the expectation.
    static const QList<QPair<QString, QString>> InfoIDs = {{"title", "INAM"}, {"artist", "IART"}, {"encoder", "ISFT"}};
    QJsonArray rows;
    for (const auto& [name, id] : InfoIDs)
        if (tags.contains(name))
            rows.append(QJsonArray{"WAVE/RIFF", id, tags[name].toString()});
    // Has the same shape as the read script's output, so the test reads both alike. A WAV is
    // expected to show no pictures.
    return QJsonObject{{"rows", rows}, {"pictures", QJsonArray()}};
}

// The fixtures are made once for the suite: encoding and tagging eight files takes a while.
class FilePropertiesFormTest : public UITestEnvironment
{
protected:
    // Runs once before the suite's first test. If the wave or the picture cannot be written,
    // FFixturesMade stays false; every TaggedFile call then returns an empty path and each test
    // fails at its first assertion.
    static void SetUpTestSuite()
    {
        FFixtures = std::make_unique<QTemporaryDir>();
        FWave = FFixtures->filePath("tone.wav");
        FPicture = FFixtures->filePath("picture.png");
        FFixturesMade = UIFixtures::MakeWave(FWave) && TestSupport::WriteFile(FPicture, PNGOf(1000, 500));
    }
    // Deleting the folder removes every fixture the suite made, the tagged files included.
    static void TearDownTestSuite() { FFixtures.reset(); }

    // A tagged file of AKind, made on first use.
    static QString TaggedFile(const QString& AKind)
    {
        // The file name carries the kind as its extension. Each kind is therefore encoded and
        // tagged at most once per suite run, then shared by all tests.
        const QString path = FFixtures->filePath("tagged." + AKind);
        if (QFile::exists(path))
            return path;
        if (!FFixturesMade || !Encode(AKind, FWave, path))
            return QString();
        // wav is skipped here because its tags come from the ffmpeg run in Encode.
        if (AKind != "wav" && !RunPython(TagScript, {AKind, path, FPicture}))
            return QString();
        return path;
    }
    // Works like RunQuietly, but for the inline Python scripts, which receive the arguments after
    // the script.
    static bool RunPython(const char* AScript, const QStringList& AArguments)
    {
        const TestSupport::ProgramOutput output = TestSupport::RunPython(AScript, AArguments);
        if (output.ExitCode != 0)
            ADD_FAILURE() << output.StandardError.toStdString();
        return output.ExitCode == 0;
    }
    // Returns the expected reading as {rows: [[group, frame, content], ...], pictures: [byte
    // sizes]}. EXPECT rather than ASSERT leaves it to the caller's check on an empty rows array to
    // stop the case.
    static QJsonObject IndependentReading(const QString& AKind, const QString& APath)
    {
        if (AKind == "wav")
            return ProbedWaveTags(APath);
        const TestSupport::ProgramOutput output = TestSupport::RunPython(ReadScript, {AKind, APath});
        EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
        return QJsonDocument::fromJson(output.StandardOutput).object();
    }

    // Returns the first top-level group whose caption starts with the given text, or null.
    // Matching on the start lets "ID3v2" find the group captioned "ID3v2.3".
    static QTreeWidgetItem* Group(const QTreeWidget& ATree, const QString& ACaptionStart)
    {
        for (int index = 0; index < ATree.topLevelItemCount(); ++index)
            if (ATree.topLevelItem(index)->text(0).startsWith(ACaptionStart))
                return ATree.topLevelItem(index);
        return nullptr;
    }
    static QStringList GroupCaptions(const QTreeWidget& ATree)
    {
        QStringList captions;
        for (int index = 0; index < ATree.topLevelItemCount(); ++index)
            captions << ATree.topLevelItem(index)->text(0);
        return captions;
    }
    // True when some child of the group has exactly this frame name in column 0 and exactly this
    // content in column 1.
    static bool HasRow(const QTreeWidgetItem& AGroup, const QString& AFrame, const QString& AContent)
    {
        for (int index = 0; index < AGroup.childCount(); ++index)
            if (AGroup.child(index)->text(0) == AFrame && AGroup.child(index)->text(1) == AContent)
                return true;
        return false;
    }
    // Lists all rows of a group as "frame = content", joined by "; ", in tree order. It is used in
    // failure messages and, in one test, compared whole.
    static QString RowsOf(const QTreeWidgetItem& AGroup)
    {
        QStringList rows;
        for (int index = 0; index < AGroup.childCount(); ++index)
            rows << AGroup.child(index)->text(0) + " = " + AGroup.child(index)->text(1);
        return rows.join("; ");
    }

    // Static members, shared by every test in the suite, living from SetUpTestSuite to
    // TearDownTestSuite.
    static inline std::unique_ptr<QTemporaryDir> FFixtures;
    static inline QString FWave;
    static inline QString FPicture;
    static inline bool FFixturesMade = false;
};

// One file kind and the groups the examiner must show after its "File properties" group.
struct TFormatCase
{
    const char* Kind;
    QStringList Groups; // the caption starts of the groups after the file group, in order
};

TEST_F(FilePropertiesFormTest, ExaminerListsWhatTheIndependentReadersReadAndThePicturesPageShowsEachPicture)
{
    // An mp3 carries three tag formats, with ID3v2 at version 2.3 as the tag script saves it;
    // every other kind carries one.
    const TFormatCase cases[] = {
        {"mp3", {"ID3v1", "ID3v2.3", "APEv2"}}, {"flac", {"Vorbis Comments"}}, {"ogg", {"Vorbis Comments"}},
        {"m4a", {"M4A/QuickTime"}},             {"wma", {"ASF/WMA"}},          {"wav", {"WAVE/RIFF"}},
        {"mpc", {"APEv2"}},                     {"wv", {"APEv2"}},           {"opus", {"Vorbis Comments"}},
    };
    // Each kind is made on first use by TaggedFile. An ASSERT failure inside this loop ends the
    // whole test, not only that kind.
    for (const TFormatCase& format : cases) {
        SCOPED_TRACE(format.Kind);
        const QString path = TaggedFile(format.Kind);
        ASSERT_FALSE(path.isEmpty());
        // The reference comes from mutagen, or from ffprobe for wav, never from the program's own
        // reader.
        const QJsonObject expected = IndependentReading(format.Kind, path);
        // With an empty reference, the row checks below would pass without testing anything.
        ASSERT_FALSE(expected["rows"].toArray().isEmpty());

        TFilePropertiesForm form;
        form.Fill(path, false);
        // The tree compared against the reference is the one in the examiner frame inside the
        // properties window.
        const QTreeWidget& tree = *form.Examiner()->TagTree();
        const QStringList captions = GroupCaptions(tree);
        // One more than the listed groups, because the file group always comes first.
        ASSERT_EQ(captions.size(), format.Groups.size() + 1) << captions.join(", ").toStdString();
        EXPECT_EQ(captions.front(), "File properties");
        for (int index = 0; index < format.Groups.size(); ++index)
            EXPECT_TRUE(captions[index + 1].startsWith(format.Groups[index])) << captions.join(", ").toStdString();

        // Each reference row must be found, by exact frame name and content, in the group named by
        // its first element. The examiner may show rows beyond these.
        for (const QJsonValue& value : expected["rows"].toArray()) {
            const QJsonArray row = value.toArray();
            const QTreeWidgetItem* group = Group(tree, row[0].toString());
            ASSERT_NE(group, nullptr) << row[0].toString().toStdString();
            EXPECT_TRUE(HasRow(*group, row[1].toString(), row[2].toString()))
                << row[1].toString().toStdString() << " = " << row[2].toString().toStdString() << " not in "
                << RowsOf(*group).toStdString();
        }

        const QJsonArray pictures = expected["pictures"].toArray();
        // For an mp3 the reference keeps only the first picture, the ID3v2 one, so the count must
        // match what the page shows for it.
        ASSERT_EQ(form.PictureRows().size(), static_cast<size_t>(pictures.size()));
        for (size_t index = 0; index < form.PictureRows().size(); ++index) {
            const TFilePropertiesForm::TPictureRow& row = form.PictureRows()[index];
            EXPECT_EQ(row.Data.size(), pictures[static_cast<int>(index)].toInteger());
            // Every fixture picture is 1000 x 500. Scaled so its longer side is 128, the shorter
            // becomes 500 * 128 / 1000 = 64.
            EXPECT_EQ(QSize(row.Width, row.Height), QSize(1000, 500));
            EXPECT_EQ(row.Thumbnail.size(), QSize(128, 64));
        }
        // An empty message means the pictures page reports no error or notice.
        EXPECT_EQ(form.PicturesMessage(), QString());
    }
}

TEST_F(FilePropertiesFormTest, OverviewShowsStreamFactsAndTheTagFormatsPresent)
{
    const QString path = TaggedFile("mp3");
    ASSERT_FALSE(path.isEmpty());
    TFilePropertiesForm form;
    form.Fill(path, false);
    // With false, Fill leaves the window on its overview page.
    EXPECT_EQ(form.CurrentPage(), TFilePropertiesForm::pgOverview);
    EXPECT_EQ(form.OverviewValue("FileNameValueLabel"), "tagged.mp3");
    EXPECT_EQ(form.OverviewValue("BitrateValueLabel"), "128 kbps");
    EXPECT_EQ(form.OverviewValue("FrequencyValueLabel"), "44100 Hz");
    EXPECT_FALSE(form.OverviewValue("ModifiedValueLabel").isEmpty());
    // The formats spelled out, ID3v2 with its version: no badges to decode.
    EXPECT_EQ(form.OverviewValue("TagsValueLabel"), "ID3v2.3, ID3v1, APEv2");
    for (const auto page : {TFilePropertiesForm::pgDetails, TFilePropertiesForm::pgPictures})
        EXPECT_TRUE(form.IsPageEnabled(page));

    // A second MP3, made without any tags.
    const QString plain = Folder("plain") + "/untagged.mp3";
    ASSERT_TRUE(UIFixtures::MakeMP3(plain));
    TFilePropertiesForm untagged;
    untagged.Fill(plain, false);
    EXPECT_EQ(untagged.OverviewValue("TagsValueLabel"), "none");
    // No ReplayGain is said in the language file's word, never as a gain of 0 dB.
    ASSERT_FALSE(UIHelpers::MiscString(131).isEmpty());
    EXPECT_EQ(untagged.OverviewValue("TrackGainValueLabel"), UIHelpers::MiscString(131));
    EXPECT_EQ(untagged.OverviewValue("AlbumGainValueLabel"), UIHelpers::MiscString(131));

    const QString gained = Folder("plain") + "/gained.mp3";
    ASSERT_TRUE(QFile::copy(plain, gained));
    // Writes a new ID3v2 tag holding only a track gain to a copy, so the album gain must still
    // read as absent.
    const auto tagged = TestSupport::RunPython("import sys\nfrom mutagen.id3 import ID3, TXXX\nt = ID3()\n"
                                               "t.add(TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text='-6.20 dB'))\n"
                                               "t.save(sys.argv[1])\n",
                                               {gained});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    TFilePropertiesForm withGain;
    withGain.Fill(gained, false);
    // The stored "-6.20 dB" is shown as "-6.2 dB".
    EXPECT_EQ(withGain.OverviewValue("TrackGainValueLabel"), "-6.2 dB");
    EXPECT_EQ(withGain.OverviewValue("AlbumGainValueLabel"), UIHelpers::MiscString(131));
}

// An MP3 with pictures in both ID3v2 and APEv2 shows the ID3v2 ones, unless the session uses
// APEv2 beside ID3v1.
TEST_F(FilePropertiesFormTest, AnMP3ShowsItsAPEv2PicturesFirstOnlyWhenTheSessionUsesAPEv2)
{
    const QString path = TaggedFile("mp3");
    ASSERT_FALSE(path.isEmpty());
    // Without APEv2 the picture is the ID3v2 one, described "front". With it, the picture is the
    // APEv2 cover art, whose description is the file name stored before its NUL byte, "front.png".
    for (const auto& [useAPE2, description] : {std::pair{false, "front"}, std::pair{true, "front.png"}}) {
        ACGlobal()->Session()->SetUseAPE2AndID3v1(useAPE2);
        TFilePropertiesForm form;
        form.Fill(path, true);
        ASSERT_EQ(form.PictureRows().size(), 1u);
        EXPECT_EQ(form.PictureRows()[0].Description, description);
    }
}

// Thumbnails: a large picture scaled to 128 on its longer side, a small one as it is, a
// placeholder of 3 x 3 left out, and bytes that are no image listed with their size and type.
TEST_F(FilePropertiesFormTest, PicturesPageScalesKeepsSkipsAndReportsUndecodablePictures)
{
    // A separate FLAC rather than the shared fixture, because this test adds four pictures of its
    // own.
    const QString path = FFixtures->filePath("pictures.flac");
    ASSERT_TRUE(Encode("flac", FWave, path));
    // Gives the pictures types 3, 4, 5 and 6 in argument order, with descriptions "picture 0" to
    // "picture 3", which the row texts below name.
    const char* const script = R"PY(
import sys
from mutagen.flac import FLAC, Picture
f = FLAC(sys.argv[1])
for index, name in enumerate(sys.argv[2:]):
    p = Picture()
    p.type = 3 + index; p.mime = 'image/png'; p.desc = 'picture %d' % index
    p.data = open(name, 'rb').read()
    f.add_picture(p)
f.save()
)PY";
    const QString large = FFixtures->filePath("large.png"), small = FFixtures->filePath("small.png"),
                  tiny = FFixtures->filePath("tiny.png"), broken = FFixtures->filePath("broken.png");
    ASSERT_TRUE(TestSupport::WriteFile(large, PNGOf(1000, 500)));
    ASSERT_TRUE(TestSupport::WriteFile(small, PNGOf(100, 100)));
    ASSERT_TRUE(TestSupport::WriteFile(tiny, PNGOf(3, 3)));
    // The first 40 bytes of a PNG: labelled image/png but not decodable.
    ASSERT_TRUE(TestSupport::WriteFile(broken, PNGOf(50, 50).left(40)));
    ASSERT_TRUE(RunPython(script, {path, large, small, tiny, broken}));

    TFilePropertiesForm form;
    form.Fill(path, true);
    // With true, Fill opens the window on its pictures page.
    EXPECT_EQ(form.CurrentPage(), TFilePropertiesForm::pgPictures);
    const auto& rows = form.PictureRows();
    // Four pictures were added and the 3 x 3 one is left out, so rows[2] is the broken one,
    // "picture 3".
    ASSERT_EQ(rows.size(), 3u);
    // Thumbnails are scaled so the longer side is 128. 1000 x 500 gives 128 x 64; the odd-sized
    // check at the end gives 300 * 128 / 1001, about 38.4, rounded to 38.
    EXPECT_EQ(rows[0].Thumbnail.size(), QSize(128, 64));
    // 100 x 100 is under 128 on both sides, so it keeps its own size.
    EXPECT_EQ(rows[1].Thumbnail.size(), QSize(100, 100));
    // The text gives the description, the type name and the size, one per line.
    EXPECT_EQ(rows[1].Text, "picture 1\nCover (back)\nWidth: 100 pixels\nHeight: 100 pixels");
    EXPECT_TRUE(rows[2].Thumbnail.isNull());
    EXPECT_FALSE(rows[2].Error.isEmpty());
    EXPECT_TRUE(rows[2].Text.startsWith("picture 3\nMedia (e.g. lable side of CD)\nThe picture could not be loaded: "))
        << rows[2].Text.toStdString();
    // The broken picture is still described by its byte count and MIME type.
    EXPECT_TRUE(rows[2].Text.endsWith("[40 bytes of binary data], image/png")) << rows[2].Text.toStdString();
    // A picture of an odd size scales by rounding.
    EXPECT_EQ(TFilePropertiesForm::Thumbnail(QImage(300, 1001, QImage::Format_RGB32)).size(), QSize(38, 128));
}

TEST_F(FilePropertiesFormTest, CopyPutsAFieldRowOnThreeLinesAndAGroupRowAsItsCaption)
{
    const QString path = TaggedFile("mp3");
    ASSERT_FALSE(path.isEmpty());
    TTagExaminerFrame frame;
    frame.PopulateFromFile(path);
    // The title puts two spaces before the file name.
    EXPECT_EQ(frame.Title(), "  tagged.mp3");
    QTreeWidget& tree = *frame.TagTree();
    QTreeWidgetItem* id3v2 = Group(tree, "ID3v2");
    ASSERT_NE(id3v2, nullptr);
    // A group row's second column counts its fields.
    EXPECT_EQ(id3v2->text(1), QString("%1 fields").arg(id3v2->childCount()));
    QTreeWidgetItem* comment = nullptr;
    for (int index = 0; index < id3v2->childCount(); ++index) {
        // Neighbouring rows must be in case-insensitive order by frame name.
        if (index > 0) // sorted by frame name
            EXPECT_LE(id3v2->child(index - 1)->text(0).compare(id3v2->child(index)->text(0), Qt::CaseInsensitive), 0);
        if (id3v2->child(index)->text(0).startsWith("COMM"))
            comment = id3v2->child(index);
    }
    ASSERT_NE(comment, nullptr);
    tree.setCurrentItem(comment);
    // Shown and focused, so the Ctrl+C key press reaches the tree's copy shortcut.
    frame.show();
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    // A field copies as three lines joined by CR LF: the frame name with its description, the
    // content, then the language.
    EXPECT_EQ(QApplication::clipboard()->text(), "COMM (Description: )\r\na comment\r\nLanguage: eng");
    tree.setCurrentItem(id3v2);
    // Calling the copy action directly on a group row copies only its caption.
    frame.CopyActionExecute();
    EXPECT_EQ(QApplication::clipboard()->text(), id3v2->text(0));
}

TEST_F(FilePropertiesFormTest, MissingFileShowsItsNameAndRefusesThePageChanges)
{
    // A path in a folder from Folder() where no file is ever written.
    const QString path = Folder("gone") + "/missing.mp3";
    TFilePropertiesForm form;
    form.Fill(path, false);
    EXPECT_EQ(form.OverviewValue("FileNameValueLabel"), "missing.mp3");
    // A file that does not exist has no stream facts, and only the overview page can be chosen.
    EXPECT_EQ(form.OverviewValue("BitrateValueLabel"), QString());
    EXPECT_TRUE(form.IsPageEnabled(TFilePropertiesForm::pgOverview));
    EXPECT_FALSE(form.IsPageEnabled(TFilePropertiesForm::pgDetails));
    EXPECT_FALSE(form.IsPageEnabled(TFilePropertiesForm::pgPictures));
    EXPECT_EQ(form.PicturesMessage(), "The file does not exist.");
}

// A file cut short inside its tags still opens: the window shows what can be read.
TEST_F(FilePropertiesFormTest, FilesCutShortInsideTheirTagsOpenWithTheFileGroup)
{
    // Every kind is tried, each cut to 60, 700 and 2000 bytes.
    for (const char* kind : {"mp3", "flac", "ogg", "m4a", "wma", "wav", "mpc", "wv", "opus"}) {
        SCOPED_TRACE(kind);
        const QString tagged = TaggedFile(kind);
        ASSERT_FALSE(tagged.isEmpty());
        for (const qsizetype length : {qsizetype(60), qsizetype(700), qsizetype(2000)}) {
            const QString path = Folder("cut") + QString("/%1.%2").arg(length).arg(kind);
            // The copy keeps only the first bytes of the tagged file.
            ASSERT_TRUE(TestSupport::WriteFile(path, TestSupport::ReadFile(tagged).left(length)));
            TFilePropertiesForm form;
            form.Fill(path, true);
            const QTreeWidget& tree = *form.Examiner()->TagTree();
            // Whatever the examiner can still read, the file group must come first and the file
            // name must show.
            ASSERT_GE(tree.topLevelItemCount(), 1);
            EXPECT_EQ(tree.topLevelItem(0)->text(0), "File properties");
            EXPECT_EQ(form.OverviewValue("FileNameValueLabel"), QFileInfo(path).fileName());
        }
    }
}

// The file group names an M4A file's codec: Apple Lossless with its bit depth, or AAC.
TEST_F(FilePropertiesFormTest, AnM4AFileShowsWhetherItHoldsAppleLosslessAndItsDepth)
{
    // The ffmpeg codec arguments for one case, then the Format and Profile rows the examiner must
    // show.
    struct TCase
    {
        QStringList Codec;
        const char* Format;
        const char* Profile;
    };
    const TCase cases[] = {
        {{"alac", "-sample_fmt", "s32p"}, "Apple Lossless", "Apple Lossless, 24-bit"},
        {{"alac"}, "Apple Lossless", "Apple Lossless, 16-bit"},
        {{"aac"}, "AAC", "AAC"},
    };
    int index = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Profile);
        // Numbered names, 1.m4a to 3.m4a, keep the three files apart.
        const QString path = Folder("m4a") + QString("/%1.m4a").arg(++index);
        // Encodes half a second of a generated sine with the case's codec arguments; a non-zero
        // exit ends the case.
        ASSERT_EQ(TestSupport::Run("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a"}
                                                 + c.Codec + QStringList{path})
                      .ExitCode,
                  0);
        TTagExaminerFrame frame;
        frame.PopulateFromFile(path);
        const QTreeWidgetItem* group = Group(*frame.TagTree(), "File properties");
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(HasRow(*group, "Format", c.Format)) << RowsOf(*group).toStdString();
        EXPECT_TRUE(HasRow(*group, "Profile", c.Profile)) << RowsOf(*group).toStdString();
    }
}

// An MP3 whose only tags are the plain ones at its end: ID3v1 and, before it, Lyrics3v2.
TEST_F(FilePropertiesFormTest, PlainTagsAtTheEndGetAGroupEachWithTheirFieldsSortedByName)
{
    // A tagless MP3, to which both tags are appended by hand.
    const QString path = Folder("plain") + "/plain.mp3";
    ASSERT_TRUE(UIFixtures::MakeMP3(path));
    // Each Lyrics3v2 field is a three-letter id, a five-digit length and the text. "ETT00010" is
    // followed by the 10 characters of "Tail Title", "EAR00011" by the 11 of "Tail Artist", and
    // "IND00002" by "00".
    QByteArray lyrics = "LYRICSBEGIN" "IND00002" "00" "ETT00010Tail Title" "EAR00011Tail Artist";
    // The six-digit size counts from "LYRICSBEGIN" through the last field: 11 + 10 + 18 + 19 = 58,
    // so "000058". The closing "LYRICS200" follows it.
    lyrics += QByteArray::number(lyrics.size()).rightJustified(6, '0') + "LYRICS200";
    // A zero-filled 128-byte ID3v1 tag: "TAG", the title at 3, the artist at 33 and the year at
    // 93. Byte 125 stays zero, which makes byte 126 a track number.
    QByteArray id3v1(128, '\0');
    id3v1.replace(0, 3, "TAG");
    id3v1.replace(3, 10, "Tail Title");
    id3v1.replace(33, 11, "Tail Artist");
    id3v1.replace(93, 4, "1999");
    id3v1[126] = 5;  // track
    id3v1[127] = 17; // "Rock"
    QFile file(path);
    // Appended after the audio, so the lyrics block lies right before the ID3v1 tag at the end of
    // the file.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(lyrics + id3v1);
    file.close();

    TTagExaminerFrame frame;
    frame.PopulateFromFile(path);
    const QTreeWidget& tree = *frame.TagTree();
    // ID3v1 is listed before Lyrics3v2.
    EXPECT_EQ(GroupCaptions(tree), QStringList({"File properties", "ID3v1", "Lyrics3v2"}));
    // Fields in each group are sorted by name, not by their position in the tag.
    EXPECT_EQ(RowsOf(*Group(tree, "ID3v1")), "Artist = Tail Artist; Genre = Rock; Title = Tail Title; Track = 5; Year = 1999");
    EXPECT_EQ(RowsOf(*Group(tree, "Lyrics3v2")), "EAR = Tail Artist; ETT = Tail Title; IND = 00");
}

// "View original" hands the desktop a copy of the picture in the program's private temporary
// folder, which goes with the window; "Explore..." hands it the file's folder.
TEST_F(FilePropertiesFormTest, ViewOriginalAndExploreOpenThroughTheDesktopHandler)
{
    // The shared FLAC, whose second picture was described "second".
    const QString path = TaggedFile("flac");
    ASSERT_FALSE(path.isEmpty());
    // The fake xdg-open exits with 0 and logs each target it is given.
    FakeDesktopHandler desktop(0);
    QString copy;
    {
        TFilePropertiesForm form;
        form.Fill(path, true);
        auto* pictures = form.findChild<QTreeWidget*>("PictureList");
        // Selects the second picture row.
        pictures->setCurrentItem(pictures->topLevelItem(1));
        form.findChild<QPushButton*>("ViewOriginalButton")->click();
        // The handler is a separate process, so the test polls its log for each new line.
        ASSERT_TRUE(UIFixtures::WaitFor([&] { return desktop.Opened().size() == 1; }));
        form.findChild<QPushButton*>("ViewOriginalButton")->click();
        ASSERT_TRUE(UIFixtures::WaitFor([&] { return desktop.Opened().size() == 2; }));
        form.findChild<QPushButton*>("ExploreButton")->click();
        ASSERT_TRUE(UIFixtures::WaitFor([&] { return desktop.Opened().size() == 3; }));
        const QStringList opened = desktop.Opened();
        copy = opened[0];
        // The second click hands over the same path: the copy is written once and reused.
        EXPECT_EQ(opened[1], copy); // written once
        EXPECT_TRUE(copy.startsWith(TACGlobal::GetTempPath() + "prop_")) << copy.toStdString();
        EXPECT_TRUE(copy.endsWith(".png"));
        // The copy holds exactly the picture bytes the window read.
        EXPECT_EQ(TestSupport::ReadFile(copy), form.PictureRows()[1].Data);
        EXPECT_EQ(opened[2], QFileInfo(path).absolutePath());
    }
    // The copy is gone once the window is.
    EXPECT_FALSE(QFile::exists(copy));
}

// A desktop without a handler for the target (xdg-open ends with 3): each button that opens
// something says so, naming the file or folder, instead of doing nothing.
TEST_F(FilePropertiesFormTest, AFailingDesktopHandlerIsReportedNamingWhatWasToBeOpened)
{
    const QString path = TaggedFile("flac");
    ASSERT_FALSE(path.isEmpty());
    // This time the fake xdg-open exits with 3 for every target.
    FakeDesktopHandler desktop(3);
    TFilePropertiesForm form;
    form.Fill(path, true);
    auto* pictures = form.findChild<QTreeWidget*>("PictureList");
    pictures->setCurrentItem(pictures->topLevelItem(0));
    TTranscodeSummaryForm results;
    TToolFileList none;
    // A results window whose output folder is "out" beside the file, with no results listed.
    results.Fill(QFileInfo(path).absolutePath() + "/out", none, {}, {}, TIntegerList());
    const struct
    {
        const char* Button;
        QWidget* Window;
        bool NamesCopy; // the picture's temporary copy, not a known path
        QString Target;
    } cases[] = {
        {"ViewOriginalButton", &form, true, QString()},
        {"ExploreButton", &form, false, QFileInfo(path).absolutePath()},
        {"OpenOutputFolderButton", &results, false, QFileInfo(path).absolutePath() + "/out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        QString message;
        TModalDriver driver;
        // Records the message box text, then closes the box with OK.
        driver.Then([&message](QWidget* AWindow) {
            message = qobject_cast<QMessageBox*>(AWindow)->text();
            TModalDriver::Answer(AWindow, QMessageBox::Ok);
        });
        c.Window->findChild<QPushButton*>(c.Button)->click();
        // The message box may come after the click returns, so the test waits for the driver
        // instead of checking at once.
        ASSERT_TRUE(UIFixtures::WaitFor([&] { return driver.Done(); }));
        // The copy's path is known only from what the handler logged.
        const QString target = c.NamesCopy ? desktop.Opened().value(0) : c.Target;
        EXPECT_TRUE(target.startsWith('/'));
        EXPECT_TRUE(message.contains(target)) << message.toStdString();
        // The handler was still called on the target before the failure was reported.
        EXPECT_EQ(desktop.Opened().last(), target);
    }
}

// Each window's "Properties..." opens the window on its own file.
TEST_F(FilePropertiesFormTest, MainResultsAndAnalyseWindowsOpenThePropertiesOfTheirFile)
{
    const QString folder = Folder("music");
    const QString first = folder + "/first.mp3", second = folder + "/second.mp3";
    ASSERT_TRUE(UIFixtures::MakeMP3(first));
    ASSERT_TRUE(UIFixtures::MakeMP3(second));
    QStringList opened;
    // Records each properties window by its file name and closes it with reject. An ASSERT inside
    // this lambda ends only the callback.
    const auto expectProperties = [&opened](QWidget* AWindow) {
        auto* form = qobject_cast<TFilePropertiesForm*>(AWindow);
        ASSERT_NE(form, nullptr) << AWindow->metaObject()->className();
        opened << form->Filename();
        form->reject();
    };

    TQAVMainForm main;
    main.AddFiles({first, second});
    ASSERT_TRUE(UIFixtures::WaitForRows(main));
    QAction* properties = main.findChild<QAction*>("PropertiesAction");
    // Disabled until a row is selected.
    EXPECT_FALSE(properties->isEnabled());
    // Row 1 holds the second file.
    main.FileListView()->selectionModel()->select(main.FileListModel()->index(1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(properties->isEnabled());
    {
        TModalDriver driver;
        driver.Then(expectProperties);
        properties->trigger();
        EXPECT_TRUE(driver.Done());
    }

    TToolFileList results;
    results.AddFile(first, 0, false);
    TTranscodeSummaryForm summary;
    // A results window listing only the first file, so its properties must open on that file.
    summary.Fill(QString(), results, {}, {}, {});
    auto* resultList = summary.findChild<QTreeWidget*>("ResultList");
    auto* button = summary.findChild<QPushButton*>("PropertiesButton");
    EXPECT_FALSE(button->isEnabled());
    resultList->setCurrentItem(resultList->topLevelItem(0));
    ASSERT_TRUE(button->isEnabled());
    {
        TModalDriver driver;
        driver.Then(expectProperties);
        button->click();
        EXPECT_TRUE(driver.Done());
    }

    TMPEGAnalyzeForm analyse;
    ASSERT_TRUE(analyse.AddFileCallback(first));
    ASSERT_TRUE(analyse.AddFileCallback(second));
    auto* fileList = analyse.findChild<QTreeWidget*>("FileList");
    // Selects the second file in the analysis window.
    fileList->topLevelItem(1)->setSelected(true);
    {
        TModalDriver driver;
        driver.Then(expectProperties);
        analyse.findChild<QAction*>("PropertiesAction")->trigger();
        EXPECT_TRUE(driver.Done());
    }
    // The main window opened the second file, the results window the first, and the analysis
    // window the second, in that order.
    EXPECT_EQ(opened, QStringList({second, first, second}));
}

} // namespace
