#pragma once
// Dialog services that answer from a script instead of opening dialogs: the
// names, colours and fonts to give, the answers to warnings, the folders to
// choose, the paths to save to and the files to open, each taken in order; what was asked is
// recorded, with the window each dialog was asked for.
#include "platform/qt/DialogServices.h"

#include <QPrinter>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vlk::test {

class ScriptedDialogs : public gfx::DialogServices {
public:
    ScriptedDialogs() { gfx::SetDialogs(this); }
    ~ScriptedDialogs() override { gfx::SetDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // An empty optional answers Cancel.
    std::deque<std::optional<std::string>> names;
    std::deque<std::optional<std::uint32_t>> colors;
    std::deque<std::optional<gfx::FontChoice>> fonts;
    std::deque<bool> warnings;
    // The printer set-up: each answer sets the printer up and says whether it was accepted.
    std::deque<std::function<bool(QPrinter&)>> printSetups;
    // The next set-up is answered with a PDF printer writing `file` at `dpi`.
    void PrintToPdf(const std::string& file, int dpi) {
        printSetups.push_back([file, dpi](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file));
            printer.setResolution(dpi);
            return true;
        });
    }
    // Folders to choose; an empty optional (or none left) cancels.
    std::deque<std::optional<std::string>> folders;
    std::deque<std::string> savePaths;  // an empty one (or none left) cancels
    std::deque<std::string> openPaths;  // likewise

    std::vector<QString> nameCaptions;
    std::vector<std::uint32_t> colorsAsked;  // the colour each colour dialog opened at
    std::vector<std::string> warned;
    struct FolderAsk {
        QString caption;
        std::string start;
        gfx::FolderPlacement placement;
        bool noNewFolder;
    };
    std::vector<FolderAsk> folderAsks;
    std::vector<std::string> proposedSavePaths;
    struct OpenAsk {
        std::string caption, folder, filter;
    };
    std::vector<OpenAsk> openAsks;
    // The parent passed with each colour, font, warning, folder, file and printer question, in order.
    std::vector<QWidget*> parents;

    bool AskName(const QString& caption, QPoint, std::string& name) override {
        nameCaptions.push_back(caption);
        return Take(names, name);
    }
    bool ChooseColor(std::uint32_t& color, QWidget* parent) override {
        parents.push_back(parent);
        colorsAsked.push_back(color);
        return Take(colors, color);
    }
    bool ChooseFont(gfx::FontChoice& font, QWidget* parent) override {
        parents.push_back(parent);
        return Take(fonts, font);
    }
    bool WarnOkCancel(const std::string& text, QWidget* parent) override {
        parents.push_back(parent);
        warned.push_back(text);
        if (warnings.empty()) return false;
        const bool ok = warnings.front();
        warnings.pop_front();
        return ok;
    }
    std::string AskSaveFileName(const std::string&, const std::string& proposedPath, const std::string&,
                                QWidget* parent) override {
        parents.push_back(parent);
        proposedSavePaths.push_back(proposedPath);
        if (savePaths.empty()) return {};
        std::string path = savePaths.front();
        savePaths.pop_front();
        return path;
    }

    std::string AskOpenFileName(const std::string& caption, const std::string& folder, const std::string& filter,
                                QWidget* parent) override {
        parents.push_back(parent);
        openAsks.push_back({caption, folder, filter});
        if (openPaths.empty()) return {};
        std::string path = openPaths.front();
        openPaths.pop_front();
        return path;
    }

    bool PrintSetup(QPrinter& printer, QWidget* parent) override {
        parents.push_back(parent);
        if (printSetups.empty()) return false;
        auto answer = std::move(printSetups.front());
        printSetups.pop_front();
        return answer(printer);
    }
    std::string AskFolder(const QString& caption, const std::string& start, const gfx::FolderPlacement& placement,
                          bool noNewFolder, QWidget* parent) override {
        parents.push_back(parent);
        folderAsks.push_back({caption, start, placement, noNewFolder});
        std::string chosen;
        return Take(folders, chosen) ? chosen : std::string();
    }

private:
    template <typename T>
    static bool Take(std::deque<std::optional<T>>& q, T& out) {
        if (q.empty()) return false;
        std::optional<T> v = q.front();
        q.pop_front();
        if (!v) return false;
        out = *v;
        return true;
    }
};

} // namespace vlk::test
