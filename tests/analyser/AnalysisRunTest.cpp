/*
 * Checks the analyser against outside references in three groups. TFLACTester is compared with the
 * flac command-line tool on damaged copies of a generated FLAC file. The MP3 analysis threads are
 * run over a mixed list of files to check one item per file, progress order and cancelling. The
 * HTML report producer is checked on pages that libxml2's HTML parser reads back. WrittenCopy
 * writes the damaged copies to the fixture folder with the "analysis-" prefix. ReportProducerTest
 * gives each report test a private home and a TACGlobal made inside it.
 */
#include "analyser/FLACTesterUnit.h"
#include "analyser/MPEGAnalyserThreadUnit.h"
#include "analyser/MPEGReportProducerUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/SyntheticStreams.h"
#include "support/PrivateHomeEnvironment.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <libxml/HTMLparser.h>

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;

QString FlacFile() { return Make("sine-2s.flac", "flac", {"--silent", "-f", "-o", "%OUT%", SineWav(44100, 2, 2)}); }

QString WrittenCopy(const QString& AName, QByteArray AData)
{
    // Uses EXPECT rather than ASSERT, so the path comes back even when writing failed, and the
    // case using it then fails on its own.
    const QString path = FixtureDir() + "/analysis-" + AName;
    EXPECT_TRUE(TestSupport::WriteFile(path, AData));
    return path;
}

// The error status flac's own test names ("*** Got error code N:FLAC__…"), or its MD5 verdict.
QString FlacToolVerdict(const QString& AFile)
{
    // "-t -s" tests the file quietly, and the verdict is found in standard error. Example: "***
    // Got error code 2:FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH" gives
    // "FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH". Without a status, the MD5 mismatch
    // text is returned. Otherwise a clean exit gives "" and a failing one gives its whole trimmed
    // output.
    const TestSupport::ProgramOutput output = TestSupport::Run("flac", {"-t", "-s", AFile});
    const QString text = QString::fromLocal8Bit(output.StandardError);
    const QRegularExpressionMatch status = QRegularExpression("Got error code \\d+:(\\S+)").match(text);
    if (status.hasMatch())
        return status.captured(1);
    if (text.contains("MD5 signature mismatch"))
        return "MD5 signature mismatch";
    return output.ExitCode == 0 ? QString() : text.trimmed();
}

TEST(FLACTester, DamagedFilesFailWithLibFLACsTextsAndTheFlacToolAgrees)
{
    const QByteArray good = TestSupport::ReadFile(FlacFile());
    QByteArray flipped = good;
    // XOR with 0x40 flips one bit of the byte 1000 past the middle of the file.
    flipped[good.size() / 2 + 1000] = char(flipped[good.size() / 2 + 1000] ^ 0x40);
    QByteArray wrongMD5 = good;
    wrongMD5[26] = char(wrongMD5[26] ^ 0xFF); // first byte of the STREAMINFO signature
    struct TCase
    {
        const char* Name;
        QString File;
        bool Passes;
    };
    // Every damaged case keeps a .flac name. "truncated" keeps the first 60 % (size*6/10), and
    // "zero-filled" is 200000 zero bytes. "garbage" keeps the first 8192 bytes and appends 100000
    // bytes of 0x55.
    const TCase cases[] = {
        {"good", FlacFile(), true},
        {"flipped byte", WrittenCopy("flipped.flac", flipped), false},
        {"wrong MD5", WrittenCopy("wrong-md5.flac", wrongMD5), false},
        {"truncated", WrittenCopy("truncated.flac", good.left(good.size() * 6 / 10)), false},
        {"not FLAC", WrittenCopy("text.flac", "just some text\n"), false},
        {"zero-filled", WrittenCopy("zeros.flac", QByteArray(200000, '\0')), false},
        {"garbage after the metadata", WrittenCopy("garbage.flac", good.left(8192) + QByteArray(100000, '\x55')), false},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Name);
        TFLACTester tester;
        EXPECT_EQ(tester.Test(item.File), item.Passes);
        // A passing file must leave no message. A failing one must give a decoder state and must
        // be rejected by the flac tool too.
        if (item.Passes) {
            EXPECT_TRUE(tester.ErrorMessage().isEmpty());
            continue;
        }
        EXPECT_TRUE(tester.DecoderState().startsWith("FLAC__STREAM_DECODER_")) << tester.DecoderState().toStdString();
        const QString verdict = FlacToolVerdict(item.File);
        EXPECT_FALSE(verdict.isEmpty());
        // Messages are compared only when the tool names a libFLAC status or the MD5 mismatch;
        // other tool failures give free text that is not compared.
        if (verdict.startsWith("FLAC__") || verdict.startsWith("MD5"))
            EXPECT_EQ(tester.ErrorMessage(), verdict);
    }
}

