// The dialogs of an export started with its dialog: the choice of the export's kind, and the
// options of the text, xBase and worksheet kinds. A registered export type chosen there takes over
// through its own library.

#pragma once

#include <functional>
#include <string>

#include <vector>

#include "model/report.h"
#include "platform/gui/window.h"

namespace zdk {

// A band by name, as the option dialogs list them: "Record", "Title", "1H-CITY" and so on.
std::string BandName(const Report& report, Band band);

// The bands whose records an xBase table or a worksheet can take, in the order offered.
const std::vector<Band>& ExportBandChoices();

// What the dialog asks of the exports.
struct ExportType {
  std::string name;
  std::string path;
};
struct ExportDialogServices {
  // The registered export types, those of ZDK.INI among them, in the order to offer.
  std::function<std::vector<ExportType>()> listTypes;
  // Registers the type chosen, calls its interactive entry and frees its library afterwards; true
  // when the library exported, so that nothing is left to do.
  std::function<bool(const ExportType& type)> runInteractiveType;
};

enum class ExportDecision {
  Export,   // export as report.exports now says
  Nothing,  // cancelled, or a library's export has done it all
};

// The export dialog: the kind chosen and its options become report.exports. The types of ZDK.INI
// are registered first. A file name that cannot be used ends the run.
ExportDecision RunExportDialog(Report& report, const ExportDialogServices& services,
                               const gui::Window* owner);

}  // namespace zdk
