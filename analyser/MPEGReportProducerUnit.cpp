/*
 * Writes report pages to disk. CreateReport first makes sure the stylesheet file sits in the
 * templates folder through LoadXSLFromResource, then runs the XML report through it with libxml2
 * and libxslt and saves the HTML behind a UTF-8 byte order mark. CreateFLACReport builds a fixed
 * page from a node's FLAC fields without any stylesheet. Every write goes through SaveBytes, and
 * the libxml2 objects are held by unique_ptr with their library free functions, so each early
 * return releases what was made so far.
 */
#include "analyser/MPEGReportProducerUnit.h"

#include "analyser/MPEGATextsUnit.h"
#include "analyser/MPEGAnalyserThreadUnit.h"
#include "util/ACGlobalUnit.h"

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

// Must match the name CreateReport asks LoadXSLFromResource for ("mpega" plus ".xsl"), because
// Transform reads the stylesheet from disk under this name.
const QString StylesheetName = QStringLiteral("mpega.xsl");

struct TXmlDocDeleter
{
    void operator()(xmlDoc* ADocument) const { xmlFreeDoc(ADocument); }
};
struct TStylesheetDeleter
{
    void operator()(xsltStylesheet* AStylesheet) const { xsltFreeStylesheet(AStylesheet); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocDeleter>;
using TStylesheet = std::unique_ptr<xsltStylesheet, TStylesheetDeleter>;

// libxml2 reports parse and transform problems on standard error unless told otherwise; a failed
// report is answered by an empty result instead.
void IgnoreXmlMessages(void*, const char*, ...) {}

// QSaveFile writes to a temporary file, so an existing file at AFilename is replaced only when
// commit succeeds; false when opening or committing fails.
bool SaveBytes(const QString& AFilename, const QByteArray& ABytes)
{
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ABytes);
    return file.commit();
}

// Transforms the report with the stylesheet file; empty on any failure.
QByteArray Transform(const QByteArray& AReport, const QString& AStylesheetFile)
{
    // These handlers are process-wide, so both are set again on every call before anything is
    // parsed.
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlMessages);
    xsltSetGenericErrorFunc(nullptr, IgnoreXmlMessages);
    // XML_PARSE_NONET keeps the parser from fetching anything over the network while it reads the
    // report.
    const TXmlDoc report(xmlReadMemory(AReport.constData(), static_cast<int>(AReport.size()), "report.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!report)
        return QByteArray();
    xmlDoc* stylesheetDocument = xmlReadFile(QFile::encodeName(AStylesheetFile).constData(), nullptr,
                                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!stylesheetDocument)
        return QByteArray();
    // From here the stylesheet owns its document.
    const TStylesheet stylesheet(xsltParseStylesheetDoc(stylesheetDocument));
    // The stylesheet did not take the document, so it is still ours to free here.
    if (!stylesheet) {
        xmlFreeDoc(stylesheetDocument);
        return QByteArray();
    }
    const TXmlDoc result(xsltApplyStylesheet(stylesheet.get(), report.get(), nullptr));
    if (!result)
        return QByteArray();
    xmlChar* text = nullptr;
    int length = 0;
    // The text is serialised with the stylesheet's output settings; libxml2 allocates it, so it is
    // copied into the QByteArray and then released with xmlFree.
    if (xsltSaveResultToString(&text, &length, result.get(), stylesheet.get()) != 0 || !text)
        return QByteArray();
    QByteArray bytes(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    return bytes;
}

// Brackets are removed before the HTML escape, so a message such as "<bad header>" appears as "bad
// header".
QString WithoutAngleBrackets(QString AText)
{
    AText.remove('<');
    AText.remove('>');
    return AText;
}

const char* const FLACPageHead =
    "<html><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/><head><title>MPEG Analyser</title>"
    "<style type=\"text/css\">"
    ".pgtitle { font-family: Tahoma, Arial, Helvetica; font-weight: ligther; font-size: 20pt; color: #888BA3; }\r\n"
    ".clsTableHead { font-family: Tahoma; font-weight: bold; font-size: 10pt; color: white; background-color: #6699cc; }\r\n"
    ".clsTableHeadRed { font-family: Tahoma; font-weight: bold; font-size: 10pt; color: white; background-color: #CC666D; }\r\n"
    ".clsTableHeadGreen { font-family: Tahoma; font-weight: bold; font-size: 10pt; color: white; background-color: #66CC8D; }\r\n"
    ".clsSectionHeader { font-family: Verdana, Arial; font-weight: bold; font-size: 8pt; text-decoration: none; "
    "text-transform: uppercase; color: #003399; }\r\n"
    ".bc { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold; color: #225588; }\r\n"
    ".bcr { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold; color: #882229; }\r\n"
    ".nc { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: normal; color: black; "
    "padding-left: 8px; padding-right: 8px; }\r\n"
    "TABLE, TD { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: normal; color: black; }\r\n"
    "</style></head><body bgcolor=\"#FFFFFF\"><div class=\"pgtitle\">FLAC Analysis</div><p>";

} // namespace

QString TMPEGReportProducer::LoadXSLFromResource(const QString& AName, const QString& ASection)
{
    const QString target = TACGlobal::GetTemplatePath() + AName + ".xsl";
    // An existing file is kept as it is, so a stylesheet already in the templates folder takes
    // precedence over the resource copy.
    if (!QFileInfo::exists(target)) {
        QFile resource(QStringLiteral(":/%1/%2").arg(ASection, AName));
        if (!resource.open(QIODevice::ReadOnly))
            return QString();
        // Creates the templates folder when it does not exist yet, so that the write below has
        // somewhere to go.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!SaveBytes(target, resource.readAll()))
            return QString();
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString TMPEGReportProducer::CreateReport(const QString& AInData, const QString& ADefaultFilename)
{
    // Called only to put the stylesheet file in place; Transform reads it again from disk.
    if (LoadXSLFromResource("mpega", "XSL").isEmpty())
        return QString();
    const QByteArray html = Transform(AInData.toLatin1(), TACGlobal::GetTemplatePath() + StylesheetName);
    // An empty transform result counts as a failure. The three bytes are the UTF-8 byte order
    // mark, written ahead of the HTML.
    if (html.isEmpty() || !SaveBytes(ADefaultFilename, QByteArray("\xEF\xBB\xBF") + html))
        return QString();
    return ADefaultFilename;
}

QString TMPEGReportProducer::CreateFLACReport(const TMPEGNode& AData, const QString& ADefaultFilename)
{
    QString page = QString::fromLatin1(FLACPageHead);
    // With an error the page shows a red caption and a table holding the escaped message and
    // decoder state; otherwise it shows only a green caption.
    if (AData.HasFLACError) {
        page += "<div class=\"clsTableHeadRed\">" + MPEGAText(35) + "</div>";
        page += "<table border=\"0\" cellspacing=\"1\" cellpadding=\"1\" width=\"100%\">";
        page += "<tr><td width=\"150\" class=\"bcr\" bgcolor=\"#EEABAF\" valign=\"top\">FLAC Error message: </td>";
        page += "<td class=\"nc\" bgcolor=\"#F5E3E4\">" + WithoutAngleBrackets(AData.FLACError).toHtmlEscaped() + "</td></tr>";
        page += "<tr><td width=\"150\" class=\"bcr\" bgcolor=\"#EEABAF\" valign=\"top\">FLAC Decoder state: </td>";
        page += "<td class=\"nc\" bgcolor=\"#F5E3E4\">" + WithoutAngleBrackets(AData.FLACState).toHtmlEscaped() + "</td></tr>";
        page += "</table>";
    } else {
        page += "<p><div class=\"clsTableHeadGreen\">" + MPEGAText(34) + "</div></p>";
    }
    // Closes the paragraph that FLACPageHead leaves open, together with the body and the page.
    page += "</p></body></html>";
    // The page declares UTF-8, so it is written so (the system's code page here).
    if (!SaveBytes(ADefaultFilename, page.toUtf8()))
        return QString();
    return ADefaultFilename;
}
