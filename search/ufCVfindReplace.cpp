/*
 * Builds the dialog's widgets in code, sizes the two fields to the font of the line they write to,
 * and turns the action buttons into calls of the view's FindReplace with a mode number. Run is the
 * common path: it prepares the fields again when the current column shows another line, refuses
 * text that line cannot hold, then passes the tagged texts on. line_ remembers the line last
 * prepared, and PrepareFields compares against it to decide how the typed text is kept. One style
 * bar serves both fields and moves to whichever is entered.
 */
#include "search/ufCVfindReplace.h"
#include "render/UFormPlace.h"

#include "editing/cREStyleBarShare.h"
#include "editing/cREdit.h"
#include "editing/ufedit.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/cREstyleBar.h"
#include "render/cShared.h"
#include "search/CCView.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vlk {

TfrmCVfindReplace* frmCVfindReplace = nullptr;

namespace {

// Index into FormBounds; the size test in the constructor and PlaceForm must use the same one.
constexpr int kTag = 17;

// The parent owns the button. red changes only the caption colour, on a copy of the palette, so
// the other colours stay as the style gives them.
QPushButton* Button(QWidget* parent, const QString& caption, const char* name, bool red) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(QFont(QStringLiteral("Arial"), 9));
    if (red) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::red);
        b->setPalette(p);
    }
    return b;
}

} // namespace

