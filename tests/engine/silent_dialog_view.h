// A dialog view for stand-in hosts of the printing dialogs: it shows nothing, and answers as an
// empty dialog would.

#pragma once

#include <string>
#include <string_view>

#include "engine/print/dialog_host.h"

namespace zdk::test {

struct SilentDialogView final : DialogView {
  void SetTitle(std::string_view) override {}
  void SetText(int, std::string_view) override {}
  void Show(int, bool) override {}
  void Focus(int) override {}
  void SendCommand(int, std::intptr_t) override {}
  void End(int) override {}
  void ClearList(int) override {}
  int AddLine(int, std::string_view) override { return 0; }
  int Selection(int) const override { return -1; }
  void Select(int, int) override {}
  std::string LineText(int, int) const override { return {}; }
};

}  // namespace zdk::test
