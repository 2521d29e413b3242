#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// A whole file for reading, mapped into memory where the system allows it (the frame walk looks
// at every byte, and a mapped file costs no copies), else read in one piece. Device() reads the
// same bytes through the QIODevice interface the frame reader takes; positions are file offsets.
// Raises EOSKTagLibraryError with the system's reason when the file cannot be opened or read.
class TMappedFile
{
public:
    explicit TMappedFile(const QString& AFilename);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    qint64 Size() const { return FBytes.size(); }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(FBytes.constData()); }
    QIODevice* Device() { return &FDevice; }

private:
    QFile FFile;
    uchar* FMapped = nullptr;
    QByteArray FBytes;
    QBuffer FDevice;
};
