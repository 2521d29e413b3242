#pragma once

#include <QByteArray>
#include <QString>

// ASF object GUIDs. A GUID is stored in a file as 16 bytes whose first three fields are
// little-endian; the system compares GUIDs as upper-case text in the 8-4-4-4-12 form.
namespace ASFGuid {

inline constexpr const char* Header = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char* FileProperties = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
inline constexpr const char* StreamProperties = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
inline constexpr const char* AudioMedia = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
inline constexpr const char* ContentDescription = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char* ExtendedContentDescription = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
inline constexpr const char* CodecList = "86D15241-311D-11D0-A3A4-00A0C90348F6";
inline constexpr const char* HeaderExtension = "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
inline constexpr const char* HeaderExtensionReserved = "ABD3D211-A9BA-11CF-8EE6-00C00C205365";
inline constexpr const char* Metadata = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
inline constexpr const char* MetadataLibrary = "44231C94-9498-49D1-A141-1D134E457054";

// The 16 bytes of a GUID as text; "" unless there are exactly 16 bytes.
QString ToText(const QByteArray& ABytes);
// The 16 bytes of a GUID text (empty for text that is not a GUID).
QByteArray FromText(const QString& AText);

} // namespace ASFGuid
