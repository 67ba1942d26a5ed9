/*
 * Empties a report before a load and settles its derived values after it. The reset draws its
 * starting values from fixed defaults, the report's own settings and the paths of its job, so
 * settings and job must be filled first. The second step needs the loaded fields and page numbers,
 * and takes a zero in the job to mean that the report's own value stands.
 */
#include "engine/load/model_reset.h"

#include "base/messages.h"
#include "engine/layout/layout.h"

namespace zdk {
namespace {

constexpr int kDefaultPitch = 10;
constexpr int kDefaultLinesPerInch = 10;

}  // namespace

void ResetReportModel(Report& report) {
  const Job& job = report.job;
  report.version = 0;
  report.subVersion = 0;
  report.oemText = false;
  report.ansiMemos = false;
  report.formats = report.settings.formats;
  report.measureSystem = report.settings.measureSystem;

  // Objects first: the page list points into the fields and texts.
  report.pageObjects.clear();
  report.selectionField = nullptr;
  report.lists.Clear();
  report.fields = FieldList{};
  report.tables = RelationSlots{};
  report.dataSource.clear();
  report.masterPath = job.paths.master;
  report.textBlockFile.clear();
  report.defaultSlot = kMasterSlot;
  report.layoutHoldsFieldIds = false;
  report.countAllMarkedFields = false;
  report.rebuildLevelFile = false;
  report.doubleBuffers = false;
  report.selectionUsesLookAhead = false;
  report.criteria.clear();

  report.sortKeys = SortKeyTable{};
  report.print = PrintSettingsBlock{};
  // Has to follow the assignment above, which replaces the whole block.
  report.print.setting36 = true;
  report.groups = GroupTable{};
  report.lines.fill(ReportLine{});
  report.lastLine = -1;
  report.pitch = kDefaultPitch;
  report.gridLinesPerInch = kDefaultLinesPerInch;
  report.snapToGrid = false;
  report.texts.clear();
  report.boxes.clear();
  report.pictures.clear();
  report.labelCountField = kNoField;
  report.fontFile = job.paths.fontFile;

  report.pageBreakFlags = {};
  report.verticalFlag = false;
  report.geometry = PageGeometry{};
  report.paperSize = 0;
  report.printFile = job.paths.output;
  report.firstPage = 1;
  report.lastPage = kLastPossiblePage;
  report.exports = ExportSettings{};
  report.exportTypes.clear();
}

void RecomputeFieldWidths(Report& report) {
  for (FieldRecord& field : report.fields) field.displayWidth = FieldDisplayWidth(field);
  const Job& job = report.job;
  if (job.firstPage != 0) report.firstPage = job.firstPage;
  if (job.lastPage != 0) report.lastPage = job.lastPage;
  // Checked after the overrides because the two ends can come from different places: a report that
  // starts at page 5 with a job's last page of 3 gives 5 > 3 and ends the run.
  if (report.firstPage < 0 || report.firstPage > report.lastPage ||
      report.lastPage > kLastPossiblePage) {
    FatalError(Message::BadPageRange, {report.firstPage, report.lastPage});
  }
  if (job.copies != 0) report.print.copies = job.copies;
}

}  // namespace zdk
