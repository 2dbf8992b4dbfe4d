// Greek and Hebrew type in the started program on the sample: what the
// renderer draws for the interlinear window and the PNG export ends no Greek
// word in a medial sigma, whichever Greek font command is
// chosen, while the stored words keep theirs. Pictures of the window and of the
// print preview of John 1 and Genesis 1 go into build/test-images.
#include "editing/UfSnote.h"
#include "editing/ufedit.h"
#include "editing/ufpreview.h"
#include "editing/ufprint.h"
#include "editing/ufrichedit.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/TextBackend.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/CpaintboxX.h"
#include "platform/qt/RichEdit.h"
#include "render/cRenderTxt.h"
#include "search/CCView.h"
#include "search/engine/cSearch.h"
#include "search/ufSearch.h"
#include "search/ufSrchText.h"
#include "search/ufchk.h"
#include "shell/UActions.h"
#include "shell/UMainSeams.h"
#include "shell/Ufmain.h"
#include "shell/ufSettings.h"
#include "store/cIntLin.h"
#include "tools/ufExtraFunctions.h"
#include "render/UHTMLabel.h"
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QPrinter>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// The real backends, with every drawn run written down.
template <typename Base>
struct Tee : Base {
    explicit Tee(QStringList& log) : log(log) {}
    void Draw(gfx::Canvas& c, int x, int y, const QString& s) override {
        log += s;
        Base::Draw(c, x, y, s);
    }
    QStringList& log;
};

bool IsGreek(const QString& s) {
    for (QChar c : s)
        if ((c.unicode() >= 0x0370 && c.unicode() <= 0x03FF) || (c.unicode() >= 0x1F00 && c.unicode() <= 0x1FFF))
            return true;
    return false;
}

// Greek runs that end a word in a medial sigma, and the count of words ending in the final one.
struct Sigmas {
    QStringList medialAtEnd;
    int finals = 0;
    int greekRuns = 0;
};
Sigmas Check(const QStringList& runs) {
    Sigmas out;
    for (const QString& run : runs) {
        if (!IsGreek(run)) continue;
        ++out.greekRuns;
        for (qsizetype i = 0; i < run.size(); ++i) {
            const bool end = i + 1 == run.size() || !(run[i + 1].isLetter() || run[i + 1].isMark());
            if (!end) continue;
            if (run[i] == QChar(0x03C3)) out.medialAtEnd += run;
            if (run[i] == QChar(0x03C2)) ++out.finals;
        }
    }
    return out;
}

QString Images() {
    const QString dir = QCoreApplication::applicationDirPath() + "/../../test-images/";
    QDir().mkpath(dir);
    return dir;
}

void Pick(TFrmVLKMain& main, const TVerseRef& ref) {
    MainSeams.SetChosenRef(ref);
    ActionCode = 23;
    main.ExecuteAction();
}

// The print preview of a passage, kept as a picture.
void Preview(TFrmVLKMain& main, const TVerseRef& from, const TVerseRef& to, const char* name) {
    main.Action("actPrint")->trigger();
    ASSERT_TRUE(FrmPrint && FrmPrint->isVisible());
    Pick(main, from);
    Pick(main, to);
    ASSERT_TRUE(FrmPrint->RangePanel1->RangeValid);
    QTest::mouseClick(FrmPrint->BBpreview, Qt::LeftButton);
    ASSERT_TRUE(frmPreview && frmPreview->isVisible());
    // Large enough to see the marks on the letters.
    frmPreview->resize(1500, 1900);
    QCoreApplication::processEvents();
    test::SaveGrab(*frmPreview, name);
    frmPreview->close();
    FrmPrint->hide();
}

// The range set last printed to a PDF at 600 dpi; its first page kept as a
// picture at 200 dpi, where the marks on the letters can be seen.
void PrintFirstPage(TFrmVLKMain& main, test::ScriptedDialogs& dialogs, const std::string& file, const char* name) {
    main.Action("actPrint")->trigger();
    ASSERT_TRUE(FrmPrint && FrmPrint->isVisible());
    dialogs.PrintToPdf(file, 600);
    QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
    ASSERT_GE(test::PdfPages(file), 1);
    const std::string out = (Images() + name).toStdString();
    test::RunTool("pdftoppm -png -r 200 -f 1 -l 1 -singlefile '" + file + "' '" + out + "'");
    FrmPrint->hide();
}

