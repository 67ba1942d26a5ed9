/*
 * Lists print devices, converts their settings to and from Qt, and runs print documents on either
 * a system queue through QPrinter or a PDF file through QPdfWriter. Settings go into a QPrinter by
 * ApplyMode and come back by ModeOf. Open settles resolution and sheet, so measuring works before
 * any document; StartDocument creates the PDF file, and StartPage lends the job's painter to the
 * Surface base until EndPage takes it back. EndDocument or Abort must close a document before the
 * next can start. Device and paper names are ANSI outside and converted at the border with Qt.
 */
#include "platform/gui/printer.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>
#include <cmath>

#include "platform/gui/application.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/surface_native.h"
#include "platform/gui/window_native.h"
#include "platform/os/code_page.h"

namespace zdk::gui {
namespace {

// Names no real file: Open does not pass it to a queue as an output file, and StartDocument
// refuses it for the PDF device.
constexpr char kPdfPort[] = "FILE:";
constexpr char kCreator[] = "zdkrun";
constexpr int kLetter = 1;
constexpr int kMaxPdfCopies = 9999;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr int kTenthsPerMillimetre = 10;

// The sheets that the PDF device offers, by their paper codes.
constexpr std::array<int, 10> kPdfPapers{1, 3, 4, 5, 7, 8, 9, 11, 13, 70};

bool IsPdfDevice(std::string_view device) { return os::EqualNoCase(device, kPdfDevice); }

// The print service is asked through the application; without one no queue is known.
bool CanAskQueues() {
  // The cast gives null both when there is no application and when it is a QCoreApplication
  // without a GUI.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A null info means either an unknown queue or no application to ask through; callers test isNull
// and treat both alike.
QPrinterInfo QueueInfo(std::string_view device) {
  return CanAskQueues() ? QPrinterInfo::printerInfo(ToQString(device)) : QPrinterInfo();
}

// For text that is UTF-8 already, such as the job's output file; ToQString would convert it from
// ANSI a second time.
QString QStringOf(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The size in tenths counts only with the user paper code and both sides above zero: 1000 by 1500
// is a sheet of 100 by 150 mm. ExactMatch keeps Qt from replacing it with a standard sheet of
// nearly that size. The mode's field bits are not consulted.
QPageSize PageSizeOf(const DeviceMode& mode) {
  if (mode.paperSize == kUserPaperSize && mode.paperWidth > 0 && mode.paperLength > 0) {
    return QPageSize(QSizeF(mode.paperWidth / double{kTenthsPerMillimetre},
                            mode.paperLength / double{kTenthsPerMillimetre}),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  }
  const QPageSize::PageSizeId id = QPageSize::id(mode.paperSize);
  // Qt answers Custom for a code it does not know; such a code, or the user code without a usable
  // size, falls back to Letter.
  return QPageSize(id == QPageSize::Custom ? QPageSize::Letter : id);
}

// Sides are rounded to tenths of a millimetre and stay portrait whatever the orientation: A4 gives
// 2100 by 2970.
PaperInfo PaperOf(const QPageSize& size) {
  const QSizeF millimetres = size.size(QPageSize::Millimeter);
  return {size.windowsId(), os::Utf8ToAnsi(size.name().toStdString()),
          static_cast<int>(std::lround(millimetres.width() * kTenthsPerMillimetre)),
          static_cast<int>(std::lround(millimetres.height() * kTenthsPerMillimetre))};
}

QPageLayout::Orientation OrientationOf(const DeviceMode& mode) {
  return mode.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The sheet in dots, as it lies.
Size SheetDots(const QPageSize& pageSize, QPageLayout::Orientation orientation, int dotsPerInch) {
  // From the size as it is defined, since Qt rounds it in other units.
  QSizeF inches = pageSize.size(QPageSize::Point) / kPointsPerInch;
  if (pageSize.definitionUnits() == QPageSize::Inch) inches = pageSize.definitionSize();
  // A4 is 210 mm wide, which makes 4961 dots at 600 per inch; Qt's rounded 595 points would make
  // 4958.
  if (pageSize.definitionUnits() == QPageSize::Millimeter) {
    inches = pageSize.definitionSize() / kMillimetresPerInch;
  }
  const Size portrait{static_cast<int>(std::lround(inches.width() * dotsPerInch)),
                      static_cast<int>(std::lround(inches.height() * dotsPerInch))};
  return orientation == QPageLayout::Landscape ? Size{portrait.height, portrait.width} : portrait;
}

// Also the template for a queue in DefaultDeviceMode, where ModeOf then overwrites the sheet,
// orientation, copies and resolution.
DeviceMode PdfDefaultMode() {
  DeviceMode mode;
  mode.device = kPdfDevice;
  mode.fields = static_cast<std::uint32_t>(DeviceField::Orientation) |
                static_cast<std::uint32_t>(DeviceField::PaperSize) |
                static_cast<std::uint32_t>(DeviceField::Copies) |
                static_cast<std::uint32_t>(DeviceField::PrintQuality);
  mode.paperSize = kLetter;
  mode.printQuality = kPdfDotsPerInch;
  return mode;
}

// A copy count below one becomes one, and a print quality of 0 leaves the printer at the
// resolution it has.
void ApplyMode(QPrinter& printer, const DeviceMode& mode) {
  printer.setPageSize(PageSizeOf(mode));
  printer.setPageOrientation(OrientationOf(mode));
  printer.setCopyCount(std::max(mode.copies, 1));
  if (mode.printQuality > 0) printer.setResolution(mode.printQuality);
}

// Takes a copy of the mode and replaces what the printer knows; device, fields and defaultSource
// pass through unchanged.
DeviceMode ModeOf(const QPrinter& printer, DeviceMode mode) {
  const QPageLayout layout = printer.pageLayout();
  const PaperInfo paper = PaperOf(layout.pageSize());
  // A sheet without a code of its own gets the user code, and the width and length set next let
  // PageSizeOf build the same sheet again.
  mode.paperSize = paper.code > 0 ? paper.code : kUserPaperSize;
  mode.paperWidth = paper.width;
  mode.paperLength = paper.length;
  mode.orientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
  mode.copies = printer.copyCount();
  mode.printQuality = printer.resolution();
  return mode;
}

}  // namespace

// Holds one of two sets: `printer` for a queue, kept as long as the job, or `file` and `writer`
// for the PDF device, which exist only while a document is open. The order of the members matters:
// they are destroyed from the last up, so the painter goes before the device it paints on, and the
// writer before its file.
struct PrintDocument::Job {
  DeviceMode mode;
  std::string outputFile;  // UTF-8
  bool pdf = false;
  QPageLayout layout;
  std::unique_ptr<QPrinter> printer;  // a system queue
  std::unique_ptr<QFile> file;        // the PDF device's file
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  bool inDocument = false;
  bool pageOpen = false;
  int pagesStarted = 0;
  PrintError lastError = PrintError::None;

  // Null for the PDF device outside a document, when there is no writer.
  QPaintDevice* Device() const {
    return printer ? static_cast<QPaintDevice*>(printer.get()) : writer.get();
  }
  // False for a queue, which has no file here; its failures are read from the printer's state.
  bool FileFailed() const { return file && file->error() != QFileDevice::NoError; }
  // Needs `file` to be still set, since the name is taken from it; callers reset it afterwards.
  void RemoveFile() {
    // Only a file of our own: never a device such as a terminal or a pipe.
    if (file && QFileInfo(file->fileName()).isFile()) file->remove();
  }
};

std::vector<PrintQueue> SystemPrintQueues() {
  std::vector<PrintQueue> queues;
  if (!CanAskQueues()) return queues;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    const std::string name = os::Utf8ToAnsi(info.printerName().toStdString());
    const std::string model = os::Utf8ToAnsi(info.makeAndModel().toStdString());
    // The port is the queue's own name, which Open recognises as meaning the queue and not an
    // output file.
    queues.push_back({name, model.empty() ? name : model, name});
  }
  return queues;
}

// The PDF device is answered from constants and works without an application. For a queue the
// papers and resolutions come from Qt, while the copy limit is the same constant. Sources stay
// empty for both.
std::unique_ptr<DeviceCapabilities> QueryDevice(std::string_view device) {
  auto capabilities = std::make_unique<DeviceCapabilities>();
  if (IsPdfDevice(device)) {
    capabilities->maxCopies = kMaxPdfCopies;
    for (const int code : kPdfPapers) {
      capabilities->papers.push_back(PaperOf(QPageSize(QPageSize::id(code))));
    }
    capabilities->resolutions = {kPdfDotsPerInch};
    return capabilities;
  }
  const QPrinterInfo info = QueueInfo(device);
  if (info.isNull()) return nullptr;
  capabilities->maxCopies = kMaxPdfCopies;
  for (const QPageSize& size : info.supportedPageSizes()) {
    capabilities->papers.push_back(PaperOf(size));
  }
  for (const int resolution : info.supportedResolutions()) {
    capabilities->resolutions.push_back(resolution);
  }
  return capabilities;
}

DeviceMode DefaultDeviceMode(std::string_view device) {
  if (IsPdfDevice(device)) return PdfDefaultMode();
  const QPrinterInfo info = QueueInfo(device);
  if (info.isNull()) return {};
  // A short-lived printer is made just to read the queue's defaults out of it.
  QPrinter printer(info, QPrinter::HighResolution);
  DeviceMode mode = PdfDefaultMode();
  mode.device = std::string(device);
  mode.fields |= static_cast<std::uint32_t>(DeviceField::DefaultSource);
  return ModeOf(printer, mode);
}

// The caller's mode changes only when the dialog is accepted; on every path that returns false it
// is left as it was.
bool EditDeviceMode(Window* owner, DeviceMode& mode) {
  if (!Application::HasDisplay()) return false;
  std::unique_ptr<QPrinter> printer;
  if (IsPdfDevice(mode.device)) {
    // The PDF device has no queue behind it, so the dialog gets a QPrinter set to PDF output that
    // serves to carry the settings.
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
  } else {
    const QPrinterInfo info = QueueInfo(mode.device);
    if (info.isNull()) return false;
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  ApplyMode(*printer, mode);
  QPageSetupDialog dialog(printer.get(), WidgetOf(owner));
  if (dialog.exec() != QDialog::Accepted) return false;
  const int quality = mode.printQuality;
  mode = ModeOf(*printer, mode);
  // ModeOf has just stored the resolution of the dialog's own printer; the caller's value goes
  // back, so that a 0 stays 0.
  if (IsPdfDevice(mode.device)) mode.printQuality = quality;
  return true;
}

// The PDF file is not created here but in StartDocument, so a path that cannot be written shows up
// there. `error` is set on success too, to None.
std::unique_ptr<PrintDocument> PrintDocument::Open(std::string_view device,
                                                   std::string_view outputFile,
                                                   const DeviceMode* mode, PrintError& error) {
  auto job = std::make_unique<Job>();
  auto native = std::make_unique<Native>();
  job->outputFile = os::AnsiToUtf8(outputFile);
  if (IsPdfDevice(device)) {
    job->pdf = true;
    job->mode = mode ? *mode : PdfDefaultMode();
    // The device opened wins over whatever name the given mode carries.
    job->mode.device = kPdfDevice;
    job->layout = QPageLayout(PageSizeOf(job->mode), OrientationOf(job->mode), QMarginsF());
    // Fixed whatever the mode's print quality says. StartDocument gives the writer the same
    // resolution, so what is measured now matches what is drawn later.
    native->dotsPerInchX = native->dotsPerInchY = kPdfDotsPerInch;
    native->physicalSize =
        SheetDots(job->layout.pageSize(), job->layout.orientation(), kPdfDotsPerInch);
  } else {
    const QPrinterInfo info = QueueInfo(device);
    if (info.isNull()) {
      error = PrintError::UnknownDevice;
      return nullptr;
    }
    job->mode = mode ? *mode : DefaultDeviceMode(device);
    job->mode.device = std::string(device);
    job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Has to come before the resolution and the rectangles are read below, since sheet,
    // orientation and quality all change them.
    ApplyMode(*job->printer, job->mode);
    // A queue's port is the queue itself; any other output names a file.
    const bool toFile = !job->outputFile.empty() && job->outputFile != kPdfPort &&
                        !os::EqualNoCase(outputFile, device);
    // For the queue "Office", an output of "office" goes to the queue, while "/tmp/a.pdf" is
    // written as a file.
    if (toFile) job->printer->setOutputFileName(QStringOf(job->outputFile));
    native->dotsPerInchX = job->printer->logicalDpiX();
    native->dotsPerInchY = job->printer->logicalDpiY();
    const QRect paper = job->printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = job->printer->pageRect(QPrinter::DevicePixel).toRect();
    native->physicalSize = {paper.width(), paper.height()};
    // How far the printable area lies in from the sheet's corner, in dots.
    native->printableOffset = {page.left() - paper.left(), page.top() - paper.top()};
  }
  error = PrintError::None;
  return std::unique_ptr<PrintDocument>(new PrintDocument(std::move(native), std::move(job)));
}

PrintDocument::PrintDocument(std::unique_ptr<Native> native, std::unique_ptr<Job> job)
    : Surface(std::move(native)), job_(std::move(job)) {}

// An open document has to be dropped here: the base destructor flushes glyphs after the job and
// its painter are gone, and Abort leaves the surface without a painter, so that flush draws
// nothing.
PrintDocument::~PrintDocument() {
  if (job_->inDocument) Abort();
}

const DeviceMode& PrintDocument::Mode() const { return job_->mode; }
bool PrintDocument::InDocument() const { return job_->inDocument; }
PrintError PrintDocument::LastError() const { return job_->lastError; }

// Painting does not begin yet; the first StartPage starts the painter. A refusal because a
// document is already open leaves LastError as it was.
bool PrintDocument::StartDocument(std::string_view title) {
  Job& job = *job_;
  if (job.inDocument) return false;
  job.pagesStarted = 0;
  job.lastError = PrintError::None;
  if (job.pdf) {
    if (job.outputFile.empty() || job.outputFile == kPdfPort) {
      job.lastError = PrintError::CannotCreateFile;
      return false;
    }
    job.file = std::make_unique<QFile>(QStringOf(job.outputFile));
    // From here on the former contents of an existing file are gone, even if the document is
    // aborted.
    if (!job.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      job.lastError = PrintError::CannotCreateFile;
      job.file.reset();
      return false;
    }
    // The writer gets the QFile and not a name, so that FileFailed can see write errors on it.
    job.writer = std::make_unique<QPdfWriter>(job.file.get());
    job.writer->setResolution(kPdfDotsPerInch);
    job.writer->setPageLayout(job.layout);
    job.writer->setTitle(ToQString(title));
    job.writer->setCreator(QString::fromLatin1(kCreator));
  } else {
    job.printer->setDocName(ToQString(title));
  }
  job.inDocument = true;
  return true;
}

bool PrintDocument::StartPage() {
  Job& job = *job_;
  if (!job.inDocument || job.pageOpen) return false;
  bool started = false;
  // Starting the painter opens the first sheet by itself; calling newPage for it as well would
  // leave a blank one in front.
  if (job.pagesStarted == 0) {
    started = job.painter.begin(job.Device());
  } else if (job.pdf) {
    started = job.writer->newPage();
  } else {
    started = job.printer->newPage();
  }
  if (!started || job.FileFailed()) {
    // Any failure of the PDF device counts as WriteFailed; a queue that refuses a page counts as
    // Aborted.
    job.lastError = job.FileFailed() || job.pdf ? PrintError::WriteFailed : PrintError::Aborted;
    return false;
  }
  ++job.pagesStarted;
  job.pageOpen = true;
  // One painter serves all pages, so a clip set on the last page would otherwise still hold on
  // this one.
  job.painter.setClipping(false);
  // From here until EndPage the Surface methods can draw; without a painter they draw nothing.
  native().painter = &job.painter;
  return true;
}

bool PrintDocument::EndPage() {
  Job& job = *job_;
  if (!job.pageOpen) return false;
  // Must come while the painter is still lent out, or the text still pending would be dropped.
  Flush();
  job.pageOpen = false;
  native().painter = nullptr;
  if (job.FileFailed()) {
    job.lastError = PrintError::WriteFailed;
    return false;
  }
  return true;
}

// Closes a page that is still open, its pending text included, so EndPage may be left out before
// it. The outcome is in the return value alone; LastError is not updated.
PrintError PrintDocument::EndDocument() {
  Job& job = *job_;
  if (!job.inDocument) return PrintError::None;
  Flush();
  job.pageOpen = false;
  native().painter = nullptr;
  // A document without pages still makes a whole file: one blank sheet.
  if (job.pagesStarted == 0) job.painter.begin(job.Device());
  const bool ended = !job.painter.isActive() || job.painter.end();
  job.inDocument = false;
  PrintError result = ended ? PrintError::None : PrintError::WriteFailed;
  if (job.pdf) {
    // The writer holds a pointer to the file, so it goes first. Errors are looked for after the
    // flush and again after the close, because buffered data may fail to reach a full disk only
    // then. The file object is kept until RemoveFile has had its name.
    job.writer.reset();
    if (!job.file->flush() || job.FileFailed()) result = PrintError::WriteFailed;
    job.file->close();
    if (job.FileFailed()) result = PrintError::WriteFailed;
    if (result != PrintError::None) job.RemoveFile();
    job.file.reset();
  } else if (job.printer->printerState() == QPrinter::Error) {
    result = PrintError::WriteFailed;
  } else if (job.printer->printerState() == QPrinter::Aborted) {
    result = PrintError::Aborted;
  }
  return result;
}

void PrintDocument::Abort() {
  Job& job = *job_;
  if (!job.inDocument) return;
  // The queue is told before the painter ends, since ending it on a live printer would finish the
  // job and send it.
  if (job.printer) job.printer->abort();
  job.pageOpen = false;
  native().painter = nullptr;
  Flush();  // without a painter: the glyphs are dropped
  if (job.painter.isActive()) job.painter.end();
  job.inDocument = false;
  if (job.pdf) {
    job.writer.reset();
    job.file->close();
    job.RemoveFile();
    job.file.reset();
  }
}

}  // namespace zdk::gui
