#include "PageDevice.h"

#include "platform/core/Files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

namespace gfx {

PageMetrics MetricsOf(const QPageLayout& layout, int dpi) {
    PageMetrics m;
    m.DpiX = dpi;
    m.DpiY = dpi;
    m.FullPage = layout.fullRectPixels(dpi);
    return m;
}

PageDevice::~PageDevice() = default;

// ---- printer

PrinterDevice::PrinterDevice(QPrinter& printer) : printer_(printer) {
    printer_.setFullPage(true);
}

PrinterDevice::~PrinterDevice() { End(); }

PageMetrics PrinterDevice::Metrics() const {
    return MetricsOf(printer_.pageLayout(), printer_.resolution());
}

bool PrinterDevice::Begin() {
    if (begun_) return true;
    begun_ = painter_.begin(&printer_);
    return begun_;
}

bool PrinterDevice::NewPage() { return begun_ && !ended_ && printer_.newPage(); }

bool PrinterDevice::End() {
    if (!begun_ || ended_) return true;
    ended_ = true;
    return painter_.end() && printer_.printerState() != QPrinter::Error;
}

QString PrinterDevice::Name() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
        return QFileInfo(printer_.outputFileName()).fileName();
    return printer_.printerName();
}

// ---- PDF file

PdfDevice::PdfDevice(const QString& path, const QPageLayout& layout, int dpi)
    : path_(path), layout_(layout), dpi_(dpi) {
    layout_.setMode(QPageLayout::FullPageMode);
    layout_.setMargins(QMarginsF(0, 0, 0, 0));
}

PdfDevice::~PdfDevice() {
    if (begun_ && !ended_) Abandon();
}

PageMetrics PdfDevice::Metrics() const { return MetricsOf(layout_, dpi_); }

bool PdfDevice::Begin() {
    if (begun_) return true;
    // The target is checked now, so that a job that cannot end in a file does
    // not start; the file itself is written whole at End.
    const std::string target = path_.toStdString();
    const QFileInfo folder(QFileInfo(path_).absolutePath());
    if (!folder.isDir() || !folder.isWritable() || vlk::IsReplaceRefused(target)) return false;
    buffer_ = std::make_unique<QBuffer>();
    buffer_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    writer_->setResolution(dpi_);
    writer_->setPageLayout(layout_);
    writer_->setCreator(QStringLiteral("Velkor"));
    begun_ = painter_.begin(writer_.get());
    if (!begun_) {
        writer_.reset();
        buffer_.reset();
    }
    return begun_;
}

bool PdfDevice::NewPage() { return begun_ && !ended_ && writer_->newPage(); }

bool PdfDevice::End() {
    if (!begun_ || ended_) return true;
    ended_ = true;
    const bool painted = painter_.end();
    writer_.reset();
    const QByteArray bytes = buffer_->data();
    buffer_.reset();
    // A document the writer did not finish (no end-of-file mark) is no PDF;
    // the save checks each write and keeps the old file on any failure.
    // A view: trimming the array itself would copy the whole document.
    const bool whole = painted && QByteArrayView(bytes).trimmed().endsWith("%%EOF");
    return whole && vlk::AtomicWriteFile(path_.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void PdfDevice::Abandon() {
    ended_ = true;
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    buffer_.reset();
}

QString PdfDevice::Name() const { return QFileInfo(path_).fileName(); }

// ---- preview image

ImageDevice::ImageDevice(const PageMetrics& metrics, QSize imageSize)
    : metrics_(metrics), image_(imageSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

ImageDevice::~ImageDevice() { End(); }

// The preview renders one page per job step and ends each: it begins again.
bool ImageDevice::Begin() {
    if (painter_.isActive()) return true;
    begun_ = painter_.begin(&image_);
    ended_ = false;
    return begun_;
}

bool ImageDevice::NewPage() {
    if (!painter_.isActive()) return false;
    painter_.save();
    painter_.resetTransform();
    painter_.fillRect(image_.rect(), Qt::white);
    painter_.restore();
    return true;
}

bool ImageDevice::End() {
    ended_ = true;
    return !painter_.isActive() || painter_.end();
}

} // namespace gfx