TEST(GreekType, NoWordEndsInAMedialSigmaOnScreenInThePngOrInPrint) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        QStringList runs;
        RenderTxt->SetBackends(std::make_unique<Tee<gfx::PlainBackend>>(runs),
                               std::make_unique<Tee<gfx::ShapedBackend>>(runs));
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        ASSERT_FALSE(IntLin->Options.Hebrew);

        // The stored words keep the one sigma, "s", also at their ends.
        int endingInS = 0;
        for (const auto& e : IntLin->Entries[0]) {
            EXPECT_EQ(e.text.find('V'), std::string::npos) << e.text;
            endingInS += !e.text.empty() && e.text.back() == 's';
        }
        EXPECT_GT(endingInS, 5);

        // The sample's own face, then each Greek font command.
        for (const char* command : {"", "Act_ModernGreekFont", "Act_KoineFont"}) {
            SCOPED_TRACE(command);
            if (*command) m.Action(command)->trigger();
            // The search form's grid takes the face a command puts into the line through the same names.
            if (*command && FrmSearch) {
                EXPECT_EQ(QFontInfo(FrmSearch->StringGrid1->font()).family(), gfx::ScriptFace(gfx::Script::Greek));
            }
            runs.clear();
            m.IntLinWin->Refresh(2);
            const Sigmas s = Check(runs);
            EXPECT_GT(s.greekRuns, 20);
            EXPECT_GT(s.finals, 5);
            EXPECT_TRUE(s.medialAtEnd.isEmpty()) << s.medialAtEnd.join(' ').toStdString();
            test::SaveGrab(m, (std::string("greek-type-john1") + (*command ? "-" : "") + command).c_str());
        }

        // The PNG export draws the same way; the picture is kept for a person to look at.
        runs.clear();
        const std::string png = (Images() + "greek-type-john1-export.png").toStdString();
        dialogs.savePaths = {png};
        m.Action("act_ExportIntAsPNG")->trigger();
        EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
        const Sigmas s = Check(runs);
        EXPECT_GT(s.finals, 5);
        EXPECT_TRUE(s.medialAtEnd.isEmpty()) << s.medialAtEnd.join(' ').toStdString();

        Preview(m, VerseAt("JHN", 1, 1), VerseAt("JHN", 1, 18), "print-preview-john1");
        PrintFirstPage(m, dialogs, p.dir.File("john1.pdf"), "print-john1-page1");

        // Genesis in the Hebrew preset's faces.
        m.GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
        ASSERT_TRUE(IntLin->Options.Hebrew);
        m.IntLinWin->Refresh(2);
        test::SaveGrab(m, "hebrew-type-genesis1");
        Preview(m, VerseAt("GEN", 1, 1), VerseAt("GEN", 1, 5), "print-preview-genesis1");
        PrintFirstPage(m, dialogs, p.dir.File("genesis1.pdf"), "print-genesis1-page1");
    });
    ASSERT_EQ(code, 0);
}

