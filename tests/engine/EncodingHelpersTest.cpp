/*
 * Tests the encoding helpers that map each encoder mode to a file extension, a combo-box position
 * and a caption. They also write readable settings descriptions per format, swap the description
 * words for translated ones, and estimate output bitrate. Table-driven loops cover every mode, and
 * out-of-range presets pin the fallback values.
 */
#include "engine/EncodingHelpersUnit.h"
#include "engine/EncoderTypesUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodingHelpers, ExtensionsAndComboPositions)
{
    // Combo positions do not follow enum order, and ALAC shares ".m4a" with M4A, so the extension
    // alone cannot identify a mode; the index mapping must round-trip both ways.
    const std::tuple<TEncoderMode, const char*, int> cases[] = {
        {TEncoderMode::emToWAVE, ".wav", 7},  {TEncoderMode::emToMP3, ".mp3", 3},  {TEncoderMode::emToFLAC, ".flac", 1},
        {TEncoderMode::emToOgg, ".ogg", 6},   {TEncoderMode::emToMPC, ".mpc", 5},  {TEncoderMode::emToWAVPack, ".wv", 8},
        {TEncoderMode::emToWMA, ".wma", 9},   {TEncoderMode::emToAAC, ".aac", 0},  {TEncoderMode::emToMP4, ".mp4", 4},
        {TEncoderMode::emToM4A, ".m4a", 2},   {TEncoderMode::emToOpus, ".opus", 10},
        {TEncoderMode::emToALAC, ".m4a", 11},
    };
    for (const auto& [mode, extension, combo] : cases) {
        EXPECT_EQ(TEncodingHelpers::GetFileExtByType(mode), extension);
        EXPECT_EQ(ComboIndexFromEncoderMode(mode), combo);
        EXPECT_EQ(EncoderModeFromComboIndex(combo), mode);
    }
    EXPECT_TRUE(TEncodingHelpers::GetFileExtByType(TEncoderMode::emUnknown).isEmpty());
    // Indices past 11 or below 0 map back to the unknown mode.
    EXPECT_EQ(EncoderModeFromComboIndex(12), TEncoderMode::emUnknown);
    EXPECT_EQ(EncoderModeFromComboIndex(-1), TEncoderMode::emUnknown);
    EXPECT_EQ(TEncodingHelpers::GetModeCaption(TEncoderMode::emToOgg), "Ogg Vorbis");
    EXPECT_EQ(TEncodingHelpers::GetModeCaption(TEncoderMode::emToALAC), "M4A (Apple Lossless)");
}

TEST(EncodingHelpers, MP3Descriptions)
{
    TMP3EncodeParams mp3;
    mp3.EncodeInCBR = true;
    mp3.CBRPreset = 3;
    EXPECT_EQ(DescribeMP3Settings(mp3), "Constant bitrate, 192 kbps");
    // An out-of-range CBR preset is described as 0 kbps, unlike BuildLameSwitches, which falls
    // back to 160.
    mp3.CBRPreset = 9;
    EXPECT_EQ(DescribeMP3Settings(mp3), "Constant bitrate, 0 kbps");
    mp3.EncodeInCBR = false;
    mp3.VBRPreset = 1;
    mp3.UseMP3Gain = true;
    mp3.UseMP3TrackGain = true;
    EXPECT_EQ(DescribeMP3Settings(mp3), "Variable bitrate, ~128-160 kbps, normalize volume (track)");
    // Turning off UseMP3TrackGain switches the gain wording from track to album.
    mp3.UseMP3TrackGain = false;
    EXPECT_EQ(DescribeMP3Settings(mp3), "Variable bitrate, ~128-160 kbps, normalize volume (album)");
    // Custom parameters replace the whole description and are echoed after "Custom:".
    mp3.CustomLameParams = "-V 2";
    EXPECT_EQ(DescribeMP3Settings(mp3), "Custom: -V 2");
}

