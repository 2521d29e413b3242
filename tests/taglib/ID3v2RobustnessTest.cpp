// Damaged input: every prefix of real tags and random byte flips must load without fault (the
// suite runs under AddressSanitizer and UndefinedBehaviorSanitizer), end, and read no more than
// the input holds.
#include "ID3v2TestBytes.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace ID3v2TestBytes;

namespace {

// Tags of every writer the reader meets: mutagen's (2.3 UTF-16, 2.4 UTF-8), ours, a 2.2 tag and
// one with damage the reader repairs.
const char* MutagenTags = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TRCK, COMM, TXXX, POPM, USLT, UFID, APIC, PRIV, PCNT
for version, enc, path in ((3, 1, sys.argv[1]), (4, 3, sys.argv[2])):
    tags = ID3()
    tags.add(TIT2(encoding=enc, text="T\u00edtulo \u65e5\u672c"))
    tags.add(TPE1(encoding=enc, text="Artist"))
    tags.add(TRCK(encoding=enc, text="3/12"))
    tags.add(COMM(encoding=enc, lang="eng", desc="d", text="comment"))
    tags.add(TXXX(encoding=enc, desc="key", text="value"))
    tags.add(POPM(email="a@b", rating=153, count=3))
    tags.add(USLT(encoding=enc, lang="eng", desc="", text="la\nla"))
    tags.add(UFID(owner="http://musicbrainz.org", data=b"id"))
    tags.add(PRIV(owner="owner", data=b"\xff\x00\xff"))
    tags.add(PCNT(count=9))
    tags.add(APIC(encoding=enc, mime="image/jpeg", type=3, desc="c", data=b"\xff\xd8\xff\xe0" + bytes(range(120))))
    tags.save(path, v2_version=version, padding=lambda info: 16)
)PY";

// Built through the writer API rather than by hand, so the prefix and flip tests also cover the
// layout this library saves: Unicode text, a MusicMatch comment, a user text frame and an 80-byte
// PNG picture. UpdateFieldLinks runs after the last AddTagItem and before SaveToBytes, the same
// order the tag tests keep.
QByteArray OurTag()
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetID3v2TagModes(tmSaveUnicode);
    tag.SetTextFrame("TIT2", QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
    tag.SetTextFrame("TBPM", "120");
    tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>("MusicMatch_Mood", "calm"));
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "#Telvane Featured Artist", "feat.|B"));
    auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(3, "front");
    picture->SetMIMEType("image/png");
    picture->SetData(QByteArray(80, '\xff'));
    tag.AddTagItem(std::move(picture));
    tag.ID3v2Iterator()->UpdateFieldLinks();
    return tag.SaveToBytes();
}

// Three-letter IDs: the COM body is encoding 0, language "eng", description "d", its terminator
// and text "t" (7 bytes), and the PIC body is encoding 0, format "PNG", type 3 and an empty
// description before 70 data bytes.
QByteArray Version22Tag()
{
    return Tag(2, Frame22("TT2", Latin1Text("Title")) + Frame22("COM", QByteArray("\x00" "engd\x00t", 7))
                      + Frame22("PIC", QByteArray("\x00PNG\x03\x00", 6) + QByteArray(70, 'p')) + Frame22("TCP", "\x00" "1"),
               8);
}

// Chains damage ahead of an intact TIT2: a "PIC" ID with size 3 and a stray tail, loose garbage, a
// NORM frame followed by a run of zeros, a "COM " frame, a two-byte COMM, then MCDI, an
// experimental XTST and a TYER.
QByteArray RepairedTag()
{
    const QByteArray title = Frame("TIT2", Latin1Text("Title"));
    return Tag(3, QByteArray("PIC\0", 4) + BigEndian32(3) + QByteArray(2, '\0') + "abc" + QByteArray("garbage")
                      + Frame("NORM", QByteArray(4, 'n')) + QByteArray(86, '\0') + QByteArray("COM ") + BigEndian32(6)
                      + QByteArray(2, '\0') + QByteArray("\x00" "eng\x00x", 6) + Frame("COMM", "xx")
                      + Frame("MCDI", "cd") + Frame("XTST", "exp") + Frame("TYER", Latin1Text("1999")) + title,
               12);
}

std::vector<QByteArray> SampleTags()
{
    // Filled on the first call only, so mutagen runs once however many tests use the samples; the
    // order is mutagen 2.3, mutagen 2.4, ours, 2.2 and repaired.
    static std::vector<QByteArray> samples;
    if (!samples.empty())
        return samples;
    QTemporaryDir folder;
    const QString v23 = folder.filePath("v23.id3");
    const QString v24 = folder.filePath("v24.id3");
    const auto made = TestSupport::RunPython(MutagenTags, {v23, v24});
    EXPECT_EQ(made.ExitCode, 0) << made.StandardError.toStdString();
    samples = {TestSupport::ReadFile(v23), TestSupport::ReadFile(v24), OurTag(), Version22Tag(), RepairedTag()};
    return samples;
}

