/*
 * Pins the bounds rules of TOSKByteStream. Fixed-width reads return a whole number or nothing, and
 * Ok() turns false at the first read or move outside the data and stays false. Reads at a position
 * count from the window's own start, never move the position and never clear Ok(). Every case
 * builds a new stream, so one case's failed state cannot leak into the next.
 */
#include "taglib/model/OSKByteStreamUnit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Five bytes 01..05 shared by all cases; a stream of length 5 makes positions 0 to 5 valid.
const QByteArray Bytes("\x01\x02\x03\x04\x05", 5);

// A number read whole or not at all: a header cut short must not yield a value built from the
// bytes that happen to be there.
TEST(ByteStream, FixedWidthReadsTakeWholeNumbersOnly)
{
    struct TCase
    {
        const char* Name;
        qint64 Start;
        std::function<quint64(TOSKByteStream&)> Read;
        quint64 Value;
        bool Ok;
        qint64 PositionAfter;
    };
    // Worked example: "U32BE" from position 1 reads 02 03 04 05, giving 0x02030405 and position 5.
    // "U32BE short" from position 2 has only 3 bytes left, so it gives 0 and Ok false, and the
    // position still moves to the end.
    const TCase cases[] = {
        {"U8", 0, [](TOSKByteStream& AStream) { return AStream.ReadU8(); }, 0x01, true, 1},
        {"U16BE", 0, [](TOSKByteStream& AStream) { return AStream.ReadU16BE(); }, 0x0102, true, 2},
        {"U16LE", 0, [](TOSKByteStream& AStream) { return AStream.ReadU16LE(); }, 0x0201, true, 2},
        {"U32BE", 1, [](TOSKByteStream& AStream) { return AStream.ReadU32BE(); }, 0x02030405, true, 5},
        {"U32LE", 1, [](TOSKByteStream& AStream) { return AStream.ReadU32LE(); }, 0x05040302, true, 5},
        {"U32BE short", 2, [](TOSKByteStream& AStream) { return AStream.ReadU32BE(); }, 0, false, 5},
        {"U32LE short", 2, [](TOSKByteStream& AStream) { return AStream.ReadU32LE(); }, 0, false, 5},
        {"U16BE short", 4, [](TOSKByteStream& AStream) { return AStream.ReadU16BE(); }, 0, false, 5},
        {"U8 at the end", 5, [](TOSKByteStream& AStream) { return AStream.ReadU8(); }, 0, false, 5},
        // The tag formats' own reads keep counting missing bytes as zero.
        {"BigEndian short", 2, [](TOSKByteStream& AStream) { return AStream.ReadBigEndian(4); }, 0x03040500, false, 5},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Name);
        TOSKByteStream stream(Bytes);
        stream.Seek(item.Start);
        EXPECT_EQ(item.Read(stream), item.Value);
        EXPECT_EQ(stream.Ok(), item.Ok);
        EXPECT_EQ(stream.Position(), item.PositionAfter);
    }
}

TEST(ByteStream, OkClearsOnceAReadOrMoveGoesBeyondTheData)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TOSKByteStream&)> Act;
        bool Ok;
    };
    // Seeking to position 5 (the end) is still in range; only a position past it or before 0
    // clears Ok.
    const TCase cases[] = {
        {"reads within the data", [](TOSKByteStream& AStream) { AStream.ReadBytes(3); AStream.ReadByte(); AStream.Skip(1); }, true},
        {"seek to the end", [](TOSKByteStream& AStream) { AStream.Seek(5); }, true},
        {"step back", [](TOSKByteStream& AStream) { AStream.Seek(4); AStream.Skip(-2); }, true},
        {"bytes beyond", [](TOSKByteStream& AStream) { EXPECT_EQ(AStream.ReadBytes(6), Bytes); }, false},
        {"byte at the end", [](TOSKByteStream& AStream) { AStream.Seek(5); EXPECT_EQ(AStream.ReadByte(), -1); }, false},
        {"seek beyond", [](TOSKByteStream& AStream) { AStream.Seek(6); }, false},
        {"seek before", [](TOSKByteStream& AStream) { AStream.Seek(-1); }, false},
        {"skip beyond", [](TOSKByteStream& AStream) { AStream.Skip(9); }, false},
        {"window beyond", [](TOSKByteStream& AStream) { EXPECT_EQ(AStream.TakeWindow(8).Size(), 5); }, false},
        {"slice beyond", [](TOSKByteStream& AStream) { EXPECT_EQ(AStream.ReadSlice(8).Size(), 5); }, false},
        {"a later read within", [](TOSKByteStream& AStream) { AStream.Seek(9); AStream.Seek(0); AStream.ReadU8(); }, false},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Name);
        TOSKByteStream stream(Bytes);
        item.Act(stream);
        EXPECT_EQ(stream.Ok(), item.Ok);
    }
}

// Reads at a position count from the start of the stream, a window's own start included, and
// never move it.
TEST(ByteStream, ReadsAtAPositionStayInsideTheStream)
{
    TOSKByteStream outer(QByteArray("..VBRI\x00\x2A\x01\x02\x03\x04", 12) + QByteArray("after"));
    outer.Skip(2);
    // The window covers only the ten bytes from "VBRI" to 04, so "after" lies outside it even
    // though the outer stream holds it.
    const TOSKByteStream window = outer.TakeWindow(10);
    EXPECT_TRUE(window.MatchesAt(0, "VBRI"));
    // The bytes at 8..9 match, but the "a" would be read at position 10, beyond the window, so the
    // match fails.
    EXPECT_FALSE(window.MatchesAt(8, "\x03\x04" "a"));
    // Bytes 4..5 are 00 2A: big-endian gives 0x002A and little-endian gives 0x2A00.
    EXPECT_EQ(window.U16BEAt(4), 0x002A);
    EXPECT_EQ(window.U16LEAt(4), 0x2A00);
    EXPECT_EQ(window.U32BEAt(6), 0x01020304u);
    EXPECT_EQ(window.U32LEAt(6), 0x04030201u);
    EXPECT_EQ(window.U8At(9), 0x04);
    // A count past the window is clamped: only the two bytes at positions 8 and 9 come back.
    EXPECT_EQ(window.BytesAt(8, 100), QByteArray("\x03\x04", 2));
    // RawData starts at the window's first byte, which is byte 2 of the outer stream.
    EXPECT_EQ(window.RawData()[0], 'V');

    struct TCase
    {
        qint64 Position;
        qint64 Count;
        bool Has;
    };
    // A zero-length read at the end (10, 0) is allowed, one past it (11, 0) is not, and a negative
    // position or count never is.
    for (const TCase& item : {TCase{0, 10, true}, TCase{10, 0, true}, TCase{7, 4, false}, TCase{-1, 1, false},
                              TCase{11, 0, false}, TCase{2, -1, false}}) {
        SCOPED_TRACE(item.Position);
        EXPECT_EQ(window.HasAt(item.Position, item.Count), item.Has);
    }
    // Out-of-range reads return 0 or an empty array; the checks at the end show they neither move
    // the window nor clear Ok.
    EXPECT_EQ(window.U32BEAt(7), 0u);
    EXPECT_EQ(window.U16LEAt(-1), 0u);
    EXPECT_EQ(window.U8At(10), 0u);
    EXPECT_TRUE(window.BytesAt(10, 1).isEmpty());
    EXPECT_TRUE(window.BytesAt(-1, 4).isEmpty());
    EXPECT_EQ(window.Position(), 0);
    EXPECT_TRUE(window.Ok());
}

} // namespace
