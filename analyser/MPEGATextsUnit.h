#pragma once

#include <QString>

// The analyser's numbered texts (category "MPEGA"): the active language's when the application
// object is loaded, else the English text, so that the checker and the command line work without
// a language file.
QString MPEGAText(int AIndex);

// The four quality words, good to bad (texts 2 to 5).
enum class TQualityWord { Good = 2, Medium = 3, Poor = 4, Bad = 5 };
QString QualityWord(TQualityWord AWord);
