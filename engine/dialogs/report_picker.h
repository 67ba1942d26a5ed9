// The report picker: the reports of a library by name, each with the time it was saved, its
// description and the data source it keeps. The user picks one to run, and may choose another
// data source for it.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/library_file.h"
#include "data/source/connections.h"
#include "platform/gui/window.h"

namespace zdk {

// When a report was saved. A report without one has the year -1.
struct ReportStamp {
  int year = -1;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::string text;
};

// "mm/dd/yyyy  hh:mm:ss"; empty for a report without a stamp.
std::string FormatReportStamp(const ReportStamp& stamp);

struct PickerEntry {
  LibraryDirectoryNode node;  // its text is the report's data source
  ReportStamp stamp;
  std::string description;
};

// Every report of the library, sorted by name without regard to case, with names and texts in
// ANSI. Nothing when the library cannot be read; its state says why.
std::optional<std::vector<PickerEntry>> ReadPickerEntries(LibraryFile& library);

struct PickedReport {
  LibraryDirectoryNode entry;
  std::string dataSource;  // connected and current
};

struct PickerSettings {
  bool alwaysUseSameDataSource = false;  // ReadReportAlwaysUseSameDS
  std::string preselect;                 // the line that begins with this is selected first
};

// Nothing when the user cancelled. A library that cannot be read ends the run.
std::optional<PickedReport> RunReportPicker(LibraryFile& library, Connections& connections,
                                            const Login& login, const PickerSettings& settings,
                                            const gui::Window* owner);

}  // namespace zdk