// One run of the worker threads over AFiles, waited for with the event loop turning.
struct TRun
{
    TBitrateItemList Bitrates;
    TMPEGAnalyzeItemList Results;
    QList<int> Progress;
};

void RunAnalysis(const QStringList& AFiles, TRun& ARun, int ACancelAfter = -1)
{
    // The thread fills Bitrates and Results through these pointers; Progress is filled by the
    // callback below.
    TMP3AnalyzeWaitThread thread(AFiles, &ARun.Bitrates, &ARun.Results);
    // Records the worker's Iterator at each report and cancels once it equals ACancelAfter. The
    // default -1 matches no index, so the run goes to the end.
    thread.SetThreadMethod([&] {
        ARun.Progress << thread.Iterator();
        if (thread.Iterator() == ACancelAfter)
            thread.TerminateThread();
    });
    bool ended = false;
    // Delivered through this thread's event loop, after every progress report the worker posted.
    QObject::connect(&thread, &QThread::finished, &thread, [&] { ended = true; });
    thread.start();
    QElapsedTimer timer;
    timer.start();
    // Turns this thread's events in 20 ms slices for at most 120000 ms (two minutes). ASSERT_TRUE
    // in this void helper returns from the helper only, so the calling test records the failure
    // and goes on with what was collected.
    while (!ended && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ended);
}

TEST(MP3AnalyzeThread, GivesOneItemPerFileInOrder)
{
    QByteArray damaged = TestSupport::ReadFile(LameCBR());
    damaged[10000] = char(0x12);
    damaged[10001] = char(0x34);
    QByteArray flipped = TestSupport::ReadFile(FlacFile());
    flipped[flipped.size() / 2 + 1000] = char(flipped[flipped.size() / 2 + 1000] ^ 0x40);
    // Six files, one for each case: a CBR MP3, a text file, a VBR MP3, a good FLAC, a FLAC with a
    // flipped bit and a missing path. Each gets an item at its own index.
    const QStringList files = {LameCBR(),
                               WrittenCopy("notes.txt", "not audio"),
                               LameVBR(),
                               FlacFile(),
                               WrittenCopy("flipped-run.flac", flipped),
                               FixtureDir() + "/missing.mp3"};
    TRun run;
    RunAnalysis(files, run);
    ASSERT_EQ(run.Results.size(), size_t(files.size()));
    EXPECT_EQ(run.Results[0]->Item.Quality, TQualityRating::qrGood);
    // The text file and the missing path are both not scanned; the message is checked only for the
    // missing path.
    EXPECT_EQ(run.Results[1]->Item.Quality, TQualityRating::qrNotScanned);
    EXPECT_EQ(run.Results[2]->Item.Quality, TQualityRating::qrGood);
    EXPECT_TRUE(run.Results[2]->Item.VBRFile);
    EXPECT_EQ(run.Results[3]->Item.Quality, TQualityRating::qrGood);
    EXPECT_FALSE(run.Results[3]->Item.HasFLACError);
    const TMPEGNode& bad = run.Results[4]->Item;
    EXPECT_EQ(bad.Quality, TQualityRating::qrBad);
    EXPECT_TRUE(bad.HasFLACError);
    EXPECT_TRUE(bad.FLACError.startsWith("FLAC__STREAM_DECODER_ERROR_STATUS_")) << bad.FLACError.toStdString();
    EXPECT_EQ(run.Results[5]->Item.Quality, TQualityRating::qrNotScanned);
    EXPECT_TRUE(run.Results[5]->Item.ErrorMessage.contains("missing.mp3"));
    // The MP3s' distributions, in order, each item pointing at its own.
    ASSERT_EQ(run.Bitrates.size(), 2u);
    EXPECT_EQ(run.Results[0]->Item.BRCIndex, 0);
    EXPECT_EQ(run.Results[2]->Item.BRCIndex, 1);
    EXPECT_EQ(run.Bitrates[0]->NumberList.first().Number, 128);
    EXPECT_TRUE(run.Results[0]->Item.Report.contains("<Summary>"));
    // One progress report per file, in file order, starting at 0.
    EXPECT_EQ(run.Progress, (QList<int>{0, 1, 2, 3, 4, 5}));

    // Two bit rates without a VBR header: the checker finds nothing to score, the run says medium.
    using SyntheticStreams::Frames;
    using SyntheticStreams::Header;
    const QString twoRates = WrittenCopy("two-rates.mp3", Frames(Header(0xFF, 0xFB, 0x90, 0x00), 417, 50) +
                                                              Frames(Header(0xFF, 0xFB, 0xA0, 0x00), 522, 50));
    TMPEGCheckerObject checker;
    TBitrateItemList bitrates;
    // AnalyseFile is called directly on this thread with its own checker. An error score of 0
    // together with the undetected VBR flag must still rate the file medium rather than good.
    const auto item = TMP3AnalyzeThread::AnalyseFile(checker, twoRates, bitrates);
    EXPECT_EQ(checker.ErrorScore(), 0);
    EXPECT_TRUE(item->Item.IsVBRButNotDetected);
    EXPECT_FALSE(item->Item.CBRButVBR);
    EXPECT_EQ(item->Item.Quality, TQualityRating::qrMedium);
}

