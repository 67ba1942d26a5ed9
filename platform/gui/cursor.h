// The wait cursor that long work shows.

#pragma once

namespace zdk::gui {

// On shows the wait cursor, once however often it is asked; off brings back the cursor it
// replaced. Does nothing while no Application exists.
void SetBusyCursor(bool busy);

// The wait cursor for as long as the object lives.
class BusyCursor {
 public:
  BusyCursor() { SetBusyCursor(true); }
  BusyCursor(const BusyCursor&) = delete;
  ~BusyCursor() { SetBusyCursor(false); }
};

}  // namespace zdk::gui
