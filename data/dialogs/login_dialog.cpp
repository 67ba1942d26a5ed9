#include "data/dialogs/login_dialog.h"

#include "base/dialog_support.h"
#include "base/messages.h"

namespace zdk {
namespace {

constexpr char kLoginTemplate[] = "DLogin";
constexpr int kPromptText = 100;
constexpr int kUser = 101;
constexpr int kPassword = 102;
constexpr int kMaxLoginText = 128;

}  // namespace

std::optional<db::LoginPrompt::Login> DialogLoginPrompt::Ask(std::string_view sourceName,
                                                             std::string_view user,
                                                             std::string_view driverText) {
  std::optional<Login> login;
  RunModalDialog(MessageOwnerWindow(), kLoginTemplate,
                 [&](gui::Dialog& dialog, const gui::DialogEvent& event) {
                   if (event.kind == gui::DialogEventKind::Init) {
                     CenterWindow(dialog);
                     dialog.SetText(kPromptText, driverText.empty()
                                                     ? FormatMessage(Message::LoginTo, {sourceName})
                                                     : FormatMessage(Message::LoginWithDriver,
                                                                     {sourceName, driverText}));
                     dialog.SetTextLimit(kUser, kMaxLoginText);
                     dialog.SetTextLimit(kPassword, kMaxLoginText);
                     dialog.SetText(kUser, user);
                     dialog.Focus(user.empty() ? kUser : kPassword);
                     return true;
                   }
                   if (event.kind != gui::DialogEventKind::Command ||
                       event.notification != gui::Notification::None) {
                     return false;
                   }
                   if (event.control == gui::kOkButton) {
                     login = Login{dialog.Text(kUser), dialog.Text(kPassword)};
                     dialog.End(gui::kOkButton);
                     return true;
                   }
                   return false;
                 });
  return login;
}

}  // namespace zdk
