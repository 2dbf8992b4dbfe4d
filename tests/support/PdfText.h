#pragma once
// PDF files read back through poppler's pdfinfo and pdftotext (installed by
// scripts/install-deps.sh): page counts and the words of a page.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>

namespace vlk::test {

// The standard output of a command.
inline std::string RunTool(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline int PdfPages(const std::string& file) {
    const std::string info = RunTool("pdfinfo '" + file + "' 2>/dev/null");
    const auto at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

// The words of page k (1-based) in drawing order, NFC.
inline QStringList PdfWords(const std::string& file, int page) {
    const std::string text =
        RunTool("pdftotext -raw -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + file + "' - 2>/dev/null");
    return QString::fromStdString(text).normalized(QString::NormalizationForm_C).split(QRegularExpression("\\s+"),
                                                                                        Qt::SkipEmptyParts);
}

} // namespace vlk::test
