// The wait cursor that long work shows.

#pragma once

namespace zdk::gui {

// On shows the wait cursor, once however often it is asked; off brings back the cursor it
// replaced. Does nothing while no Application exists.
void SetBusyCursor(bool busy);

}  // namespace zdk::gui
