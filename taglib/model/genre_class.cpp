/*
 * Maps ID3v1 genre indexes to names and back through one fixed table of 148 names, whose positions
 * are the stored index values. GetMax gives the last index, 147, and bounds every lookup, so it
 * must change along with the table's size. Names are compared without regard to case.
 */
#include "taglib/model/genre_class.h"

#include <array>

namespace {

// The names as the tags have always spelled them ("Alt. Rock", "Rythmic Soul", "Polsk punk").
constexpr std::array<const char*, 148> GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "Alt. Rock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka",
    "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing",
    "Fast-Fusion", "Bebop", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock",
    "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata",
    "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo",
    "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror",
    "Indie", "Brit Pop", "General punk", "Polsk punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop"};

} // namespace

QString TGenreObject::GetGenre(int AIndex) const
{
    // Indexes outside 0 to 147, negative ones included, give the empty text instead of reading
    // beyond the table.
    if (AIndex < 0 || AIndex > GetMax())
        return QString();
    return QString::fromLatin1(GenreNames[AIndex]);
}

QString TGenreObject::GetGenreiTunes(int ANumber) const
{
    // Worked through: MP4 number 18 gives index 17, "Rock"; 0 or less gives index 0, "Blues"; any
    // number above 148 gives the last name.
    const int index = ANumber <= 0 ? 0 : std::min(ANumber - 1, GetMax());
    return GetGenre(index);
}

int TGenreObject::GetIndex(const QString& AName) const
{
    // 255 is the byte ID3v1 uses for no genre, so an empty name maps to it rather than to -1.
    if (AName.isEmpty())
        return 255;
    // The first case-insensitive match wins, so "rock" gives 17.
    for (int i = 0; i <= GetMax(); ++i)
        if (AName.compare(QLatin1String(GenreNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TGenreObject::GetStrings(QStringList& AStrings) const
{
    // Appends in index order without clearing AStrings, so the positions in a fresh list equal the
    // genre indexes.
    for (const char* name : GenreNames)
        AStrings << QString::fromLatin1(name);
}
