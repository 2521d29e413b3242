// The update check and its proxy against small HTTP servers on 127.0.0.1 that the tests start.
#include "FakeDesktopHandler.h"
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/UpdateAnswerUnit.h"
#include "ui/OptionsFormUnit.h"
#include "ui/ProxyFormUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/UpdateCheckFormUnit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace {

// An HTTP server (or proxy) on 127.0.0.1 that answers every request with one fixed answer, or
// never answers. It runs on the test's event loop, which the check keeps running.
class TTestHTTPServer : public QObject
{
public:
    explicit TTestHTTPServer(QByteArray AAnswer) : FAnswer(std::move(AAnswer))
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        connect(&FServer, &QTcpServer::newConnection, this, &TTestHTTPServer::Accept);
    }
    static QByteArray Answer(int AStatus, const QByteArray& ABody, const QByteArray& AHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(AStatus) + " Status\r\nContent-Type: text/plain\r\nContent-Length: "
               + QByteArray::number(ABody.size()) + "\r\n" + AHeaders + "Connection: close\r\n\r\n" + ABody;
    }
    // A proxy that asks for Basic credentials before it answers.
    void RequireProxyCredentials(const QByteArray& AUserAndPassword) { FCredentials = AUserAndPassword.toBase64(); }

    quint16 Port() const { return FServer.serverPort(); }
    // The request heads received, in order.
    const QList<QByteArray>& Requests() const { return FRequests; }

private:
    void Accept()
    {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    }
    void Read(QTcpSocket* ASocket)
    {
        QByteArray& buffer = FBuffers[ASocket];
        buffer += ASocket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        FRequests << head;
        if (FAnswer.isEmpty())
            return; // a server that never answers
        if (!FCredentials.isEmpty() && !head.contains("Proxy-Authorization: Basic " + FCredentials)) {
            ASocket->write(Answer(407, "", "Proxy-Authenticate: Basic realm=\"test\"\r\n"));
            ASocket->disconnectFromHost();
            return;
        }
        ASocket->write(FAnswer);
        ASocket->disconnectFromHost();
    }

    QTcpServer FServer;
    QByteArray FAnswer;
    QByteArray FCredentials;
    QHash<QTcpSocket*, QByteArray> FBuffers;
    QList<QByteArray> FRequests;
};

// An HTTP server on 127.0.0.1 whose answer never ends: after the head it sends block after
// block for as long as the client reads (up to a limit that no test should reach).
class TEndlessHTTPServer : public QObject
{
public:
    static constexpr qint64 Limit = 256 * 1024 * 1024;

    TEndlessHTTPServer()
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { SendMore(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { FClientClosed = true; });
            }
        });
    }
    quint16 Port() const { return FServer.serverPort(); }
    qint64 Sent() const { return FSent; }
    bool ClientClosed() const { return FClientClosed; }

private:
    void Answer(QTcpSocket* ASocket)
    {
        if (FAnswering || !ASocket->readAll().contains("\r\n\r\n"))
            return;
        FAnswering = true;
        ASocket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        SendMore(ASocket);
    }
    void SendMore(QTcpSocket* ASocket)
    {
        if (!FAnswering || FSent >= Limit || ASocket->state() != QAbstractSocket::ConnectedState
            || ASocket->bytesToWrite() > 64 * 1024)
            return;
        const QByteArray block(16 * 1024, 'a');
        FSent += ASocket->write(block);
    }

    QTcpServer FServer;
    bool FAnswering = false;
    bool FClientClosed = false;
    qint64 FSent = 0;
};

// What a user saw after pressing OK in the update dialog.
struct TShownMessage
{
    QString ClassName;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
};