// The Qt widgets that show a Greek word show its last sigma in the final form,
// as the views draw it; what they hand back to the search is the stored word,
// also with the Modern Greek letter forms, which change only what is shown.
TEST(GreekType, WidgetsShowAWordsLastSigmaFinalAndSearchTheStoredWord) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        int cell = test::WordCellOf("JHN 1:1.5");
        ASSERT_GE(cell, 0);
        const TLayoutCell c = LayoutCells[0][cell];
        const std::string stored = IntLin->GetSublinearText(0, c.Code, 0);
        ASSERT_FALSE(stored.empty());
        ASSERT_EQ(stored.back(), 's');
        const QString logos = QString::fromUtf16(u"\u03BB\u03CC\u03B3\u03BF\u03C2");
        const TWordActionRec word{0, c.Code, 0};

        struct Case {
            const char* widget;
            std::function<QString()> shown;       // what the widget shows of the word
            std::function<std::string()> bytes;  // what goes back to the search or the store
        };
        const Case cases[] = {
            {"search form's word cell",
             [&] {
                 m.PrepareSearchForWord(word);
                 return FrmSearch->CellText(1, 0);
             },
             [&] { return CellTermBytes(0, FrmSearch->CellText(1, 0).toStdU16String()); }},
            {"search-text window's grid",
             [&] {
                 FrmSearch->AdvSearchClick();
                 test::Settle();
                 const TResultGridModel& g = *FrmSearchText->Models[0];
                 for (int r = 0; r < g.rowCount(); ++r)
                     for (int k = 0; k < g.columnCount(); ++k) {
                         const QString t = g.data(g.index(r, k), Qt::DisplayRole).toString();
                         if (t.startsWith(logos.left(4))) return t;
                     }
                 return QString();
             },
             [&] { return SearchEngine->Query->Words.Terms[0][0].Text; }},
            {"search-text window's tab",
             [&] { return FrmSearchText->TabControl1->tabText(0).section(QStringLiteral("] "), 1); },
             [&] { return SearchEngine->Query->Words.Terms[0][0].Text; }},
            {"word editor's header",
             [&] {
                 const int gloss = test::LineNamed("gloss.wl");
                 QWidget* box = m.IntLinWin->PaintBox;
                 m.activateWindow();
                 QTest::mouseMove(box, test::CellPoint(cell, test::VisibleRow(gloss)));
                 QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, test::CellPoint(cell, test::VisibleRow(gloss)));
                 const QString header = frmEdit->isVisible() ? frmEdit->UniHTMLabel1->HTMLText() : QString();
                 frmEdit->hide();
                 return header;
             },
             [&] { return IntLin->GetSublinearText(0, c.Code, 0); }},
            {"Strong's note search field",
             [&] {
                 m.ShowWordStrongNote(word);
                 return FrmSNote->Edit2->text();
             },
             [&] {
                 FrmSNote->WordEntry = 0;
                 FrmSNote->LookupInput();
                 return IntLin->GetSublinearText(0, FrmSNote->WordEntry, 0);
             }},
        };
        for (const char* command : {"", "Act_ModernGreekFont"}) {
            SCOPED_TRACE(command);
            if (*command) m.Action(command)->trigger();
            cell = test::WordCellOf("JHN 1:1.5");
            ASSERT_GE(cell, 0);
            for (const Case& k : cases) {
                SCOPED_TRACE(k.widget);
                EXPECT_EQ(k.shown().toStdString(), logos.toStdString());
                EXPECT_EQ(k.bytes(), stored);
            }
        }
        // Pictures of the word cell and the search-text window, for a person to look at.
        FrmSearch->show();
        test::SaveGrab(*FrmSearch, "greek-type-search-form");
        FrmSearchText->show();
        test::SaveGrab(*FrmSearchText, "greek-type-search-text");
    });
    ASSERT_EQ(code, 0);
}

// A paint device that keeps the texts a painter draws on it.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 200;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        explicit Engine(QStringList& out) : out(out) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // The defaults of the shapes call one another.
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { out << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList& out;
    };
    mutable Engine engine_{texts};
};

bool WaitLookup(TFrmchk& w) {
    return QTest::qWaitFor([&] { return !w.Running && w.Label1->text() == QStringLiteral("Ready"); }, 5000);
}