// The fields must exist before the style share binds them, and PlaceFields stands last because it
// measures the labels, fields and buttons created above it.
TfrmCVfindReplace::TfrmCVfindReplace(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCVfindReplace"));
    setWindowTitle(QStringLiteral("Find & Replace"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    const TFormBounds& b = FormBounds[kTag];
    // 342 by 267 applies as soon as either stored dimension is 0 or less.
    if (b.Width <= 0 || b.Height <= 0) resize(342, 267);
    PlaceForm(this, kTag);

    REstyleBar1 = new tREstyleBar(this);
    REstyleBar1->setObjectName(QStringLiteral("REstyleBar1"));
    AdvProgressBar1 = new QProgressBar(this);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    AdvProgressBar1->setRange(0, 100);
    AdvProgressBar1->setValue(0);
    AdvProgressBar1->setTextVisible(false);
    Label1 = new QLabel(QStringLiteral("Find"), this);
    Label2 = new QLabel(QStringLiteral("Replace"), this);

    const TColor tint = Settings.Color(clBgInt);
    const int sel = IntLin && Shared.CurLine >= 0 && Shared.CurLine < IntLin->Lines.Count() ? Shared.CurLine : 0;
    const TColor colour = IntLin && IntLin->Lines.Count() > 0 ? IntLin->Lines.Line(sel).Fonts[0].Color : 0;
    // The loop runs over the addresses of the two members, so each new TREdit lands in FindField
    // or ReplaceField itself and both get the same set-up.
    for (TREdit** f : {&FindField, &ReplaceField}) {
        *f = new TREdit(this);
        (*f)->SetFontColor(colour);
        (*f)->TintColor = tint;
        (*f)->EditLine()->setMaxLength(255);
        TREdit* field = *f;
        connect(field, &TREdit::OnEditEnter, this, [this, field] { REditX_Enter(field); });
    }
    FindField->setObjectName(QStringLiteral("FindField"));
    ReplaceField->setObjectName(QStringLiteral("ReplaceField"));
    StyleShare = new TREStyleBarShare(this);
    StyleShare->Bar = REstyleBar1;
    StyleShare->BuildButtons();
    StyleShare->Bind(ReplaceField);
    // Bound last, in the way REditX_Enter binds a field on entry, so the bar starts with the find
    // field.
    StyleShare->Bind(FindField);

    BitBtn7 = Button(this, QStringLiteral("copy"), "BitBtn7", false);
    BitBtn5 = Button(this, QStringLiteral("Replace"), "BitBtn5", true);
    BitBtn1 = Button(this, QStringLiteral("Preview Find"), "BitBtn1", false);
    cbWWM = new QCheckBox(QStringLiteral("Whole Word Match"), this);
    cbWWM->setObjectName(QStringLiteral("cbWWM"));
    CBcaseSens = new QCheckBox(QStringLiteral("CaseSens."), this);
    CBcaseSens->setObjectName(QStringLiteral("CBcaseSens"));
    CBcaseSens->setChecked(true);
    CBstyleSens = new QCheckBox(QStringLiteral("StyleSens."), this);
    CBstyleSens->setObjectName(QStringLiteral("CBstyleSens"));
    CBstyleSens->setChecked(true);
    BitBtn8 = Button(this, QStringLiteral("Insert before"), "BitBtn8", true);
    // Qt draws "&&" in a button caption as one ampersand; a single one would make the next letter
    // a shortcut.
    BitBtn3 = Button(this, QStringLiteral("Preview F&&R"), "BitBtn3", false);
    BitBtn9 = Button(this, QStringLiteral("Insert after"), "BitBtn9", true);
    BitBtn2 = Button(this, QStringLiteral("Find && Replace"), "BitBtn2", true);
    BitBtn4 = Button(this, QStringLiteral("Make White"), "BitBtn4", false);
    BitBtn6 = Button(this, QStringLiteral("Make Gray"), "BitBtn6", false);

    // The numbers are a contract with Run, which derives from them the fields it checks: 0 to 2
    // search, and 1, 2 and 4 to 6 write the replace text. Renumbering a button means changing
    // those tests too.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Run(0); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Run(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Run(2); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { Run(4); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { Run(5); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { Run(6); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { Run(7); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { Run(8); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { CopyClick(); });
    FindField->Clear();
    ReplaceField->Clear();
    PlaceFields();
}

void TfrmCVfindReplace::REditX_Enter(TREdit* field) { StyleShare->Bind(field); }

void TfrmCVfindReplace::PrepareFields(int line, bool clear) {
    const int previous = line_;
    line_ = std::max(line, 0);
    if (clear) {
        FindField->Clear();
        ReplaceField->Clear();
    }
    if (!IntLin || line_ >= IntLin->Lines.Count()) return;
    const TslFont& font = IntLin->Lines.Line(line_).Fonts[0];
    const double zoom = ConcordantView ? ConcordantView->ZoomFactor : 1.0;
    // Height may be negative, hence the absolute value: -16 at zoom 1.25 gives 20 pixels.
    const int size = static_cast<int>(RoundHalfEven(std::abs(font.Height) * zoom));
    for (TREdit* f : {FindField, ReplaceField}) {
        QFont q(QString::fromStdString(font.Name));
        q.setPixelSize(std::max(size, 1));
        f->setFont(q);
        // For size 20: 1.4 * 20 + 4 = 32, so the field is 2 * 32 + 2 = 66 pixels high.
        f->setFixedHeight(2 * static_cast<int>(RoundHalfEven(1.4 * size + 4)) + 2);
        // What was typed for another column is shown in this column's letters,
        // in its font: the texts are written to this line.
        if (line_ != previous) f->SetLineKeepingText(line_);
        else f->SetLine(line_);
    }
    // The new field heights move the button rows and the window's minimum height.
    PlaceFields();
}

void TfrmCVfindReplace::PlaceFields() {
    REstyleBar1->setGeometry(0, 0, width(), 29);
    AdvProgressBar1->setGeometry(0, 30, width(), 8);
    Label1->move(5, 50);
    Label2->move(5, 110);
    Label1->adjustSize();
    Label2->adjustSize();
    const int left = 5 + std::max(Label1->width(), Label2->width()) + 5;
    const int h1 = FindField->height() > 0 ? FindField->height() : 55;
    FindField->setGeometry(left, 40, std::max(width() - 5 - left, 40), std::max(h1, 55));
    ReplaceField->setGeometry(left, 40 + std::max(h1, 55) + 4, std::max(width() - 5 - left, 40), std::max(h1, 55));
    // QRect's bottom is top + height - 1, so + 6 leaves a gap of 5. With fields 66 high the
    // replace field starts at 110, its bottom is 175 and the buttons start at 181.
    const int y = ReplaceField->geometry().bottom() + 6;
    BitBtn7->setGeometry(5, 125, left - 10 > 30 ? left - 10 : 40, 22);
    // Three columns, two gaps and two margins of 5 make 3 * w + 20: a width of 342 gives w = 107.
    const int w = (width() - 20) / 3;
    QWidget* rows[4][3] = {{BitBtn5, BitBtn1, cbWWM}, {BitBtn8, BitBtn3, CBcaseSens}, {BitBtn9, BitBtn2, CBstyleSens},
                           {BitBtn4, BitBtn6, nullptr}};
    // Collected for the minimum width below: at 20 + 3 * widest the column width w comes out as
    // widest, so no caption is cut.
    int widest = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (rows[r][c]) {
                rows[r][c]->setGeometry(5 + c * (w + 5), y + r * 26, w, 24);
                widest = std::max(widest, rows[r][c]->sizeHint().width());
            }
    // The fields grow with the line's font: the window keeps every button
    // and caption whole below them (the place's height, 200 at first, cut
    // the lower rows off), and its style bar whole above them.
    setMinimumSize(std::max(20 + 3 * widest, REstyleBar1->sizeHint().width()), y + 3 * 26 + 24 + 5);
}

// PlaceFields sets a minimum size, which can enlarge the window and lead back here. That ends,
// because the minimum comes from size hints and field heights, not from the window's own size.
void TfrmCVfindReplace::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceFields();
}

void TfrmCVfindReplace::Run(int mode) {
    TCView* v = ConcordantView;
    if (!v) return;
    // The texts must fit the column's line, as the word editor asks of a rendering.
    const int col = v->Grid ? v->Grid->CurrentColumn() : 0;
    const int line = std::max(v->ColumnLine[static_cast<std::size_t>(std::clamp(col, 0, kViewColumns - 1))], 0);
    // A column made current without a click on a cell (the keys) has not
    // prepared the fields yet.
    if (line != line_) PrepareFields(line, false);
    // Only a field the mode uses is checked: for mode 5 a tab in the find field does not stop
    // "Insert before". Modes 7 and 8 check neither.
    const bool usesFind = mode <= 2, usesReplace = mode == 1 || mode == 2 || (mode >= 4 && mode <= 6);
    for (TREdit* f : {FindField, ReplaceField}) {
        if ((f == FindField && !usesFind) || (f == ReplaceField && !usesReplace)) continue;
        const QString typed = f->EditLine()->text();
        if (typed.contains(QChar('\t'))) {
            ShowMessage("A rendering cannot hold a tab or a line break.");
            return;
        }
        // The index of the first character the line's codec cannot hold, negative when the whole
        // text fits.
        const int bad = FirstUnholdable(TLineCodec::OfLine(line), typed);
        if (bad >= 0) {
            ShowMessage("This line cannot hold the character " + typed.mid(bad, 1).toStdString() + ".");
            return;
        }
    }
    const std::string find = FindField->TaggedText();
    const std::string replace = ReplaceField->TaggedText();
    const bool needsFind = mode <= 2;
    // An empty find text ends a search mode without a message, while an empty replace text goes
    // through.
    if (needsFind && find.empty()) return;
    // The check boxes count only for the searching modes; the others pass fixed options.
    if (mode <= 2)
        v->FindReplace(find, replace, mode, cbWWM->isChecked(), CBcaseSens->isChecked(), CBstyleSens->isChecked());
    else
        v->FindReplace(find, replace, mode, true, false, false);
}

void TfrmCVfindReplace::CopyClick() {
    TCView* v = ConcordantView;
    if (!v || !v->Grid || !IntLin) return;
    // The rendering itself, not a preview standing in the cell.
    const Twlinf* i = v->Info(v->Grid->CurrentRow(), v->Grid->CurrentColumn());
    if (!i || i->Line < 0 || i->Line >= IntLin->Lines.Count()) return;
    const std::string text = i->Line == 0 ? IntLin->Entries[0].at(static_cast<std::size_t>(i->Entry)).text
                                          : IntLin->GetSublinearText(i->Line, i->Entry, i->Rendering);
    ReplaceField->SetTaggedText(text);
}

void TfrmCVfindReplace::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    TCView* v = ConcordantView;
    // setChecked emits toggled but not triggered, so the mode change is called by hand. If the
    // mode is already off, nothing runs a second time.
    if (v && v->act_FindReplaceMode) {
        v->act_FindReplaceMode->setChecked(false);
        v->SetFindReplaceMode();
    }
}

} // namespace vlk