class UpdateCheckTest : public UITestEnvironment
{
protected:
    void SetUp() override
    {
        UITestEnvironment::SetUp();
        Reg()->SetInteger("UpdateCheckTimeout", 2);
    }
    void PointAt(const TTestHTTPServer& AServer, const QString& AHost = "127.0.0.1")
    {
        Reg()->SetString("UpdateCheckURL", QString("http://%1:%2/application_check_updates.php?vqx_version=1.5.0.0285")
                                               .arg(AHost)
                                               .arg(AServer.Port()));
    }
    template <typename T> static T* Child(QWidget* AWindow, const char* AName)
    {
        T* child = AWindow->findChild<T*>(AName);
        EXPECT_NE(child, nullptr) << AName;
        return child;
    }
    // The check returns once its dialog is answered; its answer comes on the event loop.
    static bool WaitForTheAnswer(const TModalDriver& ADriver)
    {
        return UIFixtures::WaitFor([&ADriver] { return !TUpdateCheckForm::CheckRunning() && ADriver.Done(); });
    }
    // A driver step: proceed (the dialog's default) with OK.
    static TModalDriver::TStep Proceed()
    {
        return [](QWidget* AWindow) {
            EXPECT_TRUE(Child<QRadioButton>(AWindow, "ProceedRadioButton")->isChecked());
            Child<QPushButton>(AWindow, "OKButton")->click();
        };
    }
    // Reads the message and answers Yes where it asks, else OK.
    static TModalDriver::TStep ReadMessage(TShownMessage& AMessage)
    {
        return [&AMessage](QWidget* AWindow) {
            AMessage.ClassName = AWindow->metaObject()->className();
            auto* box = qobject_cast<QMessageBox*>(AWindow);
            ASSERT_NE(box, nullptr);
            AMessage.Icon = box->icon();
            AMessage.Text = box->text();
            box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
        };
    }
};

TEST(UpdateAnswer, OnlyAShortPlainTextIsAnAnswer)
{
    const struct
    {
        QByteArray Body;
        TUpdateAnswer::TKind Kind;
        QString Text;
    } cases[] = {
        {"No updates found.", TUpdateAnswer::uaNoUpdates, "No updates found."},
        {"  no updates FOUND.\r\n", TUpdateAnswer::uaNoUpdates, "no updates FOUND."},
        {"Version 2.0 is available.\n", TUpdateAnswer::uaUpdateAvailable, "Version 2.0 is available."},
        {"Version 2.0 – jetzt verfügbar", TUpdateAnswer::uaUpdateAvailable, "Version 2.0 – jetzt verfügbar"},
        {"No updates found", TUpdateAnswer::uaUpdateAvailable, "No updates found"},
        {"", TUpdateAnswer::uaFailed, ""},
        {" \r\n\t", TUpdateAnswer::uaFailed, ""},
        {"<html><body>Sign in to the hotel network</body></html>", TUpdateAnswer::uaFailed, ""},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), TUpdateAnswer::uaFailed, ""},
        {"\xff\xfe\x41\x00", TUpdateAnswer::uaFailed, ""},
        {QByteArray(5000, 'a'), TUpdateAnswer::uaFailed, ""},
    };
    for (const auto& c : cases) {
        const TUpdateAnswer answer = TUpdateAnswer::Parse(c.Body);
        EXPECT_EQ(answer.Kind(), c.Kind) << c.Body.left(40).toStdString();
        EXPECT_EQ(answer.Text(), c.Text) << c.Body.left(40).toStdString();
    }
}

