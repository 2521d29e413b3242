// The program's entry point.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>

namespace {

// A window needs a display; without one Qt would abort with a less helpful message.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "Telvane Audio Converter needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).\n");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Telvane Audio Converter");
    QMainWindow window;
    window.setWindowTitle("Telvane Audio Converter");
    window.resize(800, 500);
    window.show();
    return QApplication::exec();
}
