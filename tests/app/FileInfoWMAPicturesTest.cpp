// -info lists the pictures of a WMA file, read through the ASF attribute store, as mutagen reads
// them.
#include "app/FileInfoCommandUnit.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileInfoCommand, WMAPicturesAreListedAsMutagenReadsThem)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("pictures.wma");
    // One second of sine tone is encoded as WMA v2 to carry the picture attributes.
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=d=1", "-c:a", "wmav2", path}).ExitCode, 0);
    // Two pictures in WM/Picture attributes; mutagen answers each one's type, MIME type,
    // description and the MD5 of its data.
    const TestSupport::ProgramOutput tagged = TestSupport::RunPython(R"PY(
import sys, struct, hashlib, json
from mutagen.asf import ASF, ASFByteArrayAttribute
def value(kind, mime, description, data):
    return ASFByteArrayAttribute(struct.pack('<BI', kind, len(data)) + mime.encode('utf-16-le') + b'\0\0'
                                 + description.encode('utf-16-le') + b'\0\0' + data)
f = ASF(sys.argv[1])
f['WM/Picture'] = [value(3, 'image/jpeg', 'front', b'\xff\xd8\xff\xe0' + b'j' * 300),
                   value(4, 'image/png', 'back', b'\x89PNG\r\n\x1a\n' + b'p' * 200)]
f.save()
def wide(raw, at):
    end = at
    while raw[end:end + 2] != b'\0\0':
        end += 2
    return raw[at:end].decode('utf-16-le'), end + 2
pictures = []
for attribute in ASF(sys.argv[1]).tags['WM/Picture']:
    raw = attribute.value
    kind, size = struct.unpack('<BI', raw[:5])
    mime, at = wide(raw, 5)
    description, at = wide(raw, at)
    pictures.append({'type': kind, 'mime': mime, 'description': description, 'size': size,
                     'md5': hashlib.md5(raw[at:at + size]).hexdigest()})
print(json.dumps(pictures))
)PY", {path});
    // The script writes two WM/Picture values. Each holds a type byte, a little-endian 32-bit
    // size, and a null-terminated UTF-16LE MIME type and description, followed by the data. It
    // reads them back and prints type, MIME, description, size and data MD5 as JSON, the reference
    // for the report.
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(tagged.StandardOutput).array();
    ASSERT_EQ(expected.size(), 2);

    // The report's pictures are compared by position, so they must come in the attribute order
    // that mutagen read.
    const QJsonArray pictures = FileInfoReport(path)["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 2);
    for (int index = 0; index < 2; ++index) {
        const QJsonObject picture = pictures[index].toObject();
        const QJsonObject reference = expected[index].toObject();
        // Every picture from the ASF attribute store is labelled with the tag name "WMA".
        EXPECT_EQ(picture["tag"].toString(), "WMA");
        EXPECT_EQ(picture["type"].toInt(), reference["type"].toInt());
        EXPECT_EQ(picture["mimeType"].toString(), reference["mime"].toString());
        EXPECT_EQ(picture["description"].toString(), reference["description"].toString());
        EXPECT_EQ(picture["size"].toInteger(), reference["size"].toInteger());
        EXPECT_EQ(picture["md5"].toString(), reference["md5"].toString());
    }
}

} // namespace