TEST(MP3AnalyzeThread, FLACWithALeadingID3v2TagPassesAndIsNoted)
{
    // A 512-byte ID3v2 tag before the FLAC stream must not fail the test. The item notes the tag,
    // and a FLAC file adds no bit-rate distribution.
    const QString tagged = WrittenCopy("id3v2-tagged.flac", ID3v2Tag(512) + TestSupport::ReadFile(FlacFile()));
    TMPEGCheckerObject checker;
    TBitrateItemList bitrates;
    const auto item = TMP3AnalyzeThread::AnalyseFile(checker, tagged, bitrates);
    EXPECT_EQ(item->Item.Quality, TQualityRating::qrGood) << item->Item.FLACError.toStdString();
    EXPECT_TRUE(item->Item.FLACHasID3v2);
    EXPECT_TRUE(bitrates.empty());
}

TEST(MP3AnalyzeThread, CancellingEndsTheRunAfterTheCurrentFile)
{
    const QStringList files = {LameCBR(), LameVBR(), LameABR(), LameMono(), LameMPEG2()};
    TRun run;
    // The callback cancels at index 1, so items exist for files 0 and 1 and none for the three
    // later files.
    RunAnalysis(files, run, 1);
    EXPECT_EQ(run.Results.size(), 2u);
}

class ReportProducerTest : public PrivateHomeEnvironment
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateHomeEnvironment::SetUp());
        FGlobal = std::make_unique<TACGlobal>(); // writes labeling.xsl
    }
    void TearDown() override
    {
        // The global is released before the private home is taken down, the reverse of SetUp.
        FGlobal.reset();
        PrivateHomeEnvironment::TearDown();
    }
    std::unique_ptr<TACGlobal> FGlobal;
};

