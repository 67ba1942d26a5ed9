// What the engine works with: the things that last for the whole process, and those of one report.

#pragma once

#include "base/run_counters.h"
#include "data/report_data.h"
#include "data/source/connections.h"
#include "engine/export/export_types.h"
#include "engine/fonts/printer_fonts.h"
#include "engine/format/run_needs.h"
#include "engine/page_driver.h"
#include "engine/print/dialog_host.h"
#include "expr/udf_library.h"

namespace zdk {

// The shell implements this to keep the status file current.
class PageObserver {
 public:
  virtual void OnPageEnd(bool anyRecordPrinted) = 0;

 protected:
  ~PageObserver() = default;
};

struct Engine {
  const Settings& settings;
  const UdfLibrary& functions;
  Connections& connections;
  PageDriver& printDriver;
  ExportTypeTable& exportTypes;
  PageObserver& pageObserver;
  DataDictionary* dictionary = nullptr;  // lives as long as the process
  bool silentWithoutRecords = false;     // the /H switch
  // The login of the reports' connections (/U and /P). Each job connects with it and its own
  // RI_DB as the database, which never carries over to the next job.
  Login reportLogin;
  // Where the dialogs of printing and the preview are shown; null when nobody can see them.
  DialogHost* dialogs = nullptr;
};

struct ReportSession {
  ReportSession(const Engine& itsEngine, Job& job)
      : engine(itsEngine),
        report(engine.settings, job),
        data(report, engine.connections, engine.functions),
        counters(job) {
    data.dictionary = engine.dictionary;
    InstallRunNeeds(data);
  }

  const Engine& engine;
  Report report;  // its `printer` is the current one
  ReportData data;
  PrinterFontTable fonts;  // of that printer
  RunCounters counters;
};

}  // namespace zdk
