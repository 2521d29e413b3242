#pragma once

#include <QString>

class QWidget;

// Opens a file, a folder or a web address with the desktop's handler for it: `xdg-open`,
// started with an argument vector (never a shell). Its exit status is judged when it ends, on
// the event loop, and a failure — no handler, no xdg-open at all — is told in a message box that
// names what could not be opened. (QDesktopServices reports success as soon as xdg-open starts.)
class TDesktopHandler
{
public:
    TDesktopHandler() = delete;

    // ATarget: a local path or an http(s) address. AParent: the window the message belongs to
    // (it may close meanwhile; the message then stands alone).
    static void Open(const QString& ATarget, QWidget* AParent = nullptr);
    // The program asked, "xdg-open" by default (looked up on PATH).
    static QString HandlerProgram();
};
