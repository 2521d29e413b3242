#pragma once

#include "util/ACRegistryUnit.h"
#include "support/PrivateHomeEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

// Answers the modal windows of a test, one step per window in the order they appear. A step
// gets the window and closes it (or leaves it to close by itself, when it is the run's progress
// window). The class names of every window met are kept for the test to check.
class TModalDriver : public QObject
{
public:
    using TStep = std::function<void(QWidget*)>;

    TModalDriver()
    {
        FTimer.setInterval(15);
        connect(&FTimer, &QTimer::timeout, this, &TModalDriver::Tick);
        FTimer.start();
        qApp->installEventFilter(this);
    }

    TModalDriver& Then(TStep AStep)
    {
        FSteps.push_back(std::move(AStep));
        return *this;
    }
    bool Done() const { return FSteps.empty(); }
    const QStringList& Seen() const { return FSeen; }

    // Clicks the button of a message box.
    static void Answer(QWidget* AWindow, QMessageBox::StandardButton AButton)
    {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr) << "expected a message box, got " << AWindow->metaObject()->className();
        box->button(AButton)->click();
    }

protected:
    // A window that closes by itself between two ticks (a progress window over a quick run on a
    // busy machine) still counts as met, and its step is used up instead of going to the next one.
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        // Every event of the application passes here: the cheap checks come first.
        if (AEvent->type() != QEvent::Hide || FSteps.empty())
            return false;
        auto* window = qobject_cast<QWidget*>(AObject);
        if (!window || !window->isWindow() || !window->isModal() || IsHandled(window))
            return false;
        FHandled << QPointer<QWidget>(window);
        FSeen << window->metaObject()->className();
        FSteps.pop_front();
        return false;
    }

private:
    bool IsHandled(const QWidget* AWindow) const
    {
        return std::any_of(FHandled.begin(), FHandled.end(),
                           [AWindow](const QPointer<QWidget>& AHandled) { return AHandled.data() == AWindow; });
    }

    void Tick()
    {
        QWidget* window = QApplication::activeModalWidget();
        // A window met before comes back to the front when the one above it closes.
        if (!window || IsHandled(window))
            return;
        FHandled << QPointer<QWidget>(window);
        FSeen << window->metaObject()->className();
        if (FSteps.empty()) {
            // A window the test did not expect: close it, so the test fails instead of hanging.
            ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(window))
                QTimer::singleShot(0, dialog, &QDialog::reject);
            return;
        }
        // The step runs after this tick has returned: a timer does not fire again while its own
        // handler runs, and a step may open a window of its own that needs the next step.
        auto step = std::make_shared<TStep>(std::move(FSteps.front()));
        FSteps.pop_front();
        QPointer<QWidget> target(window);
        QTimer::singleShot(0, this, [step, target] {
            if (target)
                (*step)(target.data());
        });
    }

    QTimer FTimer;
    std::deque<TStep> FSteps;
    QList<QPointer<QWidget>> FHandled;
    QStringList FSeen;
};

// Every window test runs in a home folder of its own (see PrivateHomeEnvironment; here the
// temporary folder and the music folder lie there too) with the application object loaded from
// the build folder.
class UITestEnvironment : public PrivateHomeEnvironment
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateHomeEnvironment::SetUp());
        SetFolderVariable("XDG_MUSIC_DIR", "/Music");
        UsePrivateTempFolder();
        StartGlobal();
    }
    void TearDown() override
    {
        FGlobal.reset();
        PrivateHomeEnvironment::TearDown();
    }

    // A new application object (the previous one, if any, saves its settings first), as a
    // restart of the program does.
    void StartGlobal()
    {
        FGlobal.reset();
        FGlobal = std::make_unique<TACGlobal>();
    }
    TACRegistryUnit* Reg() const { return FGlobal->Reg(); }
    // A folder below the test's home, created.
    QString Folder(const QString& AName) const
    {
        const QString path = Home() + '/' + AName;
        QDir().mkpath(path);
        return path;
    }

private:
    std::unique_ptr<TACGlobal> FGlobal;
};
