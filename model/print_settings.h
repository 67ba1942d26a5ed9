// The page and output settings that a report is stored with.

#pragma once

#include <cstdint>
#include <string>

#include "model/layout_tables.h"

namespace zdk {

enum class OutputKind : std::uint8_t { Printer = 0, Display = 1, File = 2 };

// Lengths are in the report's measure: hundredths of an inch, or tenths of a millimetre.
struct PrintSettingsBlock {
  int pageHeight = 0;
  int topMargin = 0;
  int bottomMargin = 0;
  int pageMeasure6 = 0;  // the right margin
  int leftMargin = 0;
  int labelPitch = 0;
  int pageMeasure12 = 0;        // the fixed height of a detail row, or 0
  bool countBandLines = false;  // lines that come out blank are kept
  int linesPerInch = 0;
  int copies = 0;
  bool printDetails = false;
  bool landscape = false;
  int exportFormat = 0;
  bool setting26 = false;  // copies are collated
  int labelsAcross = 0;    // one less than a row holds
  OutputKind outputKind = OutputKind::Printer;
  int fontBits = 0;
  bool setting36 = true;
  bool setting38 = false;  // a line is as high as its font size, without measuring the font
  int pageWidth = 0;
  int labelsDown = 0;
  bool summaryOwnPages = false;
  bool setting48 = false;  // the detail band is kept on one page
  int setting50 = 0;       // the paper source
  int setting52 = 0;       // the number of snaking columns
};

// The print settings as composition wants them, from ComputePageGeometry.
struct PageGeometry {
  int topMargin = 0;  // 1/720 inch
  int bottomMargin = 0;
  int fixedDetailHeight = 0;
  int columnPitch = 0;  // layout pixels
};

struct PrinterChoice {
  std::string device;  // empty when there is none
  std::string driver;
  std::string port;

  bool operator==(const PrinterChoice&) const = default;
};

// Greater values stand for the registered export types.
enum class ExportKind : std::uint8_t { Text, Xbase, Worksheet };

struct ExportTarget {
  std::string file;
  Band band = Band::Detail;
};

struct ExportSettings {
  ExportKind kind = ExportKind::Text;
  ExportTarget text;
  ExportTarget xbase;
  ExportTarget worksheet;
  bool ansiText = true;
  bool bandPerLine = false;

  ExportTarget& Target(ExportKind of) {
    return of == ExportKind::Xbase ? xbase : of == ExportKind::Worksheet ? worksheet : text;
  }
  ExportTarget& Target() { return Target(kind); }
  const ExportTarget& Target() const {
    return kind == ExportKind::Xbase ? xbase : kind == ExportKind::Worksheet ? worksheet : text;
  }
};

// An export type that a report brings with it.
struct StoredExportType {
  std::string name;
  std::string path;
  std::string opaqueData;
  int showValue = 0;
};

}  // namespace zdk