// Loads the bytes, writes the result and loads that again: nothing may fault.
void LoadAndRewrite(const QByteArray& ABytes)
{
    TOSKAudioFileID3v2TagClass tag;
    // ToString walks each frame's parsed content, and the FrameSize bound catches a frame claiming
    // more bytes than the whole input; saving and loading again feeds the writer whatever the
    // reader kept.
    tag.LoadFromBytes(ABytes);
    for (int i = 0; i < tag.TagList().Count(); ++i) {
        (void)tag.TagList().Items(i)->ToString();
        EXPECT_LE(tag.TagList().Items(i)->FrameSize(), ABytes.size());
    }
    TOSKAudioFileID3v2TagClass again;
    again.LoadFromBytes(tag.SaveToBytes());
}

// The tag cut short, once as it is and once with its size field telling the truth about the cut.
QByteArray WithSizeOf(QByteArray APrefix)
{
    // Bytes 6 to 9 hold the tag size, which counts everything after the 10-byte header: a 50-byte
    // prefix gets size 40. Prefixes shorter than a header come back unchanged.
    if (APrefix.size() >= 10)
        APrefix.replace(6, 4, SyncSafe(APrefix.size() - 10));
    return APrefix;
}

TEST(ID3v2Robustness, EveryPrefixLoads)
{
    for (const QByteArray& sample : SampleTags()) {
        ASSERT_GT(sample.size(), 100);
        // Runs up to and including the full size, so the empty input and the whole tag are both
        // loaded, each once raw and once with a matching size field.
        for (qsizetype length = 0; length <= sample.size(); ++length) {
            LoadAndRewrite(sample.left(length));
            LoadAndRewrite(WithSizeOf(sample.left(length)));
        }
    }
}

TEST(ID3v2Robustness, RandomByteFlipsLoad)
{
    // A fixed seed gives the same damaged inputs on every run.
    std::mt19937 random(20261213);
    for (const QByteArray& sample : SampleTags()) {
        // Starting at 10 keeps the tag header intact, so the damage lands in the frames.
        std::uniform_int_distribution<qsizetype> position(10, sample.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int round = 0; round < 400; ++round) {
            QByteArray damaged = sample;
            // 1 + round % 4 flips 1 to 4 bytes per round, over 400 rounds per sample.
            for (int flips = 1 + round % 4; flips > 0; --flips)
                damaged[position(random)] = static_cast<char>(byte(random));
            LoadAndRewrite(damaged);
        }
    }
}

TEST(ID3v2Robustness, HostileSizesAndLoops)
{
    // Each case aims at a size or a scan the reader must bound: sizes past the end, repeated IDs
    // that stand where sizes belong, an extended header or data-length indicator larger than what
    // follows, and a 2.2 frame larger than its tag.
    const struct { const char* Name; QByteArray Bytes; } cases[] = {
        {"every frame claims 2 GB", Tag(3, QByteArray("TIT2\x7f\xff\xff\xff\x00\x00", 10) + "x"
                                               + QByteArray("APIC\xff\xff\xff\xff\x00\x00", 10) + "y", 20)},
        {"sync-safe sizes at their largest", Tag(4, QByteArray("TXXX\x7f\x7f\x7f\x7f\x00\x00\x01", 11), 10)},
        {"APIC that keeps stepping back", Tag(3, QByteArray("PIC\0", 4).repeated(40))},
        {"size fields naming frames", Tag(3, QByteArray("TIT2TALBTPE1TIT2").repeated(20))},
        {"NORM at the very end", Tag(3, QByteArray("NORM\x00\x00\x00\x02\x00\x00", 10))},
        {"two-byte comments only", Tag(3, QByteArray("COMM\x00\x00\x00\x02\x00\x00", 10).repeated(30))},
        {"extended header larger than the tag", Tag(3, BigEndian32(0xFFFFFFF0) + "xxxx", 0, 0x40)},
        {"unsynchronised garbage", Tag(3, QByteArray("\xff\x00\xff\x00\xff", 5).repeated(50), 0, 0x80)},
        {"data-length indicator without room", Tag(4, QByteArray("TIT2\x00\x00\x00\x02\x00\x01\x00", 11))},
        {"version 2.2 frame larger than the tag", Tag(2, QByteArray("TT2\xff\xff\xff\x00x", 8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadAndRewrite(c.Bytes);
    }
    // A size field beyond the file: no tag, and nothing read for it.
    QByteArray hugeTag = Tag(3, Frame("TIT2", Latin1Text("x")));
    // 0x0FFFFFFF is the largest value a sync-safe size can hold, far beyond these few bytes.
    hugeTag.replace(6, 4, SyncSafe(0x0FFFFFFF));
    EXPECT_FALSE(Load(hugeTag)->Exists());
}

} // namespace
