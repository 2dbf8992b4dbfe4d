#pragma once
// Page output for printing: a printer (or the PDF file its set-up names), a PDF
// file written directly, or an image for the print preview. The print engine
// sees only this interface: page metrics, a painter, and begin, new page and
// end with results.
//
// What is easy to get wrong:
// - A device is begun lazily, at the first page that is printed; a job that
//   prints no page must leave no document (no sheet, no file).
// - The PDF file is written to a temporary file in its folder and put in place
//   only when the document ended well; a failed or abandoned document leaves
//   no partial file behind (and an older file of that name as it was).
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QRect>
#include <QString>

#include <memory>

class QPrinter;
class QPdfWriter;
class QBuffer;

namespace gfx {

// Resolution in dots per inch and the whole sheet in device pixels (origin at
// the paper's corner).
struct PageMetrics {
    int DpiX = 600;
    int DpiY = 600;
    QRect FullPage;
    bool operator==(const PageMetrics&) const = default;
};

// The metrics of a page layout at a resolution.
PageMetrics MetricsOf(const QPageLayout& layout, int dpi);

class PageDevice {
public:
    virtual ~PageDevice();
    virtual PageMetrics Metrics() const = 0;
    // Starts the document; false when it cannot be started. Once only.
    virtual bool Begin() = 0;
    // A further sheet; false on failure.
    virtual bool NewPage() = 0;
    // Ends the document; false when it could not be completed. Nothing
    // happens when it was never begun.
    virtual bool End() = 0;
    // Active between Begin and End.
    QPainter* Painter() { return &painter_; }
    bool IsBegun() const { return begun_; }
    // What the messages call it: the printer's name or the file's.
    virtual QString Name() const = 0;

protected:
    QPainter painter_;
    bool begun_ = false;
    bool ended_ = false;
};

// The set-up's printer: a CUPS printer or the PDF file it names.
class PrinterDevice : public PageDevice {
public:
    explicit PrinterDevice(QPrinter& printer);
    ~PrinterDevice() override;
    PageMetrics Metrics() const override;
    bool Begin() override;
    bool NewPage() override;
    bool End() override;
    QString Name() const override;

private:
    QPrinter& printer_;
};

// A PDF file at a resolution, with the given page layout and no margins.
class PdfDevice : public PageDevice {
public:
    PdfDevice(const QString& path, const QPageLayout& layout, int dpi = 600);
    ~PdfDevice() override;
    PageMetrics Metrics() const override;
    bool Begin() override;
    bool NewPage() override;
    bool End() override;
    QString Name() const override;

private:
    void Abandon();
    QString path_;
    QPageLayout layout_;
    int dpi_;
    std::unique_ptr<QBuffer> buffer_;  // the document, written to path_ whole at End
    std::unique_ptr<QPdfWriter> writer_;
};

// The print preview's page: an image of the given size on a printer's metrics.
class ImageDevice : public PageDevice {
public:
    ImageDevice(const PageMetrics& metrics, QSize imageSize);
    ~ImageDevice() override;
    PageMetrics Metrics() const override { return metrics_; }
    bool Begin() override;
    // Fills the image white.
    bool NewPage() override;
    bool End() override;
    QString Name() const override { return QStringLiteral("Print Preview"); }
    QImage& Image() { return image_; }

private:
    PageMetrics metrics_;
    QImage image_;
};

} // namespace gfx
