// The settings window's login button and the login dialog, with the Secret Service of a private session
// (GNOME Keyring, through keyring_session.py) as the store: what the dialog shows, its masked password,
// and what OK, Cancel and Forget leave in the keyring.
#include "platform/qt/login_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/secret_service/linux_login_store.h"
#include "platform/secret_service/secret_service_store.h"
#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

// Without XDG_CONFIG_HOME the empty fallback keeps a null pointer out of std::string, and the path
// comes out as "/kelvarin/tv-login.secret-service".
std::string MarkerPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::string(config != nullptr ? config : "") + "/kelvarin/tv-login.secret-service";
}

// What the dialog showed when it opened.
struct DialogSeen {
    QString title;
    QString nameLabel;
    QString passwordLabel;
    QString name;
    QString password;
    // Starts as Normal, so the check for Password can only pass if the dialog opened and its field
    // was read.
    QLineEdit::EchoMode passwordEcho = QLineEdit::Normal;
    QString passwordShownAs;  // what the field draws after typing
};

enum class Press { Ok, Cancel, Forget };

// Gives null for no modal window, for one that is not a QDialog and for one with another title, so
// an error box is not taken for the login dialog.
QWidget* OpenLoginDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->windowTitle() == kLoginDialogTitle ? dialog : nullptr;
}

// Answers the next login dialog: types into the fields (a null text leaves the field alone), then presses.
void AnswerLoginDialog(DialogSeen& seen, const char* name, const char* password, Press press) {
    // Has to be set up before the click on the login button, as the tests read the results
    // straight after that click. `seen` is held by reference and must outlive the answer; the two
    // texts are held as bare pointers, which suits the string literals passed here.
    WhenOpened(OpenLoginDialog, [&seen, name, password, press](QWidget* w) {
        auto* nameField = w->findChild<QLineEdit*>("loginName");
        auto* passwordField = w->findChild<QLineEdit*>("loginPassword");
        auto* form = w->findChild<QFormLayout*>();
        seen.title = w->windowTitle();
        seen.nameLabel = qobject_cast<QLabel*>(form->labelForField(nameField))->text();
        seen.passwordLabel = qobject_cast<QLabel*>(form->labelForField(passwordField))->text();
        // The fields are read before any typing, so that name and password are what the dialog
        // itself filled in.
        seen.name = nameField->text();
        seen.password = passwordField->text();
        seen.passwordEcho = passwordField->echoMode();
        // The name field may open with the stored name in it, so it is emptied first; otherwise
        // that name could end up mixed with the typed one.
        if (name != nullptr) {
            nameField->clear();
            TypeText(nameField, QString::fromLatin1(name));
        }
        if (password != nullptr) TypeText(passwordField, QString::fromLatin1(password));
        // Read after the typing but before the button is pressed, while the dialog is still open.
        seen.passwordShownAs = passwordField->displayText();
        auto* buttons = w->findChild<QDialogButtonBox*>();
        switch (press) {
            case Press::Ok:
                buttons->button(QDialogButtonBox::Ok)->click();
                break;
            case Press::Cancel:
                buttons->button(QDialogButtonBox::Cancel)->click();
                break;
            case Press::Forget:
                w->findChild<QPushButton*>("forgetLogin")->click();
                break;
        }
    });
}

// The members build on each other in this order: the host takes the folder's path and the app
// takes the host's parts. They are destroyed in reverse, so the app goes before the host and the
// folder goes last.
struct LoginFixture : ::testing::Test {
    [[nodiscard]] virtual const char* Keyring() const { return "unlocked"; }
    kelvarin::testing::TempFolder folder;
    QtHost host{folder.Path(), secret_service::MakeLinuxLoginStore(true)};
    App app{host.Parts(), CommandLineRequest{}};

    void SetUp() override {
        // Keyring() is asked here and not in a constructor, where a derived fixture's override
        // would not be reached yet. A failed assertion skips the test's body, so no test runs
        // against a keyring in the wrong state.
        ASSERT_STREQ(std::getenv("KELVARIN_TEST_KEYRING"), Keyring()) << "run through keyring_session.py";
        host.Attach(app);
        host.Window().show();
    }
    // The keyring outlives a single test, so the login is removed after each one; the first test
    // counts on finding an empty name.
    void TearDown() override { host.Parts().loginStore.TvLoginStore().Forget(); }
    // The login as the next start of the program finds it.
    static std::optional<TvLogin> Stored() { return secret_service::SecretServiceLoginStore(MarkerPath()).Load(); }
    void ClickLoginButton() { QTest::mouseClick(host.Window().findChild<QPushButton*>("login"), Qt::LeftButton); }
};

