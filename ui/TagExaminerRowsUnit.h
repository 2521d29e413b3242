#pragma once

#include <QString>

#include <vector>

class TOSKAudioFile;

// What the tag examiner lists: the file's facts and every field of every tag it holds, a group
// per tag, each group's rows sorted by frame name. Kept apart from the tree that shows it, so
// that what is listed does not depend on a display.
enum TExaminerIconKind { eikBinary = 0, eikText = 1, eikNumber = 2, eikPicture = 3, eikFileProperty = 4 };

struct TExaminerRow
{
    QString FrameName;
    QString Content;
    QString Extended;
    TExaminerIconKind IconKind = eikText;
};

struct TExaminerGroup
{
    QString Caption;
    std::vector<TExaminerRow> Rows;
};

// The groups of AFile, which has loaded AFilename (the ASF attributes are read again from the
// file through the attribute store, which keeps every attribute with its type).
std::vector<TExaminerGroup> ExaminerGroups(const TOSKAudioFile& AFile, const QString& AFilename);

// A "Properties" text of the active language, or AFallback before a language is loaded.
QString PropertiesText(int AIndex, const QString& AFallback);
