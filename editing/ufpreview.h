#pragma once
// The print preview: one page of a print job at a time as it will print, and
// beside it the grid of the print preset's page layout sizes. Editing a size
// and pressing Enter renders the page again, and a red dimension line on the
// page shows which distance the selected size controls.
//
// What is easy to get wrong:
// - Every cell is checked before any is taken: a cell that is no integer
//   leaves the settings as they were.
// - The grid is compared with the values the current job was begun with;
//   only a real change begins the job again.
// - The dY rows go into the line table in effect and into its pending copy,
//   so the settings dialog's OK does not take them back.
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace vlk {

struct TPageGeometry;

// A dimension line in page device units (sheet coordinates, the printable
// corner's offsets included): horizontal from A to B or vertical.
struct TLayoutSpan {
    bool Valid = false;
    bool Horizontal = true;
    std::int32_t A = 0, B = 0;
    bool operator==(const TLayoutSpan&) const = default;
};

inline constexpr int LayoutGridRows = 15;
using TLayoutValues = std::array<std::int32_t, LayoutGridRows>;

// The span of grid row `row` for the page of a job with values v (600-dpi
// units, the separator per mille) and the job's row height.
TLayoutSpan LayoutSpan(int row, const TPageGeometry& g, const TLayoutValues& v, std::int32_t rowHeight);
// The 15 values of target t as the grid shows them.
TLayoutValues LayoutValues(int target);
// The grid's names: "X0".."X6", "Y0".."Y3", the three dY rows and the separator.
std::string LayoutRowName(int row);

class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    void FillLayoutGrid();
    // Takes the grid into the settings; false when a cell is no integer (and
    // then nothing is written). changed: the values differ from the job's.
    bool ReadLayoutGrid(bool& changed);
    void ToolButton1Click();
    void ToolButton2Click();
    void StringGrid1Click();
    void StringGrid1KeyPress(int key);
    void ShowLayoutSpan();

    // The engine's side: places the window for a job and returns the room
    // for the page; shows the page image.
    QSize PlaceForJob();
    void ShowPage();
    void SetProgress(int percent);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* Image1 = nullptr;
    // The page image as shown, a dimension line included.
    QImage Shown;
    // The span drawn last, in image pixels.
    TLayoutSpan ShownSpan;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildUI();
    void LayoutContent();
    void DrawSpan(QImage& image, const TLayoutSpan& span);

    TLayoutValues jobValues_{};
    int contentTop_ = 0;
};

extern TfrmPreview* frmPreview;

} // namespace vlk
