#pragma once
// What Qt says (qDebug, qWarning, ...) while one of these lives, kept instead
// of printed, for the cases that must find it silent or must find one text.
#include <QString>
#include <QtMessageHandler>

#include <string>
#include <vector>

namespace vlk::test {

class QtSays {
public:
    QtSays() {
        Said().clear();
        before_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            Said().push_back(text.toStdString());
        });
    }
    ~QtSays() { qInstallMessageHandler(before_); }
    QtSays(const QtSays&) = delete;
    QtSays& operator=(const QtSays&) = delete;

    static std::vector<std::string>& Said() {
        static std::vector<std::string> texts;
        return texts;
    }
    // Whether any text said so far holds part.
    static bool Saw(const std::string& part) {
        for (const std::string& s : Said())
            if (s.find(part) != std::string::npos) return true;
        return false;
    }

private:
    QtMessageHandler before_ = nullptr;
};

} // namespace vlk::test
