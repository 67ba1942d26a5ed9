// The engine as the job driver sees it: each job's report is loaded, prepared and sent where the
// job says, with the process's settings, functions, connections and print driver.

#pragma once

#include "data/dictionary/dictionary.h"
#include "engine/export/export_types.h"
#include "shell/report_runner.h"
#include "shell/runtime.h"

namespace zdk {

class EngineRunner final : public ReportRunner {
 public:
  explicit EngineRunner(Runtime& runtime) : runtime_(runtime) {}
  EngineRunner(const EngineRunner&) = delete;

  bool RunOneReport(Job& job, LibraryFile& library, const LibraryDirectoryNode* report,
                    PageObserver& pages) override;

 private:
  Runtime& runtime_;
  ExportTypeTable exportTypes_;  // registered for the whole process
  DataDictionary dictionary_{runtime_.settings.dictionary};
};

}  // namespace zdk
