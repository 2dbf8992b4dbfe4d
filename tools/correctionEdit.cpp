/*
 * Shows a TAB-separated text file in a grid and moves the main view to the passage a clicked row
 * names. LoadFile reads the bytes, splits them into lines and fields, keeps the fields in rows_
 * and fills the widget from them. A click goes through ClickRow, which takes the fields from rows_
 * and not from the widget, lets ResolveCorrectionRow turn them into a passage, and then sets the
 * label and moves the view. Data rows count from 1 in this class and from 0 in the widget and in
 * rows_.
 */
#include "tools/correctionEdit.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/DialogServices.h"
#include "render/UViewHost.h"
#include "store/UTextLines.h"
#include "store/cCalcPos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cstdint>
#include <limits>

namespace vlk {

TFrmCorrectionEdit* FrmCorrectionEdit = nullptr;

namespace {

// A whole field as a decimal integer, blanks around it allowed.
bool ReadInteger(std::string_view s, std::int64_t& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is taken off here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole field: "12a" stops at the a and fails, and a value too
    // large for 64 bits comes back as an error.
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) { return SplitLines(std::string(bytes)); }

TCorrectionRow SplitCorrectionLine(std::string_view line) {
    TCorrectionRow row;
    for (int c = 0; c < CorrectionColumns; ++c) {
        const std::size_t tab = line.find('\t');
        // Without a TAB, tab is npos and substr takes the rest of the line; the fields after it
        // stay empty.
        row[static_cast<std::size_t>(c)] = std::string(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return row;
}

// The result is always greater than lines, so taking off the header row still leaves room: 0 lines
// give 100 rows, 250 give 300.
int CorrectionGridRows(int lines) { return CorrectionRowBlock * (lines / CorrectionRowBlock + 1); }

TCorrectionClick ResolveCorrectionRow(const TCorrectionRow& row, TCalcpos& books, const TVerseRef& base) {
    TCorrectionClick click;
    if (row[1].empty()) return click;
    // Set before the checks, so that each early return below means "no passage"; only an empty
    // chapter field leaves LabelOnly.
    click.What = TCorrectionClick::NoPassage;
    std::int64_t number = 0;
    if (ReadInteger(row[0], number)) {
        // Checked before the cast and before the cursor of books moves, so a bad number reaches
        // neither.
        if (number < 1 || number > books.BookCount || number > kMaxBooks) return click;
        books.SetBnr(static_cast<std::int32_t>(number));
    } else {
        // Only the first three characters are looked up, so "Genesis" is searched as "Gen".
        books.SetBks(row[0].substr(0, 3));
        if (!books.Found) return click;
    }
    std::int64_t chapter = 0;
    std::int64_t verse = 0;
    // The chapter is stored in 8 bits: 256 would turn into 0 without this limit.
    if (!ReadInteger(row[1], chapter) || chapter < 0 || chapter > 255) return click;
    if (!ReadInteger(row[2], verse) || verse < std::numeric_limits<std::int16_t>::min() ||
        verse > std::numeric_limits<std::int16_t>::max())
        return click;
    click.What = TCorrectionClick::Passage;
    click.Ref = base;
    click.Ref.BookCode = books.Bks();
    click.Ref.BookAbbrev = books.Bka();
    click.Ref.BookNo = static_cast<std::uint8_t>(books.Bnr());
    click.Ref.Chapter = static_cast<std::uint8_t>(chapter);
    click.Ref.Verse = static_cast<std::int16_t>(verse);
    // base may carry a verse part of the passage shown before; the row names none.
    click.Ref.VersePart = ' ';
    return click;
}

TFrmCorrectionEdit::TFrmCorrectionEdit(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FrmCorrectionEdit"));
    setWindowTitle(QStringLiteral("Correction Edit"));
    Button1 = new QPushButton(QStringLiteral("read cor. file"), this);
    Button1->setObjectName(QStringLiteral("read cor. file"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    AdvStringGrid1 = new QTableWidget(CorrectionGridRows(0) - 1, CorrectionColumns, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Book"), QStringLiteral("Chapter"), QStringLiteral("Verse"), {}, {}, {}});
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(AdvStringGrid1, 1);
    resize(640, 420);

    connect(Button1, &QPushButton::clicked, this, [this] { ReadCorFile(); });
    // Qt numbers rows from 0, ClickRow from 1.
    connect(AdvStringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { ClickRow(row + 1); });
}

TFrmCorrectionEdit::~TFrmCorrectionEdit() {
    // The global may point to another window, which must stay reachable when this one goes.
    if (FrmCorrectionEdit == this) FrmCorrectionEdit = nullptr;
}

bool TFrmCorrectionEdit::ReadCorFile() {
    const std::string path =
        gfx::TheDialogs().AskOpenFileName("read cor. file", ProgramDir(), "Text (*.txt);;All files (*)", this);
    if (path.empty()) return false;
    return LoadFile(path);
}

bool TFrmCorrectionEdit::LoadFile(const std::string& path) {
    std::string bytes;
    // Read before rows_ and the grid are touched, so a failure leaves the old file on show.
    if (!ReadWholeFile(path, bytes)) {
        ShowError("Open Error " + path);
        return false;
    }
    const std::vector<std::string> lines = SplitTextLines(bytes);
    rows_.clear();
    rows_.reserve(lines.size());
    for (const std::string& line : lines) rows_.push_back(SplitCorrectionLine(line));

    // Empty fields get no item below, so text of the previous file would stay in those cells if it
    // were not cleared first. The column headers survive this call.
    AdvStringGrid1->clearContents();
    AdvStringGrid1->setRowCount(CorrectionGridRows(static_cast<int>(rows_.size())) - 1);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < CorrectionColumns; ++c) {
            const std::string& field = rows_[r][static_cast<std::size_t>(c)];
            if (field.empty()) continue;
            // The grid takes ownership of the item.
            AdvStringGrid1->setItem(static_cast<int>(r), c,
                                    new QTableWidgetItem(QString::fromStdU16String(Cp1252ToUtf16(field))));
        }
    // The label still names a row of the previous file.
    Label1->clear();
    return true;
}

TCorrectionRow TFrmCorrectionEdit::Row(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) return {};
    return rows_[static_cast<std::size_t>(row - 1)];
}

void TFrmCorrectionEdit::ClickRow(int row) {
    QString label = QString::number(row);
    TCorrectionClick click;
    const TCorrectionRow fields = Row(row);
    // Covers rows past the loaded lines too, since Row gives empty fields for them: such a click
    // only shows the row number.
    if (!fields[1].empty()) {
        // With no CalcPos[0] there are no books to look the row up in, so it counts as having no
        // passage.
        if (CalcPos[0])
            click = ResolveCorrectionRow(fields, *CalcPos[0], CurrentRef);
        else
            click.What = TCorrectionClick::NoPassage;
    }
    if (click.What == TCorrectionClick::NoPassage) label += QStringLiteral(" (no passage)");
    Label1->setText(label);
    if (click.What == TCorrectionClick::Passage) ViewHost->GotoPosition(click.Ref, 2, true, true);
    // Done last, so the grid has the focus after the view has moved.
    if (AdvStringGrid1->isVisible() && AdvStringGrid1->isEnabled()) AdvStringGrid1->setFocus();
}

} // namespace vlk
