// vlk: the program. Everything happens in the main block, RunProgram.
#include "platform/qt/QtNotifier.h"
#include "shell/UStartUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vlk::QtNotifier notifier;
    vlk::SetNotifier(&notifier);
    const int code = vlk::RunProgram();
    vlk::SetNotifier(nullptr);
    return code;
}
