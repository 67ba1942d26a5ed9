// What a job changes in a loaded report before it runs: its sort keys and groups, and the window
// that the preview opens in.

#pragma once

#include "model/report.h"

namespace zdk {

// The first field that the report stores itself (not a derived one) with this name, of the
// table whose alias is `alias` when one is given; a table of no slot counts as the master.
// Without an alias the name must be unique among the tables. Null when none fits.
FieldRecord* FindFieldByAlias(const Report& report, std::string_view alias, std::string_view name);

// Whether the field can order the records, or can start a group.
bool IsSortableField(const FieldRecord& field);
bool IsGroupableField(const FieldRecord& field);

// Each of the job's RI_SORTn, and then its RI_GROUPn, in order up to the first that is empty,
// takes the place of the report's own entry n. A field that cannot be used, a field used twice
// as a sort key, or a setup that cannot run ends the run.
void ApplySortOverrides(Report& report);
void ApplyGroupOverrides(Report& report);

// What the screen allows a preview window, in pixels.
struct ScreenMetrics {
  int dpiY = 96;
  int fullWidth = 1024;  // the client area of a maximised window
  int fullHeight = 768;
  int dialogFrame = 3;  // across one side
};

// The job's window settings must fit the screen, else the run ends. `isWindow` says whether a
// handle names a window.
void CheckWindowParams(const WindowSettings& window, const ScreenMetrics& screen,
                       bool (*isWindow)(int handle));

}  // namespace zdk
