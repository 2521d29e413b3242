#pragma once

#include <QtGlobal>

class TOSKAudioFile;

// Where a loaded file's audio data begins: the first byte of coded audio, after every header,
// metadata block and tag in front of it. WAV: the body of the "data" chunk; FLAC: the first byte
// after the last metadata block; Ogg Vorbis and Opus: the first page after the header packets;
// MP4: the first chunk of the first track (the body of the first "mdat" atom without chunk
// tables); WMA: the first data packet. Other formats (MPEG, whose Xing or LAME frame is a frame of
// the stream, Musepack, WavPack, Monkey's Audio, AAC): the end of a leading ID3v2 tag, where
// their own stream begins. -1 when the file's structure does not say.
qint64 AudioDataStart(const TOSKAudioFile& AFile);
