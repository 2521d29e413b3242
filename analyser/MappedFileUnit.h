#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// A whole file for reading, held in memory: read into the caller's buffer (which keeps its
// capacity from file to file, so a run over many files touches fresh memory only once), or, for
// a file larger than that is worth, mapped. Device() reads the same bytes through the QIODevice
// interface the frame reader takes; positions are file offsets. Raises EOSKTagLibraryError with
// the system's reason when the file cannot be opened or read.
class TMappedFile
{
public:
    TMappedFile(const QString& AFilename, QByteArray& AReadBuffer);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    qint64 Size() const { return FBytes.size(); }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(FBytes.constData()); }
    QIODevice* Device() { return &FDevice; }

private:
    void ReadWhole(const QString& AFilename, QByteArray& AReadBuffer, qint64 ASize);

    QFile FFile;
    uchar* FMapped = nullptr;
    QByteArray FBytes;
    QBuffer FDevice;
};