// Every place outside the views that turns a Greek line's stored letters into
// text for the screen or a file shows them as the views draw them: a word's
// last sigma final, with either Greek font command.
TEST(GreekType, EveryPlaceOutsideTheViewsEndsAWordInTheFinalSigma) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        QStringList runs;
        RenderTxt->SetBackends(std::make_unique<Tee<gfx::PlainBackend>>(runs),
                               std::make_unique<Tee<gfx::ShapedBackend>>(runs));
        const QString logos = QString::fromUtf16(u"\u03BB\u03CC\u03B3\u03BF\u03C2");  // as the text has it
        const QString bare = QString::fromUtf16(u"\u03BB\u03BF\u03B3\u03BF\u03C2");   // as the font sample has it
        const int cell = test::WordCellOf("JHN 1:1.5");
        ASSERT_GE(cell, 0);
        const std::string stored = IntLin->GetSublinearText(0, LayoutCells[0][cell].Code, 0);

        struct Case {
            const char* place;
            QString word;                        // the word it must show
            std::function<QStringList()> texts;  // what it shows or writes
        };
        const Case cases[] = {
            {"settings dialog's font example", bare,
             [&] {
                 runs.clear();
                 frmSettings->show();
                 (void)frmSettings->StringGrid1->grab();
                 frmSettings->hide();
                 return runs;
             }},
            {"search form's word bar, into the word cell", logos,
             [&] {
                 // The bar offers the groups of the original line's table; one
                 // of them is a word of the text here, so that the search finds it.
                 Tsubl& line0 = IntLin->Lines.Line(0);
                 const std::string table = line0.CharTableText1;
                 line0.CharTableText1 = stored;
                 test::OpenSearchForm(true);
                 FrmSearch->ClearWordCells();
                 FrmSearch->StringGrid1->setCurrentCell(0, 1);
                 FrmSearch->ApplyLineToEditor(0);
                 QToolButton* button = nullptr;
                 for (QToolButton* b : FrmSearch->TBXToolbar1->findChildren<QToolButton*>())
                     if (b->property("Caption").toByteArray().toStdString() == stored) button = b;
                 QString cellText = QStringLiteral("no button");
                 if (button) {
                     QTest::mouseClick(button, Qt::LeftButton);
                     cellText = FrmSearch->CellText(1, 0);
                     // The word goes to the search as the text stores it, and is found.
                     FrmSearch->PrepareSearch();
                     EXPECT_EQ(SearchEngine->WordLists.At(0).Count, 1);
                 }
                 line0.CharTableText1 = table;
                 FrmSearch->ApplyLineToEditor(0);
                 FrmSearch->hide();
                 return QStringList{cellText};
             }},
            {"passage RTF", logos,
             [&] {
                 m.Action("act_CopyInterlinearRTF")->trigger();
                 const QString text = frmRichEdit->RichEdit1->toPlainText();
                 frmRichEdit->hide();
                 return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
             }},
            {"concordant view's HTML export", logos,
             [&] {
                 ConcordantView->ShowWord(0, stored);
                 const std::string doc = p.dir.File("text.doc");
                 std::filesystem::remove(doc);
                 frmExtraFunctions->CVExportXls();
                 return QStringList{QString::fromStdString(StartedProgram::Read(doc))};
             }},
            {"word lookup list", logos,
             [&] {
                 QAction* check = m.Action("act_ShowConcCheck");
                 check->setChecked(true);
                 TFrmchk& w = *Frmchk;
                 w.ComboBox1->setCurrentIndex(1);
                 w.Edit1->clear();
                 QTest::keyClicks(w.Edit1, "Word");
                 if (!WaitLookup(w) || w.ListBox1->count() == 0) return QStringList{"no items"};
                 TextRecorder device;
                 {
                     QPainter painter(&device);
                     QStyleOptionViewItem option;
                     option.rect = QRect(0, 0, 600, 16);
                     w.ListBox1->itemDelegate()->paint(&painter, option, w.ListBox1->model()->index(0, 0));
                 }
                 check->setChecked(false);
                 return device.texts;
             }},
        };
        for (const char* command : {"", "Act_ModernGreekFont"}) {
            SCOPED_TRACE(command);
            if (*command) m.Action(command)->trigger();
            for (const Case& k : cases) {
                SCOPED_TRACE(k.place);
                const QStringList texts = k.texts();
                const Sigmas s = Check(texts);
                EXPECT_TRUE(s.medialAtEnd.isEmpty()) << s.medialAtEnd.join(' ').toStdString();
                EXPECT_TRUE(texts.join(' ').contains(k.word)) << texts.join(' ').toStdString();
            }
        }
    });
    ASSERT_EQ(code, 0);
}

} // namespace
} // namespace vlk
