// vlk: the program. Everything happens in the main block, RunProgram.
#include "platform/qt/FtpUpload.h"
#include "platform/qt/QtNotifier.h"
#include "shell/UStartUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before any thread starts: the library's global set-up is not thread-safe.
    vlk::InitFtpLibrary();
    QApplication app(argc, argv);
    vlk::QtNotifier notifier;
    vlk::SetNotifier(&notifier);
    const int code = vlk::RunProgram();
    vlk::SetNotifier(nullptr);
    return code;
}
