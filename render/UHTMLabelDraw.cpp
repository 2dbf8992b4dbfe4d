// The markup engine of the HTML label: text preparation, tokens, one layout
// pass per line and drawing of what was laid out.
#include "UHTMLabel.h"

#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace vlk {

namespace {

// DrawHTMLText runs a Layout in two steps that must keep their order: Run places everything, then
// Draw goes over the placed lines. Run turns the prepared text into tokens; text becomes items of
// the open line in the current style, while tags change that style, add items or end the line.
// EndLine fixes a line's position and appends it to the list, or stops the layout when the
// rectangle is full. Sizes and the anchor under the point are known after Run, while the lists of
// runs and picture boxes are filled by Draw, which therefore also goes over the lines without a
// working painter.
constexpr int kListStep = 12;

struct Token {
    // The text of a closing tag still starts with its slash, which Layout::Tag takes off.
    bool IsTag = false;
    QString Text;  // a run's text, or a tag's text between "<" and ">"
};

// Entities, "<#...>", line ends; every replacement shortens the text.
QString PrepareText(QString s) {
    if (s.contains(u'&')) {
        static const std::pair<QString, QString> kEntities[] = {
            {"&amp;", "&&"},          {"&quot;", "\""},         {"&sect;", QString(QChar(0x00A7))},
            {"&permil;", QString(QChar(0x2030))}, {"&reg;", QString(QChar(0x00AE))},
            {"&copy;", QString(QChar(0x00A9))},   {"&para;", QString(QChar(0x00B6))},
            {"&trade;", QString(QChar(0x2122))},  {"&euro;", QString(QChar(0x20AC))}};
        // Each pass replaces at most one occurrence of each name, so passes repeat until one finds
        // nothing; the shrinking text makes that certain to end. "A&amp;B" becomes "A&&B" here,
        // and Mnemonic later shows it as "A&B".
        for (bool again = true; again;) {
            again = false;
            for (const auto& [name, rep] : kEntities) {
                const qsizetype i = s.indexOf(name, 0, Qt::CaseInsensitive);
                if (i >= 0) {
                    s.replace(i, name.size(), rep);
                    again = true;
                }
            }
        }
    }
    const qsizetype hash = s.indexOf(QStringLiteral("<#"));
    if (hash >= 0) {
        const qsizetype close = s.indexOf(u'>', hash + 2);
        if (close >= 0) {
            // The later character goes first so that the index of the earlier one stays right:
            // "a<#b>c" becomes "a<#bc" and then "abc". Only the first such pair is unwrapped.
            s.remove(close, 1);
            s.remove(hash, 2);
        }
    }
    // A carriage return makes the break and line feeds are dropped, so a CR LF pair gives one
    // break and a lone line feed gives none.
    s.replace(u'\r', QStringLiteral("<BR>"));
    s.remove(u'\n');
    return s;
}

// Done after the text is split, so a decoded "<" cannot open a tag and a non-breaking blank inside
// a run does not divide it.
QString RunEntities(QString s) {
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    return s;
}

// An unclosed "<" ends the text. With word wrap a run ends after a blank.
QVector<Token> Tokenize(const QString& s, bool wrap) {
    QVector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] == u'<') {
            const qsizetype close = s.indexOf(u'>', i + 1);
            if (close < 0) break;
            out.push_back({true, s.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        qsizetype end = s.indexOf(u'<', i);
        if (end < 0) end = n;
        if (wrap) {
            // The blank stays with the word before it: "one two<B>x" gives "one ", "two", the tag
            // and "x". Either way at least one character is taken, so the loop advances.
            const qsizetype blank = s.indexOf(u' ', i);
            if (blank >= 0 && blank < end) end = blank + 1;
        }
        out.push_back({false, s.mid(i, end - i)});
        i = end;
    }
    return out;
}

// Two ampersands show one; a single one underlines the character after it.
QString Mnemonic(const QString& s, int& underline) {
    underline = -1;
    QString shown;
    shown.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            shown += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == u'&') {
            shown += u'&';
            ++i;
        } else if (i + 1 < s.size()) {
            // The index counts characters of the shown text, not of the source: "&Open && Close"
            // gives "Open & Close" with index 0. A later single ampersand replaces an earlier one,
            // and one at the very end is dropped.
            underline = static_cast<int>(shown.size());
        }
    }
    return shown;
}

