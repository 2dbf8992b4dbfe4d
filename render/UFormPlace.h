#pragma once
// Where top-level forms open and the place they keep.
//
// A stored place is the frame's top-left corner and the client size: under a
// window manager QWidget::move places the frame and resize sizes the client
// area, so a place read back from a window (pos() and size()) puts it where it
// was. setGeometry would put the client area at the stored corner and push the
// title bar above it, off the screen at (0,0).
//
// What the window manager adds is known only once a form is shown: for a short
// while after each show the frame is fitted onto the work area of its screen.
// A tool form without a place of the user's opens the first time beside the
// word it was opened for, where it has one, else beside the main window's
// text; never over the main window's menu and tool bars. A place becomes the
// user's once the form has been shown: one never shown keeps its first-place
// rule in every later session, though the settings hold a place for it.
//
// Windows that stay on top (the Assistant, the Strong's note window) cannot be
// covered by one that does not: a window that does not stay on top opens where
// none of them hides its title bar or most of it.
#include "render/UViewHost.h"
#include "store/UTypes.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace vlk {

// Whether windows get frames from a window manager that places them where
// asked (X11). Wayland places windows itself; a platform without a window
// system (offscreen) has neither frames nor a user's screen.
bool WindowSystemPlacesFrames();
// The frame moved, and shrunk where it is larger, so that it lies in work.
QRect FitFrame(const QRect& frame, const QRect& work);
// A tool form's first place: where a frame of size frame lies in work, clear
// of the strip of the main window's bars (from the main frame's top to the
// client area's top, over the main frame's width).
// - With a word (its rectangle; empty when the form has none): beside it and
//   clear of it: below it, else right of it, above it, left of it.
// - Else, or where no place beside the word is free: beside the main window,
//   right of its frame, else left of it, at the height of its client area;
//   where neither has room, over the client area's top right corner.
// Where there is room, the place also covers none of others (the program's
// other windows on the screen), else the nearest place beside them.
QPoint FirstPlace(QSize frame, const QRect& word, const QRect& mainFrame, const QRect& mainClient, const QRect& work,
                  const std::vector<QRect>& others = {});
// The same with a width between narrowest and the frame's: where the frame
// would cover the main window (no word given), the widest frame that fits
// beside it, when that is at least narrowest wide.
QRect FirstBounds(QSize frame, int narrowest, const QRect& word, const QRect& mainFrame, const QRect& mainClient,
                  const QRect& work, const std::vector<QRect>& others = {});
// A place for a frame that covers none of the rectangles in clear (the views
// whose text it would hide), within work: the frame's own place when it covers
// none of them, else the nearest place beside them that covers none; the
// frame's own place when there is no such place.
QPoint PlaceClearOf(const QRect& frame, const QRect& work, const std::vector<QRect>& clear);
// Whether a window that stays on top, over r, hides a frame: it covers the
// frame's title bar (its top titleHeight pixels) or more than half of it. A
// window that does not stay on top cannot be raised over it.
bool HidesFrame(const QRect& frame, int titleHeight, const QRect& r);
// A place for a frame that none of onTop hides (HidesFrame), within work: its
// own place when none does, else the nearest place clear of them all, else the
// nearest where none hides it; its own place when there is neither.
QPoint PlaceUnhidden(const QRect& frame, int titleHeight, const QRect& work, const std::vector<QRect>& onTop);

// Which FormBounds entries hold a place of the user's, as read at start-up:
// the form was shown in an earlier session (the others hold the default
// placements). Filled by the settings reader; constant while the program runs.
extern BoundedArray<bool, 0, FormBoundsCount - 1> FormBoundsStored;
// The forms shown in this session: from its first showing on, a form's place
// is the user's (moved, sized, or left where it was).
extern BoundedArray<bool, 0, FormBoundsCount - 1> FormShown;
// Whether the place under tag is the user's: read as such, or shown since.
bool HoldsUsersPlace(int tag);
// The main window's frame and the client area below its bars, in global
// coordinates; set by the main window. Empty rectangles when not shown.
extern std::function<QRect()> MainFrameArea;
extern std::function<QRect()> MainClientArea;
// What the window manager adds around the main window's client area.
extern std::function<QMargins()> MainFrameMargins;

// Applies FormBounds[tag] to the form (its size too, unless withSize is false)
// and keeps the form's frame on the screen whenever it is shown. The form is
// listed under its tag for the layout saver, and its showings are counted
// (FormShown). A form that places itself at every use passes firstPlace false.
void PlaceForm(QWidget* form, int tag, bool withSize = true, bool firstPlace = true);
// Keeps a form's frame on the screen after each show, without a stored place;
// with firstPlace its first showing puts it where FirstPlace says, narrowed
// down to narrowest where it fits beside the main window only so.
void KeepFrameOnScreen(QWidget* form, bool firstPlace = false, int narrowest = 0);
// Counts the showings of a form kept under tag that PlaceForm does not place.
void CountShowings(QWidget* form, int tag);
// Every window of the program that does not stay on top, when it is shown,
// goes where none that stays on top hides it (PlaceUnhidden), and keeps its
// frame on the screen; the main window excepted. Installed once at start-up.
void KeepWindowsUnhidden();
// The word (global rectangle; empty when none) a placed form is being opened
// for: its first place lies beside it.
void SetFirstPlaceNear(QWidget* form, std::function<QRect()> word);
// Puts a shown or about to be shown form where FirstBounds says for word
// (empty when none), as a first showing does.
void PlaceFirstBeside(QWidget* form, const QRect& word, int narrowest = 0);
// The form's place as stored: frame corner and client size (the normal place
// of a maximised or minimised window).
TFormBounds PlaceOf(const QWidget* form);
// What the window manager adds around the form: its own frame once known,
// else the main window's.
QMargins FrameMarginsOf(const QWidget* form);
// The form's frame as it stands, or as it will stand once framed.
QRect FrameOf(const QWidget* form);
// The form's frame placed on outer (global coordinates): the client area gets
// outer less the frame.
void PlaceFrame(QWidget* form, const QRect& outer);
// The form placed under tag, or null.
QWidget* PlacedForm(int tag);

} // namespace vlk