TEST(EncodingHelpers, OtherDescriptions)
{
    TFLACEncodeParams flac;
    flac.FLACCompression = 8;
    flac.UseFLACGain = true;
    EXPECT_EQ(DescribeFLACSettings(flac), "Compression 8, normalize volume");
    // FLAC custom text is not echoed, unlike MP3 and MPC.
    flac.CustomString = "-8 -e";
    EXPECT_EQ(DescribeFLACSettings(flac), "Custom settings");

    TOggEncodeParams ogg;
    ogg.OggQuality = 6;
    ogg.UseVorbisGain = true;
    ogg.UseVorbisTrackGain = true;
    EXPECT_EQ(DescribeOggSettings(ogg), "Variable bitrate, 192-224 kbps, normalize volume (track)");

    TMPCEncodeParams mpc;
    mpc.Quality = 2;
    EXPECT_EQ(DescribeMPCSettings(mpc), "Variable bitrate, ~180 kbps");
    mpc.CustomString = "--quality 6";
    EXPECT_EQ(DescribeMPCSettings(mpc), "Custom: --quality 6");

    TWAVPackEncodeParams wv;
    wv.Quality = 1;
    // WAVPack gain without a track flag reads as album; quality 0 reads as fast mode with no gain
    // suffix.
    wv.UseWVPackGain = true;
    EXPECT_EQ(DescribeWAVPackSettings(wv), "High quality, normalize volume (album)");
    wv.Quality = 0;
    wv.UseWVPackGain = false;
    EXPECT_EQ(DescribeWAVPackSettings(wv), "Fast mode");

    // A CBR description shows the bitrate, and a VBR description shows the quality instead. With
    // these values, 1 reads as 2 channels, 6 as 5.1 and a Channels value of 8 as 7.1.
    TWMAEncodeParams wma{44100, 1, true, 128, 0};
    EXPECT_EQ(DescribeWMASettings(wma), "Constant bitrate, 128 kbps, 44100 Hz, 2 channels");
    wma = {48000, 6, false, 0, 75};
    EXPECT_EQ(DescribeWMASettings(wma), "Variable bitrate, quality: 75, 48000 Hz, 5.1 channels");
    wma.Channels = 8;
    EXPECT_TRUE(DescribeWMASettings(wma).endsWith("7.1 channels"));

    TAACEncodeParams aac;
    aac.VBRQuality = 2;
    EXPECT_EQ(DescribeAACSettings(aac), "~120-145 kbps");

    TEncodeParams job;
    // WAVE has no settings to describe beyond its name.
    EXPECT_EQ(DescribeSettings(TEncoderMode::emToWAVE, job), "Wave");
}

TEST(EncodingHelpers, DescriptionWordsFollowTheLanguage)
{
    // The default English words are copied first so the shared words can be restored afterwards
    // and later tests still see English.
    const TEncoderDescriptionWords english;
    // Each word is fetched by index; the FLAC description uses index 64 for "Compression" and 65
    // for "normalize volume".
    LoadDescriptionWords([](int AIndex) { return QString("w%1").arg(AIndex); });
    TFLACEncodeParams flac;
    flac.FLACCompression = 5;
    flac.UseFLACGain = true;
    EXPECT_EQ(DescribeFLACSettings(flac), "w64 5, w65");
    DescriptionWords() = english;
    EXPECT_EQ(DescribeFLACSettings(flac), "Compression 5, normalize volume");
}

// Lossless modes give fixed figures: WAVE 1411, FLAC 900 and WAVPack 700. Lossy modes follow their
// presets, WMA CBR its bitrate, and an unknown mode the passed source bitrate of 77.
TEST(EncodingHelpers, EstimatedBitrates)
{
    TEncodeParams job;
    job.MP3EncodeParams.EncodeInCBR = true;
    job.MP3EncodeParams.CBRPreset = 5;
    job.MP3EncodeParams.VBRPreset = 4;
    job.OggEncodeParams.OggQuality = 10;
    job.MPCEncodeParams.Quality = 7;
    job.AACEncodeParams.VBRQuality = 10;
    job.MP4EncodeParams.VBRQuality = 0;
    job.M4AEncodeParams.VBRQuality = 11;
    job.WMAEncodeParams = {44100, 2, true, 160, 90};
    const std::pair<TEncoderMode, int> cases[] = {
        {TEncoderMode::emToWAVE, 1411}, {TEncoderMode::emToFLAC, 900}, {TEncoderMode::emToWAVPack, 700},
        {TEncoderMode::emToMP3, 320},   {TEncoderMode::emToOgg, 750},  {TEncoderMode::emToMPC, 0},
        {TEncoderMode::emToAAC, 305},   {TEncoderMode::emToMP4, 30},   {TEncoderMode::emToM4A, 192},
        {TEncoderMode::emToWMA, 160},   {TEncoderMode::emUnknown, 77},
    };
    for (const auto& [mode, kbps] : cases)
        EXPECT_EQ(EstimateOutputBitrate(mode, job, 77), kbps) << static_cast<int>(mode);

    job.MP3EncodeParams.EncodeInCBR = false;
    // In VBR mode, VBRPreset 4 estimates 288 kbps.
    EXPECT_EQ(EstimateOutputBitrate(TEncoderMode::emToMP3, job, 0), 288);
    job.MP3EncodeParams.EncodeInCBR = true;
    job.MP3EncodeParams.CBRPreset = 6;
    // CBRPreset 6 is out of range and estimates 0.
    EXPECT_EQ(EstimateOutputBitrate(TEncoderMode::emToMP3, job, 0), 0);
    job.OggEncodeParams.OggQuality = -1;
    // Ogg quality -1 still estimates 144 kbps.
    EXPECT_EQ(EstimateOutputBitrate(TEncoderMode::emToOgg, job, 0), 144);
    job.WMAEncodeParams.IsCBR = false;
    // WMA in VBR mode reports its quality setting of 90 as the estimate.
    EXPECT_EQ(EstimateOutputBitrate(TEncoderMode::emToWMA, job, 0), 90);
}

} // namespace