// The text between the first pair of double quotes after the attribute name
// (searched without regard to case after the tag's name); none without both quotes.
std::optional<QString> Attr(const QString& tag, const QString& name) {
    qsizetype from = tag.indexOf(u' ');
    if (from < 0) return std::nullopt;
    // The name is matched as plain text anywhere after the first blank, so a name that is the tail
    // of another one needs a leading blank from the caller, as " COLOR" does beside "BGCOLOR". An
    // empty name finds the first quoted value.
    const qsizetype at = tag.indexOf(name, from, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    const qsizetype q1 = tag.indexOf(u'"', at + name.size());
    if (q1 < 0) return std::nullopt;
    const qsizetype q2 = tag.indexOf(u'"', q1 + 1);
    if (q2 < 0) return std::nullopt;
    return tag.mid(q1 + 1, q2 - q1 - 1);
}

int AttrInt(const QString& tag, const QString& name, int fallback) {
    const auto v = Attr(tag, name);
    if (!v) return fallback;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    // Text that is not wholly a number, such as "12px", gives the fallback just as a missing
    // attribute does.
    return ok ? n : fallback;
}

// Each item gets its own copy, so later tags cannot change what is already on the line.
struct Style {
    QFont Font;
    QColor Color;
    QColor Bg;  // invalid: transparent
    bool Sub = false, Sup = false, Shadow = false, Hidden = false, Error = false, Blink = false;
    int Anchor = 0;
    int Rotate = 0;
};

// Positions are relative to the line, because alignment is known only when the line ends; the
// final x is the line's X0 plus Pen.
struct Item {
    enum Kind { Run, Picture, Bullet } K = Run;
    QString Shown;
    int Underline = -1;
    Style S;
    int Pen = 0;  // x from the line's start
    int W = 0, H = 0;
    QPixmap Pix;
    QSize PicSize;
};

// The first fields grow while items are added. EndLine then copies the paragraph settings in, and
// Place computes the position, so X0, Top, Height and Width mean nothing before that.
struct Line {
    QVector<Item> Items;
    int Pen = 0;
    int TrailingBlank = 0;
    bool EndsWithBlank = false;
    int Sub = 0, Sup = 0;
    int MaxH = 0;
    int EmptyH = 0;
    int LiftMode = 0;  // a picture's ALIGN: 1 TOP, 2 MIDDLE
    bool Rule = false;
    bool Li = false;
    int Align = 0;  // 0 left, 1 right, 2 center
    int Indent = 0;
    int Offset = 0;
    QColor ParaBg;
    // Filled when the line is placed.
    int X0 = 0, Top = 0, Height = 0, Width = 0;
};

// Holds references to the arguments and the result, so both must outlive it. An object serves one
// Run and one Draw, since both add to what is there.
class Layout {
public:
    Layout(const THTMLDrawArgs& a, THTMLDrawResult& out) : a_(a), out_(out) {
        start_.Font = a.Font;
        start_.Color = a.FontColor;
        cur_ = start_;
        // The line height of the starting font is the reported height of an empty text and the
        // measure against which Draw judges a tall picture.
        ghHeight_ = QFontMetrics(a.Font).lineSpacing();
    }

    void Run();
    void Draw(QPainter& p);

private:
    void Text(const QString& raw);
    // True when the tag was taken; false when the line must end before it.
    bool Tag(const QString& tag);
    // Ends the line; an empty one counts only when forced (BR, HR).
    void EndLine(bool force = false);
    bool RoomForLine() const;
    QPixmap FindPicture(const QString& src, bool& found) const;
    void Place(Line& l, int y);

    const THTMLDrawArgs& a_;
    THTMLDrawResult& out_;
    Style start_, cur_;
    QVector<Line> lines_;
    Line line_;
    int y_ = 0;
    int ghHeight_ = 0;
    int align_ = 0, indent_ = 0, offset_ = 0, level_ = 0;
    QColor paraBg_;
    // Entry 0 is a filler, so anchors count from 1 and a style's anchor number of 0 can mean
    // outside any link.
    QVector<QString> anchorValues_{QString()};
    bool stopped_ = false;
    std::optional<QColor> bodyBg_;
    QPixmap bodyPicture_;
};

bool Layout::RoomForLine() const {
    // The first line is accepted whatever the height, so even a very low rectangle shows
    // something.
    if (a_.MeasureAll || lines_.isEmpty()) return true;
    // The test uses the spacing of the current font, not the line's real height: with 30 used and
    // a spacing of 16, a rectangle 45 high takes no further line.
    return y_ + QFontMetrics(cur_.Font).lineSpacing() <= a_.Rect.height();
}

void Layout::Run() {
    const QVector<Token> tokens = Tokenize(PrepareText(a_.Text), a_.WordWrap);
    line_.Align = align_;
    for (qsizetype i = 0; i < tokens.size() && !stopped_;) {
        const Token& t = tokens[i];
        if (!t.IsTag) {
            const QString text = RunEntities(t.Text);
            int ul = -1;
            const QString shown = Mnemonic(text, ul);
            const QFontMetrics fm(cur_.Font);
            const int w = cur_.Hidden ? 0 : fm.horizontalAdvance(shown);
            const bool blank = shown.endsWith(u' ');
            const int trail = blank && !cur_.Hidden ? fm.horizontalAdvance(u' ') : 0;
            const int avail = a_.Rect.width() - offset_;
            // The trailing blank may hang over the edge. With 100 available, the pen at 70 and a
            // word of 34 including a blank of 4, 70 + 30 is not below 100, so the word moves down.
            // A word wider than a whole line counts as fitting, since a new line would not help
            // it.
            const bool fits = line_.Pen + w - trail < avail || w - trail > avail;
            // A break is allowed only after a blank, so a word whose middle changes style, such as
            // "foo<B>bar</B>", stays together. The same token is then tried again on the empty
            // line, where this condition is false, so it cannot loop.
            if (!fits && a_.WordWrap && !line_.Items.isEmpty() && line_.EndsWithBlank) {
                EndLine();
                continue;
            }
            if (!cur_.Hidden && !shown.isEmpty()) {
                Item it;
                it.Shown = shown;
                it.Underline = ul;
                it.S = cur_;
                it.Pen = line_.Pen;
                it.W = w;
                it.H = fm.lineSpacing();
                line_.MaxH = std::max(line_.MaxH, it.H);
                // Sub- and superscript add a quarter of the run's height to the line: 4 pixels for
                // a run 16 high.
                if (cur_.Sub) line_.Sub = std::max(line_.Sub, it.H / 4);
                if (cur_.Sup) line_.Sup = std::max(line_.Sup, it.H / 4);
                line_.Items.push_back(it);
                line_.Pen += w;
                line_.TrailingBlank = trail;
                line_.EndsWithBlank = blank;
                out_.PlainText += shown;
            }
            ++i;
            continue;
        }
        // A tag that had to end the line first returns false and is read again on the new line.
        if (Tag(t.Text)) ++i;
    }
    // Text after the last break still needs its line closed; once the layout has stopped, the line
    // that found no room is left out.
    if (!stopped_ && !line_.Items.isEmpty()) EndLine();

    int widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.Width + l.Indent + l.Offset);
    out_.LineCount = static_cast<int>(lines_.size());
    // Width has trailing blanks taken off already, so a blank at a line's end does not widen an
    // automatically sized label.
    out_.XSize = lines_.isEmpty() ? 0 : widest + 2;
    out_.YSize = lines_.isEmpty() ? ghHeight_ : y_;
    out_.AnchorCount = static_cast<int>(anchorValues_.size()) - 1;
    if (a_.FocusAnchor > 0 && a_.FocusAnchor < anchorValues_.size()) out_.FocusAnchorValue = anchorValues_[a_.FocusAnchor];

    // Hit test over the placed runs and pictures of anchors.
    for (const Line& l : lines_)
        for (const Item& it : l.Items) {
            // Bullets do not react to the pointer even when they stand inside a link.
            if (it.S.Anchor <= 0 || it.K == Item::Bullet) continue;
            // The box is as high as the whole line, so a link in small type beside a tall picture
            // reacts over the full line height. The first box containing the point wins.
            const QRect box(l.X0 + it.Pen, a_.Rect.top() + l.Top, it.W, l.Height);
            if (!out_.OnAnchor && box.contains(a_.Point)) {
                out_.OnAnchor = true;
                out_.AnchorValue = anchorValues_[it.S.Anchor];
                out_.HoverAnchor = it.S.Anchor;
                out_.HoverRect = box;
            }
        }
}

