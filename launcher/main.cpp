// dazuve: offers the reports of the installed library and starts the runtime on the one chosen.

#include "launcher/installation_paths.h"
#include "launcher/report_launcher.h"
#include "launcher/report_list_dialog.h"
#include "platform/gui/application.h"
#include "platform/os/process.h"

int main(int argc, char** argv) {
  zdk::gui::Application application(argc, argv);
  zdk::launcher::ReportLauncher launcher(zdk::launcher::ReadInstallationPaths(),
                                         zdk::os::StartProgram);
  if (!zdk::launcher::RunLauncherWindow(launcher)) {
    zdk::os::WriteErrorLine("dazuve: the report list needs a display to be shown on.");
    return 1;
  }
  return 0;
}
