#pragma once

#include <QString>

struct TMPEGNode;

// Turns a checker's XML report into an HTML page through the stylesheet "mpega.xsl" of the
// user's templates folder (written there from the program's own copy when missing; its captions
// come from "labeling.xsl" beside it), and writes the small fixed page of a FLAC test result.
// Every function answers the written file's name, or the empty string on any failure.
class TMPEGReportProducer
{
public:
    TMPEGReportProducer() = delete;

    static QString CreateReport(const QString& AInData, const QString& ADefaultFilename);
    static QString CreateFLACReport(const TMPEGNode& AData, const QString& ADefaultFilename);
    // The stylesheet's text; writes the program's copy (resource ":/<ASection>/<AName>") into the
    // templates folder when no file of that name is there. Empty when neither exists.
    static QString LoadXSLFromResource(const QString& AName, const QString& ASection);
};