void Layout::EndLine(bool force) {
    // Tags that end a line as a side effect, such as a closing list item, thus leave no blank line
    // when nothing was collected.
    if (line_.Items.isEmpty() && !force && !line_.Rule) return;
    if (!RoomForLine()) {
        stopped_ = true;
        return;
    }
    Line l = line_;
    // Paragraph settings are read when the line ends, so an alignment given in the middle of a
    // line applies to all of it.
    l.Align = align_;
    l.Indent = indent_;
    l.Offset = offset_;
    l.ParaBg = paraBg_;
    l.EmptyH = QFontMetrics(cur_.Font).lineSpacing();
    if (!a_.WordWrap) {
        // Too long a line ends with an ellipsis; what is cut off takes no room.
        const int x0 = a_.Rect.left() + 1 + l.Indent + l.Offset;
        const int limit = a_.Rect.left() + a_.Rect.width();
        for (Item& it : l.Items) {
            if (it.K != Item::Run || x0 + it.Pen + it.W <= limit) continue;
            const QFontMetrics fm(it.S.Font);
            // With x0 at 1, the limit at 100 and a run of 60 starting at 60, the run would end at
            // 121 and is shortened to 39 pixels. A run starting at or past the limit becomes
            // empty.
            it.Shown = x0 + it.Pen < limit ? fm.elidedText(it.Shown, Qt::ElideRight, limit - x0 - it.Pen) : QString();
            it.W = fm.horizontalAdvance(it.Shown);
            // The character to underline may have been cut off, so the mark goes.
            it.Underline = -1;
        }
        int pen = 0;
        for (const Item& it : l.Items)
            if (it.K != Item::Run || !it.Shown.isEmpty()) pen = std::max(pen, it.Pen + it.W);
        // The line's extent is taken again from what is still visible and held within the
        // rectangle, because alignment and the measured width depend on it.
        l.Pen = std::min(pen, std::max(0, limit - x0));
        l.TrailingBlank = 0;
    }
    Place(l, y_);
    y_ += l.Height;
    lines_.push_back(l);
    line_ = Line();
}

