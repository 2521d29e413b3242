// Sources that show a tag which cannot be read: real files whose tag bytes were damaged after a
// tagger wrote them. The conversion carries the audio but says the result is incomplete, the
// command line ends with 1, the journal names the file, and --delete-sources keeps the source.
#include "TagTransferTestEnvironment.h"

namespace {

// Tags argv[1] (kind argv[2]) with mutagen, then damages the tag so that its marker stays.
const char* DamagingTagger = R"PY(
import sys, struct
path, kind = sys.argv[1], sys.argv[2]
if kind == "id3v2":
    from mutagen.id3 import ID3, TIT2
    t = ID3(); t.add(TIT2(encoding=3, text="Lost title")); t.save(path)
    data = bytearray(open(path, "rb").read())
    data[6] |= 0x80                          # a size byte that is not syncsafe
elif kind == "apev2":
    from mutagen.apev2 import APEv2
    t = APEv2(); t["Title"] = "Lost title"; t.save(path)
    data = bytearray(open(path, "rb").read())
    for at in (data.rfind(b"APETAGEX"), data.find(b"APETAGEX")):
        data[at + 12:at + 16] = struct.pack("<I", 0xFFFFFF00)   # header and footer: a size past the file
elif kind == "mp4":
    from mutagen.mp4 import MP4
    f = MP4(path); f["\xa9nam"] = ["Lost title"]; f.save()
    data = bytearray(open(path, "rb").read())
    at = data.find(b"meta", data.find(b"udta"))
    data[at:at + 4] = b"mexa"                  # the item list is there, the atom that holds it is not
elif kind == "flac":
    from mutagen.flac import FLAC
    f = FLAC(path); f["TITLE"] = "Lost title"; f.save()
    data = bytearray(open(path, "rb").read())
    at = 4
    while data[at] & 0x7F != 4:
        at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    data[at + 4:at + 8] = struct.pack("<I", 0x7FFFFFF0)          # a vendor string longer than the block
elif kind == "asf":
    from mutagen.asf import ASF
    f = ASF(path); f["MY_FIELD"] = ["Lost value"]; f.save()
    data = bytearray(open(path, "rb").read())
    guid = bytes.fromhex("40A4D0D207E3D21197F000A0C95EA850")      # Extended Content Description
    body = data.find(guid) + 24
    name_length = int.from_bytes(data[body + 2:body + 4], "little")
    value_length_at = body + 4 + name_length + 2
    data[value_length_at:value_length_at + 2] = b"\xff\xff"      # a value longer than the object
open(path, "wb").write(bytes(data))
)PY";

// Makes untagged audio in each source format from one shared stereo WAV.
class UnreadableSourceTagsTest : public TagTransferTest
{
protected:
    QString ToneWav()
    {
        const QString wav = Work("tone.wav");
        // The WAV is made only the first time, and each later MakeAudio call reuses it.
        if (!QFileInfo::exists(wav))
            EXPECT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-ac",
                                                   "2", wav})
                          .ExitCode,
                      0);
        return wav;
    }

    // The untagged audio, made by the usual encoder of the format.
    QString MakeAudio(const QString& AName)
    {
        const QString path = Work(AName);
        const QString suffix = QFileInfo(AName).suffix();
        // program holds the command and then its arguments; takeFirst splits off the command
        // before the run. Any suffix not listed, here .wma, is encoded by ffmpeg with wmav2.
        QStringList program;
        if (suffix == "mp3")
            program = {"lame", "--quiet", ToneWav(), path};
        else if (suffix == "wv")
            program = {"wavpack", "-q", "-y", ToneWav(), "-o", path};
        else if (suffix == "flac")
            program = {"flac", "-s", "-f", ToneWav(), "-o", path};
        else if (suffix == "m4a")
            program = {"ffmpeg", "-v", "error", "-y", "-i", ToneWav(), "-c:a", "aac", path};
        else
            program = {"ffmpeg", "-v", "error", "-y", "-i", ToneWav(), "-c:a", "wmav2", path};
        EXPECT_EQ(TestSupport::Run(program.takeFirst(), program).ExitCode, 0) << AName.toStdString();
        return path;
    }
};

// Each format is encoded, given a tag, has that tag damaged, and is converted to FLAC. The result
// must be reported incomplete while the source is kept.
TEST_F(UnreadableSourceTagsTest, ADamagedTagMakesTheResultIncompleteAndKeepsTheSource)
{
    const std::pair<const char*, const char*> sources[] = {
        {"id3v2.mp3", "id3v2"}, {"apev2.wv", "apev2"}, {"itunes.m4a", "mp4"}, {"vorbis.flac", "flac"}, {"asf.wma", "asf"}};
    for (const auto& [name, kind] : sources) {
        SCOPED_TRACE(name);
        const QString source = MakeAudio(name);
        // The script takes the file and the tag kind, and keeps the tag's marker while making its
        // contents unreadable.
        const auto damaged = TestSupport::RunPython(DamagingTagger, {source, kind});
        ASSERT_EQ(damaged.ExitCode, 0) << damaged.StandardError.toStdString();

        // --delete-sources is passed so the test can show that an incomplete conversion keeps the
        // source anyway.
        const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                             {"-convert", "--format", "flac", "--gain", "off", "--delete-sources",
                                              "--output-folder", Work("out"), source},
                                             240000);
        const QString output = QString::fromUtf8(result.StandardOutput);
        // Exit code 1 even though the audio itself was converted.
        EXPECT_EQ(result.ExitCode, 1) << output.toStdString() << result.StandardError.toStdString();
        EXPECT_TRUE(output.contains("incomplete " + source)) << output.toStdString();
        EXPECT_TRUE(output.contains("converted; the source's tags could not be read")) << output.toStdString();
        // The source survives --delete-sources, and a FLAC named from its base name exists in the
        // shared out folder.
        EXPECT_TRUE(QFileInfo::exists(source));
        EXPECT_TRUE(QFileInfo::exists(Work("out/" + QFileInfo(source).completeBaseName() + ".flac")));
        // The journal line joins the source path and the same reason with ": ".
        EXPECT_TRUE(JournalText().contains(source + ": converted; the source's tags could not be read"));
    }
}

} // namespace
