// Printers: the system's print queues, their capabilities and settings, and print documents, which
// are surfaces with pages. The device "PDF" is always there and writes a PDF file with real,
// searchable text in embedded fonts.

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/surface.h"

namespace zdk::gui {

class Window;

inline constexpr char kPdfDevice[] = "PDF";
inline constexpr int kPdfDotsPerInch = 600;

struct PrintQueue {
  std::string device;
  std::string driver;
  std::string port;
};

// The queues of the system's print service, without the PDF device. Empty without one.
std::vector<PrintQueue> SystemPrintQueues();

// What is set for a printer. The field bits say which members are meant.
enum class DeviceField : std::uint32_t {
  Orientation = 0x1,
  PaperSize = 0x2,
  PaperLength = 0x4,
  PaperWidth = 0x8,
  Copies = 0x100,
  DefaultSource = 0x200,
  PrintQuality = 0x400,
};

constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kUserPaperSize = 256;  // paperLength and paperWidth give the size

struct DeviceMode {
  std::string device;
  std::uint32_t fields = 0;  // DeviceField bits
  int orientation = kPortrait;
  int paperSize = 1;    // the paper codes of PaperInfo
  int paperLength = 0;  // 1/10 mm
  int paperWidth = 0;   // 1/10 mm
  int copies = 1;
  int defaultSource = 0;
  int printQuality = 0;  // dots per inch, 0 for the device's own
};

struct PaperInfo {
  int code = 0;  // 1 letter, 5 legal, 9 A4, ... as the printer names them
  std::string name;
  int width = 0;   // 1/10 mm, portrait
  int length = 0;  // 1/10 mm
};

struct PaperSource {
  int code = 0;
  std::string name;
};

struct DeviceCapabilities {
  bool canRotate = true;
  int maxCopies = 1;
  std::vector<PaperInfo> papers;
  std::vector<PaperSource> sources;
  std::vector<int> resolutions;  // dots per inch
};

// Null when the device is not known.
std::unique_ptr<DeviceCapabilities> QueryDevice(std::string_view device);
// What the device is set to by default; its device name is empty when the device is not known.
DeviceMode DefaultDeviceMode(std::string_view device);
// The printer's own settings dialog. False when cancelled or there is no display.
bool EditDeviceMode(Window* owner, DeviceMode& mode);

// Why a print document could not be made or filled.
enum class PrintError { None, UnknownDevice, CannotCreateFile, WriteFailed, Aborted };

// A document of pages. An open device measures (its resolution, sheet and fonts) before any
// document; pages are drawn between StartPage and EndPage, and nothing can be drawn outside them.
// EndDocument says whether all of it was written: a file that could not be written whole (a full
// disk too) is removed, and a print queue that failed says so.
class PrintDocument : public Surface {
 public:
  // Opens the device with the given settings, or the device's own when mode is null. A device
  // that prints to a file writes `outputFile`; the device "PDF" always does. Null, with the reason,
  // for a device that is not known.
  static std::unique_ptr<PrintDocument> Open(std::string_view device, std::string_view outputFile,
                                             const DeviceMode* mode, PrintError& error);
  ~PrintDocument() override;

  // One document at a time; another may follow once EndDocument or Abort ended it.
  bool StartDocument(std::string_view title);
  bool StartPage();
  bool EndPage();
  // None when the whole document was written. Ending without a document is None too.
  PrintError EndDocument();
  // Drops the document; nothing more is printed, and a file written so far is removed.
  void Abort();
  bool InDocument() const;
  // Why the last StartDocument, StartPage or EndPage failed.
  PrintError LastError() const;

  const DeviceMode& Mode() const;

  struct Job;

 private:
  PrintDocument(std::unique_ptr<Native> native, std::unique_ptr<Job> job);
  std::unique_ptr<Job> job_;
};

}  // namespace zdk::gui