// Needs the line's final pen, alignment and insets, so EndLine calls it after shortening.
void Layout::Place(Line& l, int y) {
    l.Width = std::max(0, l.Pen - l.TrailingBlank);
    // A line without items takes the height of the current font, which is what makes two breaks in
    // a row leave a visible gap.
    const int base = l.MaxH > 0 ? l.MaxH : l.EmptyH;
    l.Height = base + l.Sub + l.Sup;
    l.Top = y;
    const int left = a_.Rect.left() + 1;
    int x = left;
    if (l.Align == 1) {
        const int r = a_.Rect.left() + a_.Rect.width() - l.Width;
        // A line wider than the rectangle stays at the left edge, so its beginning remains
        // visible.
        if (r > left) x = r;
    } else if (l.Align == 2) {
        // With a rectangle 200 wide, no offset and a line of 80, c is 60 and the line starts 60
        // pixels from the left margin.
        const int c = (a_.Rect.width() - l.Offset - l.Width) / 2;
        if (c > 0) x = left + c;
    }
    l.X0 = x + l.Indent + l.Offset;
}

QPixmap Layout::FindPicture(const QString& src, bool& found) const {
    found = false;
    // Tested before the prefixes, so an address is refused whatever it begins with.
    if (src.contains(QStringLiteral("://"))) return {};  // never fetched
    if (src.startsWith(QStringLiteral("IDX:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = src.mid(4).trimmed().toInt(&ok);
        // Numbers count from 0; text that is no number, a missing list and an index out of range
        // all give no picture.
        if (!ok || !a_.Images || n < 0 || n >= a_.Images->size()) return {};
        found = true;
        return (*a_.Images)[n];
    }
    const bool small = src.startsWith(QStringLiteral("SSYS:"), Qt::CaseInsensitive);
    if (small || src.startsWith(QStringLiteral("LSYS:"), Qt::CaseInsensitive)) {
        const QString path = src.mid(5);
        QFileIconProvider icons;
        const QFileInfo info(path);
        // A path that does not exist gets the general file icon.
        QIcon icon = info.exists() ? icons.icon(info) : icons.icon(QFileIconProvider::File);
        const int side = small ? 16 : 32;
        QPixmap pm = icon.pixmap(side, side);
        // An empty pixmap becomes a transparent square, so the picture still takes its 16 or 32
        // pixels in the line.
        if (pm.isNull()) {
            pm = QPixmap(side, side);
            pm.fill(Qt::transparent);
        }
        found = true;
        return pm;
    }
    // A colon that belongs to none of the prefixes above rules the name out, so names in the
    // container cannot contain one.
    if (src.contains(u':') || !a_.Container) return {};
    auto it = a_.Container->find(src);
    // An exact name wins; only then are the keys walked without regard to case. With several keys
    // differing only in case, the hash's order decides.
    if (it == a_.Container->end())
        for (auto j = a_.Container->begin(); j != a_.Container->end(); ++j)
            if (j.key().compare(src, Qt::CaseInsensitive) == 0) {
                it = j;
                break;
            }
    if (it == a_.Container->end()) return {};
    found = true;
    return it.value();
}

// Tags are told apart by their first one or two letters, so the longer tests must come before the
// single letters: BR, BO and BL before B, IM and IN before I, UL before U. A tag such as BIG
// therefore acts as bold. Values are read from the upper-case copy where case does not matter and
// from body where it does.
bool Layout::Tag(const QString& raw) {
    const bool closing = raw.startsWith(u'/');
    const QString body = closing ? raw.mid(1) : raw;
    const QString up = body.toUpper();
    const QChar c1 = up.isEmpty() ? QChar() : up[0];
    const QChar c2 = up.size() > 1 ? up[1] : QChar();
    auto restoreColor = [&] {
        // With Selected set, opening a link has left the colour alone, so closing it does too.
        if (!a_.Selected) cur_.Color = start_.Color;
    };

    if (c1 == u'B' && c2 == u'R') {
        if (!closing) {
            out_.PlainText += u'\r';
            // Forced, so a break on an empty line still produces one.
            EndLine(true);
        }
        return true;
    }
    if (c1 == u'B' && c2 == u'O') {
        if (!closing) {
            if (const auto bg = Attr(up, "BGCOLOR")) bodyBg_ = HTMLColor(*bg);
            // Read from body to keep the case of the picture's name. Draw paints the background
            // before the lines, so it lies under the whole text wherever the tag stands.
            if (const auto pic = Attr(body, "BACKGROUND")) {
                bool found = false;
                const QPixmap pm = FindPicture(*pic, found);
                if (found) bodyPicture_ = pm;
            }
        }
        return true;
    }
    if (c1 == u'B' && c2 == u'L') {
        cur_.Blink = !closing;
        if (closing) cur_.Color = start_.Color;
        return true;
    }
    if (c1 == u'B') {
        cur_.Font.setBold(!closing);
        return true;
    }
    if (c1 == u'H' && c2 == u'R') {
        if (!closing) {
            // Set before the line ends, so the rule belongs to the line being closed and is drawn
            // at its lower edge.
            line_.Rule = true;
            EndLine(true);
        }
        return true;
    }
    if (c1 == u'H' && c2 == u'I') {
        const QPalette pal = QApplication::palette();
        if (!closing) {
            cur_.Color = pal.color(QPalette::HighlightedText);
            cur_.Bg = pal.color(QPalette::Highlight);
        } else {
            cur_.Color = start_.Color;
            cur_.Bg = QColor();
        }
        return true;
    }
    if (c1 == u'I' && c2 == u'M') {
        if (closing) return true;
        const QString src = Attr(body, "SRC").value_or(QString());
        bool found = false;
        const QPixmap pm = FindPicture(src, found);
        if (!found || pm.isNull()) return true;  // a missing picture takes no room
        const int w0 = AttrInt(up, "WIDTH", 0), h0 = AttrInt(up, "HEIGHT", 0);
        // A given size counts only when both numbers are above zero. Otherwise the size is in
        // logical pixels: a pixmap of 64 with a device ratio of 2 takes 32.
        QSize size = w0 > 0 && h0 > 0 ? QSize(w0, h0) : pm.size() / std::max(1.0, pm.devicePixelRatio());
        if (a_.Printing) size = (QSizeF(size) * a_.ResFactor).toSize();
        const int avail = a_.Rect.width() - offset_;
        // A picture wider than the whole rectangle is not moved down, as a new line would not hold
        // it either. After the break the line has no items, so the second try goes through.
        if (!line_.Items.isEmpty() && a_.WordWrap && line_.Pen + size.width() >= avail && size.width() <= a_.Rect.width()) {
            EndLine();
            return false;
        }
        Item it;
        it.K = Item::Picture;
        it.S = cur_;
        it.Pen = line_.Pen;
        it.W = size.width();
        it.H = size.height();
        it.Pix = pm;
        it.PicSize = size;
        line_.MaxH = std::max(line_.MaxH, it.H);
        if (const auto al = Attr(up, "ALIGN")) {
            if (al->startsWith(QStringLiteral("TOP"))) line_.LiftMode = 1;
            else if (al->startsWith(QStringLiteral("MIDDLE"))) line_.LiftMode = 2;
        }
        line_.Items.push_back(it);
        line_.Pen += it.W;
        line_.TrailingBlank = 0;
        // A break needs a blank before it, so the word directly after a picture stays beside it.
        line_.EndsWithBlank = false;
        return true;
    }
    if (c1 == u'I' && c2 == u'N') {
        // The pen moves only to the right: X of 50 with the pen at 70 changes nothing, so text is
        // never set over earlier text.
        if (!closing) line_.Pen = std::max(line_.Pen, AttrInt(body, "X", line_.Pen));
        return true;
    }
    if (c1 == u'I') {
        cur_.Font.setItalic(!closing);
        return true;
    }
    if (c1 == u'A') {
        if (!closing) {
            // The first quoted value is the target, whatever its attribute is called. Anchors are
            // numbered in text order, so a number found by a measuring run means the same link
            // when it comes back as HoverAnchor.
            anchorValues_.push_back(Attr(body, "").value_or(QString()));
            const int n = static_cast<int>(anchorValues_.size()) - 1;
            cur_.Anchor = n;
            // Without Hover each link is underlined and takes the hover background if one is set;
            // with it, only the link under the pointer does.
            const bool underlined = !a_.Hover || n == a_.HoverAnchor;
            cur_.Font.setUnderline(underlined);
            if (underlined && a_.HoverColor.isValid()) cur_.Bg = a_.HoverColor;
            if (!a_.Selected)
                cur_.Color = a_.Hover && n == a_.HoverAnchor && a_.HoverFontColor.isValid() ? a_.HoverFontColor
                                                                                             : a_.LinkColor;
        } else {
            cur_.Anchor = 0;
            cur_.Font.setUnderline(false);
            cur_.Bg = QColor();
            restoreColor();
        }
        return true;
    }
    if (c1 == u'E') {
        cur_.Error = !closing;
        return true;
    }
    if (c1 == u'F') {
        if (!closing) {
            if (const auto face = Attr(up, "FACE")) cur_.Font.setFamily(gfx::SubstituteFace(face->toStdString()));
            // The leading blank keeps this from finding the end of "BGCOLOR".
            if (const auto col = Attr(up, " COLOR"); col && !a_.Selected) cur_.Color = HTMLColor(*col);
            if (const auto bg = Attr(up, "BGCOLOR")) cur_.Bg = HTMLColor(*bg);
            const int size = AttrInt(up, "SIZE", 0);
            if (size > 0) {
                static const int kSizes[] = {8, 10, 12, 14, 16};
                // Sizes 1 to 5 pick from the table and larger ones are points: 3 gives 12 points,
                // 20 gives 20.
                const int pt = size <= 5 ? kSizes[size - 1] : size;
                cur_.Font.setPixelSize(gfx::PointsToPixels(pt));
            }
        } else {
            // The starting family and size come back, not those of an enclosing font tag, so font
            // tags do not nest. Bold and italic are left alone.
            cur_.Font.setFamily(start_.Font.family());
            // A QFont set in points reports a pixel size of -1, so the size is restored in the
            // unit it was given in.
            if (start_.Font.pixelSize() > 0) cur_.Font.setPixelSize(start_.Font.pixelSize());
            else cur_.Font.setPointSizeF(start_.Font.pointSizeF());
            if (!a_.Selected) {
                cur_.Color = start_.Color;
                cur_.Bg = QColor();
            }
        }
        return true;
    }
    if (c1 == u'L') {
        if (closing) {
            EndLine();
            return true;
        }
        // An item without a closing tag is ended by the next one. The fresh line has Li off, so
        // reading the tag again adds the bullet.
        if (line_.Li) {
            EndLine();
            return false;
        }
        line_.Li = true;
        // At level 2 the bullet stands 24 pixels in and the text 36; odd levels show a dot and
        // even ones an "o".
        line_.Pen += kListStep * level_;
        Item it;
        it.K = Item::Bullet;
        it.Shown = level_ % 2 == 1 ? QString(QChar(0x2022)) : QStringLiteral("o");
        it.S = cur_;
        it.Pen = line_.Pen;
        const QFontMetrics fm(cur_.Font);
        it.W = fm.horizontalAdvance(it.Shown);
        it.H = fm.lineSpacing();
        line_.MaxH = std::max(line_.MaxH, it.H);
        line_.Items.push_back(it);
        line_.Pen += kListStep;
        line_.TrailingBlank = 0;
        line_.EndsWithBlank = false;
        return true;
    }
    if (c1 == u'O') {
        // The offset both moves lines to the right and narrows the room for wrapping; a negative
        // value counts as 0.
        if (closing) offset_ = 0;
        else if (c2 == u'F') offset_ = std::max(0, AttrInt(body, "X", 0));
        return true;
    }
    if (c1 == u'P') {
        if (closing) {
            // The line must end before the background is cleared, or the paragraph's last line
            // would lose it. Alignment and indent stay in force until another tag changes them.
            EndLine();
            paraBg_ = QColor();
            return true;
        }
        if (const auto al = Attr(up, "ALIGN")) {
            if (*al == QStringLiteral("RIGHT")) align_ = 1;
            else if (*al == QStringLiteral("CENTER")) align_ = 2;
            else if (*al == QStringLiteral("LEFT")) align_ = 0;
        }
        // Without the attribute the indent of the paragraph before carries on.
        indent_ = AttrInt(up, "INDENT", indent_);
        if (const auto bg = Attr(up, "BGCOLOR")) paraBg_ = HTMLColor(*bg);
        return true;
    }
    if (c1 == u'R') {
        cur_.Rotate = closing ? 0 : AttrInt(body, "A", 0);
        return true;
    }
    if (c1 == u'S') {
        // Either closing tag ends both positions. Opening needs the exact name, and what is left
        // after the shadow test switches strike-out.
        if (closing && c2 == u'U') {
            cur_.Sub = cur_.Sup = false;
        } else if (!closing && up == QStringLiteral("SUB")) {
            cur_.Sub = true;
        } else if (!closing && up == QStringLiteral("SUP")) {
            cur_.Sup = true;
        } else if (c2 == u'H') {
            cur_.Shadow = !closing;
        } else {
            cur_.Font.setStrikeOut(!closing);
        }
        return true;
    }
    if (c1 == u'U' && c2 == u'L') {
        if (!closing) {
            ++level_;
            EndLine();
        } else {
            // Surplus closing tags cannot push the level below 0, which would put bullets left of
            // the margin.
            level_ = std::max(0, level_ - 1);
        }
        return true;
    }
    if (c1 == u'U') {
        cur_.Font.setUnderline(!closing);
        return true;
    }
    if (c1 == u'Z') {
        // Hidden text takes no room and adds no item, and it is missing from the plain text too.
        cur_.Hidden = !closing;
        return true;
    }
    return true;  // not in the table: passed over
}

void Layout::Draw(QPainter& p) {
    const QRect& r = a_.Rect;
    // An inactive painter skips the drawing, while runs and picture boxes are still recorded, so
    // measuring and painting report the same layout.
    const bool paint = p.isActive();
    if (paint && bodyBg_) p.fillRect(r, *bodyBg_);
    if (paint && !bodyPicture_.isNull()) p.drawTiledPixmap(r, bodyPicture_);
    QRect focus;
    for (const Line& l : lines_) {
        const int top = r.top() + l.Top;
        if (paint && l.ParaBg.isValid()) p.fillRect(QRect(r.left(), top, r.width(), l.Height), l.ParaBg);
        // The lower edge of normal text, with the subscript room below it. With Sup 4, a height of
        // 16 and Sub 4 the line is 24 high and this lies 20 below its top; subscript then moves
        // down 4 and superscript up 4.
        const int bottom = top + l.Sup + (l.MaxH > 0 ? l.MaxH : l.EmptyH);
        const int rise = std::max(0, l.MaxH - ghHeight_);
        // Beside a picture 48 high with a starting font of 16, rise is 32: text is raised by 32
        // for TOP and 16 for MIDDLE. Bullets are not raised.
        const int lift = l.LiftMode == 1 ? rise : l.LiftMode == 2 ? rise / 2 : 0;
        for (const Item& it : l.Items) {
            const int x = l.X0 + it.Pen;
            const int shift = it.S.Sub ? l.Sub : it.S.Sup ? -l.Sup : 0;
            if (it.K == Item::Picture) {
                if (paint) p.drawPixmap(QRect(QPoint(x, bottom - it.H), it.PicSize), it.Pix);
                out_.PictureBoxes.push_back(QRect(QPoint(x, bottom - it.H), it.PicSize));
                continue;
            }
            const QFontMetrics fm(it.S.Font);
            const int baseline = bottom + shift - fm.descent() - (it.K == Item::Run ? lift : 0);
            const QString& shown = it.Shown;
            const int w = it.W;
            if (it.K == Item::Run) {
                // The line number comes from the address of l, so the loop must go over references
                // into lines_ and not over copies.
                THTMLRun run{shown, QRect(x, top, w, l.Height), static_cast<int>(&l - lines_.data()), it.S.Anchor,
                             baseline, it.S.Font.underline()};
                out_.Runs.push_back(run);
            }
            // A run shortened to nothing stays in the list of runs but has nothing to draw.
            if (shown.isEmpty()) continue;
            if (a_.FocusAnchor > 0 && it.S.Anchor == a_.FocusAnchor)
                focus |= QRect(x - 1, top, w + 2, l.Height);
            if (!paint) continue;
            p.save();
            p.setFont(it.S.Font);
            if (it.S.Bg.isValid()) p.fillRect(QRect(x, top, w, l.Height), it.S.Bg);
            auto text = [&](int dx, int dy, const QColor& c) {
                p.setPen(c);
                if (it.S.Rotate != 0) {
                    p.save();
                    // Moving the origin to the start of the baseline makes the text turn about
                    // that point. QPainter turns clockwise, so the negated angle turns it the
                    // other way.
                    p.translate(x + dx, baseline + dy);
                    p.rotate(-it.S.Rotate);
                    p.drawText(0, 0, shown);
                    p.restore();
                } else {
                    p.drawText(x + dx, baseline + dy, shown);
                }
                if (it.Underline >= 0 && it.Underline < shown.size()) {
                    const int ux = x + dx + fm.horizontalAdvance(shown.left(it.Underline));
                    const int uw = fm.horizontalAdvance(shown.mid(it.Underline, 1));
                    p.fillRect(QRect(ux, baseline + dy + fm.underlinePos(), uw, 1), c);
                }
            };
            // The shadow must be drawn first so that the text lies over it.
            if (it.S.Shadow) text(a_.ShadowOffset, a_.ShadowOffset, a_.ShadowColor);
            // In the off phase the text is drawn in the background colour and keeps its place, so
            // blinking never moves the layout.
            text(0, 0, it.S.Blink && !a_.BlinkOn ? a_.BkColor : it.S.Color);
            if (it.S.Error) {
                p.setPen(Qt::red);
                // A wave of 1 pixel in steps of 2 under the run.
                const int y0 = baseline + fm.descent() - 1;
                // The height alternates between y0 and y0 - 1. A run 6 wide gets three strokes;
                // with 7 the last pixel is left out, so the wave never passes the run's end.
                for (int k = 0; x + 2 * k + 2 <= x + w; ++k)
                    p.drawLine(x + 2 * k, y0 - k % 2, x + 2 * k + 2, y0 - (k + 1) % 2);
            }
            p.restore();
        }
        if (l.Rule && paint) {
            p.save();
            p.setPen(Qt::black);
            const int y = top + l.Height;
            p.drawLine(l.X0, y, r.left() + r.width() - 1, y);
            p.restore();
        }
    }
    if (!focus.isNull() && paint) {
        p.save();
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawRect covers one pixel more than the rectangle's size with a pen of 1, hence the
        // reduction. One frame surrounds all parts of the link, even across lines.
        p.drawRect(focus.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

} // namespace

QColor HTMLColor(const QString& value) {
    const QString v = value.trimmed();
    if (v.startsWith(u'#')) {
        bool ok = false;
        const uint rgb = v.mid(1, 6).toUInt(&ok, 16);
        // Six digits are needed, so "#F00" gives black, and characters after the sixth digit are
        // ignored. fromRgb takes the colour as opaque although no alpha is given.
        return ok && v.size() >= 7 ? QColor::fromRgb(rgb) : QColor(Qt::black);
    }
    if (!v.contains(QStringLiteral("CL"), Qt::CaseInsensitive)) return Qt::black;
    const QString name = v.toLower();
    static const std::pair<const char*, QRgb> kStandard[] = {
        {"clred", 0xFF0000},   {"clblack", 0x000000},   {"clblue", 0x0000FF},  {"clgreen", 0x008000},
        {"claqua", 0x00FFFF},  {"clyellow", 0xFFFF00},  {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
        {"cllime", 0x00FF00},  {"clsilver", 0xC0C0C0},  {"clgray", 0x808080},  {"clolive", 0x808000},
        {"clnavy", 0x000080},  {"clpurple", 0x800080},  {"clteal", 0x008080},  {"clmaroon", 0x800000}};
    for (const auto& [n, rgb] : kStandard)
        if (name == QLatin1String(n)) return QColor::fromRgb(rgb);
    // The system colours, by their index.
    static const char* const kSystem[] = {
        "clbackground", "clactivecaption", "clinactivecaption", "clmenu", "clwindow", "clwindowframe",
        "clmenutext", "clwindowtext", "clcaptiontext", "clactiveborder", "clinactiveborder", "clappworkspace",
        "clhighlight", "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
        "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight", "clinfotext", "clinfobk"};
    for (unsigned i = 0; i < std::size(kSystem); ++i)
        if (name == QLatin1String(kSystem[i])) return gfx::ToQColor(gfx::SysColorFlag | (i + 1));
    return Qt::black;
}

bool IsOpenableLink(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.toString().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    // A bare "mailto:" has an empty path and is refused. The raw value is tested too, so the
    // scheme must stand at its very start.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty() && value.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty() && value.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive);
    return false;
}

QString StripHTMLTags(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("<BR>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("<HR>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == u'<') {
            const qsizetype close = s.indexOf(u'>', i + 1);
            // As in the layout, an unclosed "<" drops the rest of the text. Entities are not
            // decoded here.
            if (close < 0) break;
            i = close + 1;
            continue;
        }
        out += s[i++];
    }
    return out;
}

bool DrawHTMLText(QPainter* painter, const THTMLDrawArgs& args, THTMLDrawResult& out) {
    // The result is cleared first, so a caller may pass the same object again without old runs or
    // an old hit remaining.
    out = THTMLDrawResult();
    Layout l(args, out);
    l.Run();
    // A painter that was never begun is inactive, which gives Draw something to refer to when only
    // measuring.
    QPainter none;
    QPainter& p = painter ? *painter : none;
    if (painter) {
        // Draw changes fonts, pens and brushes, and the pair of calls gives the caller's painter
        // back as it was.
        painter->save();
        l.Draw(p);
        painter->restore();
    } else {
        l.Draw(p);
    }
    return out.OnAnchor;
}

} // namespace vlk
