/*
 * Runs the layout pass on a session's report; fonts are assigned before objects are measured with
 * them.
 */
#include "engine/layout/layout.h"

namespace zdk {

void PrepareLayout(ReportSession& session) {
  Report& report = session.report;
  DriverMeasurer measurer(session.engine.printDriver);
  LayoutPass pass(report, measurer);
  pass.CountBandLines();
  session.fonts.AssignAllFonts(report);
  pass.ComputePageGeometry();
  pass.PositionLineObjects(false, false);
}

}  // namespace zdk