// Every value of the report appears on the page (attribute values and element texts).
void ExpectEveryValueShown(const QDomElement& AElement, const QString& APage)
{
    for (const QString& attribute : {QString("value"), QString("size"), QString("CalculatedBitrate")}) {
        // FullFilename is skipped because the page holds it escaped for script code, as the
        // report-source \(1\).mp3 check shows, so its raw value need not appear.
        if (!AElement.hasAttribute(attribute) || AElement.tagName() == "FullFilename")
            continue;
        // Each value is looked for as HTML-escaped text, but with double quotes back in their
        // plain form.
        QString value = AElement.attribute(attribute).toHtmlEscaped();
        value.replace("&quot;", "\"");
        EXPECT_TRUE(APage.contains(value)) << AElement.tagName().toStdString() << " " << value.toStdString();
    }
    if (AElement.firstChildElement().isNull() && !AElement.text().isEmpty())
        EXPECT_TRUE(APage.contains(AElement.text())) << AElement.tagName().toStdString();
    for (QDomElement child = AElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        ExpectEveryValueShown(child, APage);
}

TEST_F(ReportProducerTest, PageShowsEveryElementOfTheReport)
{
    QByteArray data = TestSupport::ReadFile(LameVBR());
    // Overwrites the first "\xFF\xFB" at or after offset 8000, which must produce the
    // MPEGSyncError element asserted below.
    data[data.indexOf("\xFF\xFB", 8000)] = char(0x12); // a damaged frame header
    // The space and parentheses in the name test the escaping that is checked for the script
    // variable below.
    const QString file = WrittenCopy("report-source (1).mp3", data);
    TMPEGCheckerObject checker;
    TBitrateItem bitrates;
    checker.CheckMPEG(file, &bitrates, false);
    const QString report = checker.ExtractReport();

    const QString page = Home() + "/report.html";
    // CreateReport returns the page's path on success and "" on failure, as the last two checks
    // show.
    ASSERT_EQ(TMPEGReportProducer::CreateReport(report, page), page);
    ASSERT_TRUE(QFileInfo::exists(TACGlobal::GetTemplatePath() + "mpega.xsl"));
    const QByteArray bytes = TestSupport::ReadFile(page);
    // The page starts with a UTF-8 byte order mark, which is cut off before decoding.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString html = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(html.contains("MP3 Analysis Report")); // a caption from labeling.xsl
    EXPECT_TRUE(html.contains("var FullFilename = '")); // ready for script code
    EXPECT_TRUE(html.contains("report-source \\(1\\).mp3"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(report));
    ASSERT_FALSE(document.elementsByTagName("MPEGSyncError").isEmpty());
    ASSERT_FALSE(document.elementsByTagName("lame-tag").isEmpty());
    ExpectEveryValueShown(document.documentElement(), html);

    // A report that is not XML, or a folder that cannot be written, gives no page.
    EXPECT_EQ(TMPEGReportProducer::CreateReport("<Analysis>", Home() + "/broken.html"), QString());
    EXPECT_EQ(TMPEGReportProducer::CreateReport(report, Home() + "/no-such-folder/x.html"), QString());
}

// The page as libxml2's HTML parser (a browser's reading) sees it: every element with its
// attribute names, in document order, and the texts of the script elements and of the page.
struct TParsedPage
{
    QStringList Structure;
    QStringList Scripts;
    QStringList Texts;
};

// Walks siblings and children depth-first, so Structure lists elements in document order. Each
// element's entry is its name followed by " @name" for every attribute.
void CollectNodes(xmlNode* ANode, TParsedPage& APage)
{
    for (xmlNode* node = ANode; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            QString entry = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                entry += " @" + QString::fromUtf8(reinterpret_cast<const char*>(attribute->name));
            APage.Structure << entry;
            if (entry.startsWith("script")) {
                // xmlNodeGetContent returns a copy that the caller frees with xmlFree.
                xmlChar* text = xmlNodeGetContent(node);
                APage.Scripts << QString::fromUtf8(reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
        } else if (node->type == XML_TEXT_NODE && node->content) {
            APage.Texts << QString::fromUtf8(reinterpret_cast<const char*>(node->content));
        }
        CollectNodes(node->children, APage);
    }
}

TParsedPage ParsePage(const QString& AFile)
{
    const QByteArray bytes = TestSupport::ReadFile(AFile);
    // Errors and warnings are silenced and network access is off. A document that does not parse
    // leaves the page empty, which the Structure checks catch.
    htmlDocPtr document = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                                         HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    TParsedPage page;
    if (document) {
        CollectNodes(xmlDocGetRootElement(document), page);
        xmlFreeDoc(document);
    }
    return page;
}

QString ReportPageOf(const QString& AFile, const QString& APage)
{
    TMPEGCheckerObject checker;
    TBitrateItem bitrates;
    checker.CheckMPEG(AFile, &bitrates, false);
    return TMPEGReportProducer::CreateReport(checker.ExtractReport(), APage);
}

// Names that try to leave the HTML text, an attribute, the script element and its string: the page
// has the same elements and attributes as for a plain name, one script holding one string, and
// the name shown as text.
TEST_F(ReportProducerTest, HostileFileNamesStayTextOnThePage)
{
    const QString plainFolder = Home() + "/plain";
    // The folder name itself holds markup. The file name holds both quotes, <, >, &, a U+2028 line
    // separator and an attribute-like text, so both parts of the path are tested.
    const QString hostileFolder = Home() + "/</script><img src=x onerror=alert(1)>";
    const QString hostileName = QString::fromUtf8("a\"'<>&\xE2\x80\xA8 onload='x'.mp3");
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    ASSERT_TRUE(QDir().mkpath(hostileFolder));
    ASSERT_TRUE(QFile::copy(LameCBR(), plainFolder + "/a.mp3"));
    ASSERT_TRUE(QFile::copy(LameCBR(), hostileFolder + "/" + hostileName));

    ASSERT_FALSE(ReportPageOf(plainFolder + "/a.mp3", Home() + "/plain.html").isEmpty());
    ASSERT_FALSE(ReportPageOf(hostileFolder + "/" + hostileName, Home() + "/hostile.html").isEmpty());
    const TParsedPage plain = ParsePage(Home() + "/plain.html");
    const TParsedPage hostile = ParsePage(Home() + "/hostile.html");
    ASSERT_FALSE(plain.Structure.isEmpty());
    // The hostile page must have the same element and attribute sequence as the plain page, so no
    // part of the name became markup.
    EXPECT_EQ(hostile.Structure.join('\n').toStdString(), plain.Structure.join('\n').toStdString());
    EXPECT_TRUE(hostile.Structure.filter("img").isEmpty());
    ASSERT_EQ(hostile.Scripts.size(), 1);
    // One statement with one quoted string: no quote, markup character or line separator unescaped.
    const QRegularExpression statement(QString::fromUtf8("^var FullFilename = '(?:[^'\\\\<>&\xE2\x80\xA8]|\\\\.)*';$"));
    EXPECT_TRUE(statement.match(hostile.Scripts[0]).hasMatch()) << hostile.Scripts[0].toStdString();
    // The name, and the folder with its trailing "/", must appear as separate text nodes,
    // unchanged.
    EXPECT_TRUE(hostile.Texts.contains(hostileName));
    EXPECT_TRUE(hostile.Texts.contains(hostileFolder + "/"));
}

// A language that translates only some captions: those show translated, the others in English,
// never as the report's element names.
TEST_F(ReportProducerTest, MissingCaptionsFallBackToEnglish)
{
    // Overwrites the labeling.xsl that TACGlobal wrote in SetUp with one that defines only T_001.
    ASSERT_TRUE(TestSupport::WriteFile(TACGlobal::GetTemplatePath() + "labeling.xsl",
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
                                       "<xsl:variable name=\"T_001\">Analyse-Bericht</xsl:variable>\r\n"
                                       "</xsl:stylesheet>\r\n"));
    const QString page = Home() + "/partial.html";
    ASSERT_EQ(ReportPageOf(LameVBR(), page), page);
    const TParsedPage parsed = ParsePage(page);
    for (const char* caption : {"Analyse-Bericht", "Stream errors", "Undetected variable bitrate",
                                   "Incorrect VBR header", "Xing header at a wrong place", "Audio start", "Xing header"})
        EXPECT_TRUE(parsed.Texts.contains(QString(caption))) << caption;
    for (const char* element : {"MPEGErrors", "BadVBR", "BadVBRHeader", "BrokenXING", "Start", "xing-tag"})
        EXPECT_FALSE(parsed.Texts.contains(QString(element))) << element;
}

TEST_F(ReportProducerTest, FLACPageNamesTheErrorWithoutAngleBrackets)
{
    TMPEGNode node;
    node.HasFLACError = true;
    // The angle brackets of "<Undefined>" must not reach the page; the error cell shows
    // "Undefined".
    node.FLACError = "<Undefined>";
    node.FLACState = "FLAC__STREAM_DECODER_ABORTED";
    const QString page = Home() + "/flac.html";
    ASSERT_EQ(TMPEGReportProducer::CreateFLACReport(node, page), page);
    const QString html = QString::fromUtf8(TestSupport::ReadFile(page));
    EXPECT_TRUE(html.contains("FLAC Error message: </td><td class=\"nc\" bgcolor=\"#F5E3E4\">Undefined</td>"));
    EXPECT_TRUE(html.contains("FLAC__STREAM_DECODER_ABORTED"));
    EXPECT_TRUE(html.contains("The FLAC file failed the test."));

    // A default TMPEGNode must give the passed message, written over the same page.
    node = TMPEGNode();
    ASSERT_EQ(TMPEGReportProducer::CreateFLACReport(node, page), page);
    EXPECT_TRUE(QString::fromUtf8(TestSupport::ReadFile(page)).contains("The FLAC file passed the test."));
}

} // namespace