TEST_F(LoginFixture, OkStoresWhatWasTypedAndTheNextOpeningShowsOnlyTheName) {
    DialogSeen first;
    // The escape \xe4 is one Latin-1 character, so the password has 11 characters, which is the
    // length expected below of what the field draws.
    AnswerLoginDialog(first, "admin", "p\xe4ss-word-1", Press::Ok);
    ClickLoginButton();
    EXPECT_EQ(first.title, "Kelvarin TV Login");
    EXPECT_EQ(first.nameLabel, "Login name:");
    EXPECT_EQ(first.passwordLabel, "Password:");
    EXPECT_EQ(first.name, "");
    EXPECT_EQ(first.passwordEcho, QLineEdit::Password);
    EXPECT_EQ(first.passwordShownAs.size(), 11);
    EXPECT_FALSE(first.passwordShownAs.contains("word")) << "the typed password is drawn masked";
    // Each Stored() call makes a new store object and loads through it, so these checks do not
    // rest on anything the host's own store remembers.
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(Stored()->name, "admin");
    EXPECT_EQ(Stored()->password, "p\xe4ss-word-1");

    DialogSeen second;
    // Null texts type nothing, so the dialog is seen just as it opened and is then closed by
    // Cancel.
    AnswerLoginDialog(second, nullptr, nullptr, Press::Cancel);
    ClickLoginButton();
    EXPECT_EQ(second.name, "admin");
    EXPECT_EQ(second.password, "") << "the stored password is never shown, not even masked";
    EXPECT_FALSE(app.FailureReported());
}

TEST_F(LoginFixture, CancelLeavesTheStoredLoginAndForgetRemovesIt) {
    // Saved through the host's store and not through the dialog, so the test does not depend on OK
    // working.
    ASSERT_TRUE(host.Parts().loginStore.TvLoginStore().Save({"admin", "old-password"}));
    DialogSeen seen;
    AnswerLoginDialog(seen, "someone else", "new-password", Press::Cancel);
    ClickLoginButton();
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(Stored()->name, "admin");
    EXPECT_EQ(Stored()->password, "old-password");

    // The same `seen` is filled again by this second opening. Its name is "admin" and not "someone
    // else", which shows that the cancelled text did not come back either.
    AnswerLoginDialog(seen, nullptr, nullptr, Press::Forget);
    ClickLoginButton();
    EXPECT_EQ(seen.name, "admin");
    EXPECT_FALSE(Stored().has_value());
    EXPECT_FALSE(app.FailureReported());
}

// Needs a session whose KELVARIN_TEST_KEYRING is "locked", so it cannot pass in the same run as
// the tests that want "unlocked".
struct LockedKeyring : LoginFixture {
    [[nodiscard]] const char* Keyring() const override { return "locked"; }
};

// On a desktop a locked keyring is its owner's to unlock: the login is not put elsewhere, and the user
// is told why it was not stored.
TEST_F(LockedKeyring, TheFailedSaveIsShownWithItsReason) {
    DialogSeen seen;
    AnswerLoginDialog(seen, "admin", "new-password", Press::Ok);
    QString title;
    QString text;
    // The second answer is set up before the click too, because the error box opens while that
    // click is still being handled. The login dialog is no QMessageBox, so the cast gives null for
    // it and this answer waits for the box.
    WhenOpened([] { return qobject_cast<QWidget*>(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); },
               [&title, &text](QWidget* w) {
                   // The static cast holds because the condition above lets only a QMessageBox
                   // through.
                   auto* box = static_cast<QMessageBox*>(w);
                   title = box->windowTitle();
                   text = box->text();
                   // The texts are copied first, then the box is closed so that the click on the
                   // login button can return.
                   box->button(QMessageBox::Ok)->click();
               });
    ClickLoginButton();
    EXPECT_EQ(title, "Kelvarin Error");
    EXPECT_TRUE(text.startsWith("The TV's login could not be stored.")) << text.toStdString();
    EXPECT_TRUE(text.contains("locked")) << text.toStdString();
    EXPECT_FALSE(Stored().has_value());
    EXPECT_FALSE(host.Parts().loginStore.TvLoginStore().Load().has_value()) << "nor in the file";
}

}  // namespace
}  // namespace kelvarin::qt::testing