// The check on request against the service's possible answers: each ends in one plain message,
// the next check is scheduled, and the event loop keeps running while the service is asked.
TEST_F(UpdateCheckTest, EachAnswerOfTheServiceEndsInOnePlainMessage)
{
    const QString failed = ACGlobal()->TM()->MiscString(46);
    const QString newer = "Version 9.1 is available.";
    const struct
    {
        const char* Name;
        QByteArray Answer; // empty: the server never answers
        QMessageBox::Icon Icon;
        QString Text;
    } cases[] = {
        {"newer version", TTestHTTPServer::Answer(200, newer.toUtf8() + "\n"), QMessageBox::Question,
         newer + "\r\r" + ACGlobal()->TM()->MiscString(47)},
        {"no updates, any case and spaces", TTestHTTPServer::Answer(200, "  no updates found.  \r\n"),
         QMessageBox::Information, "no updates found."},
        {"not found", TTestHTTPServer::Answer(404, "No updates found."), QMessageBox::Critical, failed},
        {"server error", TTestHTTPServer::Answer(500, "oops"), QMessageBox::Critical, failed},
        {"empty body", TTestHTTPServer::Answer(200, ""), QMessageBox::Critical, failed},
        {"garbage body", TTestHTTPServer::Answer(200, QByteArray("\x1f\x8b\x08\0garbage\xff", 12)),
         QMessageBox::Critical, failed},
        {"never answers", QByteArray(), QMessageBox::Critical, failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestHTTPServer server(c.Answer);
        PointAt(server);
        Reg()->SetInteger("NextUpdateCheck", 0);
        FakeDesktopHandler browser(0);
        TShownMessage message;
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(50);
        TModalDriver driver;
        driver.Then(Proceed()).Then(ReadMessage(message));
        QElapsedTimer clock;
        clock.start();
        TUpdateCheckForm::CheckForUpdates();
        EXPECT_TRUE(WaitForTheAnswer(driver)) << driver.Seen().join(", ").toStdString();
        EXPECT_EQ(server.Requests().size(), 1);
        EXPECT_EQ(message.ClassName, "QMessageBox");
        EXPECT_EQ(message.Icon, c.Icon);
        EXPECT_EQ(message.Text, c.Text);
        EXPECT_EQ(Reg()->GetInteger("NextUpdateCheck", -1), TACRegistryUnit::CurrentDayNumber() + 30);
        if (c.Icon == QMessageBox::Question)
            EXPECT_TRUE(UIFixtures::WaitFor([&browser] { return !browser.Opened().isEmpty(); }));
        EXPECT_EQ(browser.Opened(), c.Icon == QMessageBox::Question ? QStringList({TACGlobal::GetDownloadURL()})
                                                                     : QStringList());
        if (c.Answer.isEmpty()) {
            // The two-second limit ended the wait, and the loop kept going throughout it.
            EXPECT_GE(clock.elapsed(), 1900);
            EXPECT_LT(clock.elapsed(), 15000);
            EXPECT_GE(ticks, 30);
        }
    }
}

// While the service is asked, the window that started the check may close, and a second check
// (the options window's button, say) does not start beside the first.
TEST_F(UpdateCheckTest, TheWindowMayCloseWhileTheServiceIsAsked)
{
    TTestHTTPServer server{QByteArray()}; // never answers: the two-second limit ends the wait
    PointAt(server);
    auto* window = new QWidget;
    window->show();
    bool secondCheckReturned = false;
    QTimer::singleShot(500, [&] {
        EXPECT_TRUE(TUpdateCheckForm::CheckRunning());
        TUpdateCheckForm::CheckForUpdates(); // no dialog: the driver would fail on one
        secondCheckReturned = true;
        delete window;
    });
    TShownMessage message;
    TModalDriver driver;
    driver.Then(Proceed()).Then(ReadMessage(message));
    TUpdateCheckForm::CheckForUpdates(window);
    EXPECT_TRUE(WaitForTheAnswer(driver)) << driver.Seen().join(", ").toStdString();
    EXPECT_TRUE(secondCheckReturned);
    EXPECT_EQ(message.Text, ACGlobal()->TM()->MiscString(46));
    EXPECT_FALSE(TUpdateCheckForm::CheckRunning());
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(UpdateCheckTest, ARefusedConnectionIsAFailedCheck)
{
    quint16 closedPort = 0;
    {
        TTestHTTPServer server("");
        closedPort = server.Port();
    }
    Reg()->SetString("UpdateCheckURL", QString("http://127.0.0.1:%1/check").arg(closedPort));
    TShownMessage message;
    TModalDriver driver;
    driver.Then(Proceed()).Then(ReadMessage(message));
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(WaitForTheAnswer(driver));
    EXPECT_EQ(message.Text, ACGlobal()->TM()->MiscString(46));
}

// The answer is read as it arrives: one that passes 64 KiB ends the request at once and fails
// the check like any other failure, long before the time limit (an endless answer keeps the
// transfer alive, so only the size can end it).
TEST_F(UpdateCheckTest, AnEndlessAnswerIsCutAt64KiBAndFailsTheCheck)
{
    TEndlessHTTPServer server;
    Reg()->SetInteger("UpdateCheckTimeout", 60);
    Reg()->SetString("UpdateCheckURL", QString("http://127.0.0.1:%1/check").arg(server.Port()));
    TShownMessage message;
    TModalDriver driver;
    driver.Then(Proceed()).Then(ReadMessage(message));
    QElapsedTimer clock;
    clock.start();
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(WaitForTheAnswer(driver)) << driver.Seen().join(", ").toStdString();
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(message.Icon, QMessageBox::Critical);
    EXPECT_EQ(message.Text, ACGlobal()->TM()->MiscString(46));
    EXPECT_TRUE(UIFixtures::WaitFor([&server] { return server.ClientClosed(); }, 10000));
    EXPECT_GT(server.Sent(), 64 * 1024);
    EXPECT_LT(server.Sent(), 16 * 1024 * 1024) << "the client stopped reading soon after 64 KiB";
}

// The check does not wait for the service: it returns once its dialog is answered, and the
// answer appears when it arrives, above a window that is open by then.
TEST_F(UpdateCheckTest, TheAnswerAppearsAboveAWindowOpenedMeanwhile)
{
    TTestHTTPServer server(TTestHTTPServer::Answer(200, "No updates found."));
    PointAt(server);
    TShownMessage message;
    bool otherWindowOpen = false;
    QDialog other;
    other.setObjectName("OtherWindow");
    TModalDriver driver;
    driver.Then(Proceed())
        .Then([](QWidget*) {}) // the other window stays open
        .Then([&](QWidget* AWindow) {
            otherWindowOpen = other.isVisible();
            ReadMessage(message)(AWindow);
            other.accept();
        });
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(TUpdateCheckForm::CheckRunning());
    other.exec();
    EXPECT_TRUE(WaitForTheAnswer(driver)) << driver.Seen().join(", ").toStdString();
    EXPECT_EQ(driver.Seen(), QStringList({"TUpdateCheckForm", "QDialog", "QMessageBox"}));
    EXPECT_TRUE(otherWindowOpen);
    EXPECT_EQ(message.Text, "No updates found.");
}

// A host name that only the test's proxy knows: the request can only have gone through the
// proxy, with the user and password of the settings (the password from the session, as no keyring
// answers in the tests).
TEST_F(UpdateCheckTest, TheRequestGoesThroughTheProxyOfTheSettings)
{
    TTestHTTPServer proxy(TTestHTTPServer::Answer(200, "No updates found."));
    proxy.RequireProxyCredentials("alice:pa$$ w0rd");
    Reg()->SetString("UpdateCheckURL", "http://updates.telvane-test.invalid/application_check_updates.php?q=1");

    // Filled in through the proxy dialog, as a user does from the update dialog's "Options...".
    TShownMessage message;
    bool sessionOnlyShown = false;
    TModalDriver driver;
    driver
        .Then([](QWidget* AWindow) {
            // The proxy dialog opens above the update dialog and is answered by the next step.
            Child<QPushButton>(AWindow, "OptionsButton")->click();
            Child<QPushButton>(AWindow, "OKButton")->click();
        })
        .Then([&](QWidget* AWindow) {
            EXPECT_EQ(Child<QSpinBox>(AWindow, "PortEdit")->value(), 80);
            EXPECT_EQ(Child<QLineEdit>(AWindow, "PasswordEdit")->echoMode(), QLineEdit::Password);
            sessionOnlyShown = Child<QLabel>(AWindow, "SessionOnlyLabel")->isVisibleTo(AWindow);
            Child<QLineEdit>(AWindow, "AddressEdit")->setText("127.0.0.1");
            Child<QLineEdit>(AWindow, "UsernameEdit")->setText("alice");
            Child<QLineEdit>(AWindow, "PasswordEdit")->setText("pa$$ w0rd");
            Child<QSpinBox>(AWindow, "PortEdit")->setValue(proxy.Port());
            Child<QPushButton>(AWindow, "OKButton")->click();
        })
        .Then(ReadMessage(message));
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(WaitForTheAnswer(driver)) << driver.Seen().join(", ").toStdString();
    EXPECT_TRUE(sessionOnlyShown);
    EXPECT_EQ(message.Text, "No updates found.");
    ASSERT_FALSE(proxy.Requests().isEmpty());
    EXPECT_TRUE(proxy.Requests().last().startsWith(
        "GET http://updates.telvane-test.invalid/application_check_updates.php?q=1 HTTP/1.1"))
        << proxy.Requests().last().constData();
    EXPECT_EQ(Reg()->GetString("ProxyUser"), "alice");
    EXPECT_EQ(Reg()->GetInteger("ProxyPort", -1), proxy.Port());

    // The password never reaches Options.dat.
    StartGlobal();
    EXPECT_FALSE(TestSupport::ReadFile(TACGlobal::OptionsFilename()).contains("w0rd"));
    EXPECT_EQ(Reg()->GetString("ProxyAddress"), "127.0.0.1");
}

TEST_F(UpdateCheckTest, AnEmptyProxyAddressMeansNoProxyEvenWithAPortStored)
{
    TTestHTTPServer proxy(TTestHTTPServer::Answer(200, "No updates found."));
    TTestHTTPServer server(TTestHTTPServer::Answer(200, "No updates found."));
    Reg()->SetString("ProxyAddress", "");
    Reg()->SetInteger("ProxyPort", proxy.Port());
    PointAt(server);
    TShownMessage message;
    TModalDriver driver;
    driver.Then(Proceed()).Then(ReadMessage(message));
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(WaitForTheAnswer(driver));
    EXPECT_EQ(message.Text, "No updates found.");
    EXPECT_TRUE(proxy.Requests().isEmpty());
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests().first().startsWith("GET /application_check_updates.php?vqx_version=1.5.0.0285 "));
}

// "Skip" with "One month" stores the interval and schedules the next check 30 days ahead without
// asking the service; the list is usable only while "Skip" is chosen.
TEST_F(UpdateCheckTest, SkippingSchedulesTheNextCheckWithoutARequest)
{
    TTestHTTPServer server(TTestHTTPServer::Answer(200, "No updates found."));
    PointAt(server);
    Reg()->SetInteger("UpdateCheckInterval", 7);
    bool listEnabledBeforeSkip = true;
    int preselected = -1;
    TModalDriver driver;
    driver.Then([&](QWidget* AWindow) {
        auto* list = Child<QComboBox>(AWindow, "IntervalComboBox");
        listEnabledBeforeSkip = list->isEnabled();
        preselected = list->currentIndex();
        Child<QRadioButton>(AWindow, "SkipRadioButton")->click();
        EXPECT_TRUE(list->isEnabled());
        list->setCurrentIndex(list->findText("One month"));
        Child<QPushButton>(AWindow, "OKButton")->click();
    });
    TUpdateCheckForm::CheckForUpdates();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_FALSE(listEnabledBeforeSkip);
    EXPECT_EQ(preselected, 0) << "7 days preselects One week";
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(Reg()->GetInteger("UpdateCheckInterval", -1), 30);
    EXPECT_EQ(Reg()->GetInteger("NextUpdateCheck", -1), TACRegistryUnit::CurrentDayNumber() + 30);
    EXPECT_TRUE(Reg()->GetBoolean("AutoCheckForUpdates"));
}

// The automatic check runs when the main window is shown on or after its day, also a month late;
// switched off, it stays away, while the check from the options window still shows the dialog.
TEST_F(UpdateCheckTest, TheAutomaticCheckFollowsItsSchedule)
{
    const int today = TACRegistryUnit::CurrentDayNumber();
    const struct
    {
        bool Automatic;
        int NextCheck;
        bool DialogShown;
    } cases[] = {{true, today - 30, true}, {true, today, true}, {true, today + 1, false}, {false, today - 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.NextCheck - today);
        Reg()->SetBoolean("AutoCheckForUpdates", c.Automatic);
        Reg()->SetInteger("NextUpdateCheck", c.NextCheck);
        Reg()->SetInteger("UpdateCheckInterval", 7);
        TModalDriver driver;
        if (c.DialogShown)
            driver.Then([](QWidget* AWindow) { qobject_cast<QDialog*>(AWindow)->reject(); });
        TQAVMainForm form;
        form.show();
        QTest::qWait(300);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.Seen().contains("TUpdateCheckForm"), c.DialogShown);
        // Cancel schedules the next check a stored interval ahead.
        EXPECT_EQ(Reg()->GetInteger("NextUpdateCheck", -1), c.DialogShown ? today + 7 : c.NextCheck);
        form.hide();
    }

    // Switched off, the options window's button still asks.
    TModalDriver driver;
    driver
        .Then([](QWidget* AWindow) {
            Child<QPushButton>(AWindow, "CheckUpdatesButton")->click();
            qobject_cast<QDialog*>(AWindow)->reject();
        })
        .Then([](QWidget* AWindow) {
            EXPECT_STREQ(AWindow->metaObject()->className(), "TUpdateCheckForm");
            Child<QRadioButton>(AWindow, "DisableRadioButton")->click();
            Child<QPushButton>(AWindow, "OKButton")->click();
        });
    TOptionsForm::ConfigureOptions();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_FALSE(Reg()->GetBoolean("AutoCheckForUpdates"));
}

} // namespace

