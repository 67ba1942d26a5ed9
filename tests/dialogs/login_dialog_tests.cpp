/*
 * Opens the login dialog through DialogLoginPrompt::Ask, with a script typing as the user would,
 * and checks the returned login. Cancelling gives an empty result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "data/dialogs/login_dialog.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk {
namespace {

using test::ControlAs;
using test::DialogScript;
using test::FocusedControl;
using test::Press;
using test::Type;

TEST(LoginDialog, AsksForThePasswordWithoutShowingIt) {
  std::string prompt;
  int focused = 0;
  // Starts as Normal, so that Password at the end can only have been read from the edit.
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  DialogScript script;
  script.Then("Log In", [&](QDialog& dialog) {
    prompt = ControlAs<QLabel>(dialog, 100).text().toStdString();
    focused = FocusedControl(dialog);
    // The keys go to whichever control has the focus, so this also depends on the dialog starting
    // on the password.
    Type(dialog, "s3cret");
    echo = ControlAs<QLineEdit>(dialog, 102).echoMode();
    test::SaveScreenshot(dialog, "DLogin");
    Press(dialog, Qt::Key_Return);
  });
  DialogLoginPrompt login;
  const std::optional<db::LoginPrompt::Login> answer = login.Ask("Sales", "ann", "PostgreSQL");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->user, "ann");
  EXPECT_EQ(answer->password, "s3cret");
  EXPECT_EQ(prompt, "Log in to Sales (PostgreSQL).");
  EXPECT_EQ(focused, 102) << "a known user goes straight to the password";
  EXPECT_EQ(echo, QLineEdit::Password);
}

TEST(LoginDialog, CancelGivesNoLogin) {
  DialogScript script;
  script.Then("Log In", [&](QDialog& dialog) {
    // What was typed before Escape is dropped: the result is empty, not a login for bob.
    Type(dialog, "bob");
    Press(dialog, Qt::Key_Escape);
  });
  DialogLoginPrompt login;
  EXPECT_FALSE(login.Ask("Sales", "", ""));
}

}  // namespace
}  // namespace zdk
