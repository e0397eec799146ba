// "Start Kelvarin when I sign in" in the Qt settings window: a click on the real check box writes or removes
// the XDG autostart entry at once, the box shows what is on disk, and a failure shows a message box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"
#include "tests/support/child_process.h"

namespace kelvarin::qt::testing {
namespace {

// XDG_CONFIG_HOME points into a folder of the test's, before the host reads it, and back afterwards.
struct ConfigHome {
    kelvarin::testing::TempFolder config;
    std::string saved;
    bool wasSet = false;

    ConfigHome() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            saved = old;
            wasSet = true;
        }
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    }
    ~ConfigHome() {
        if (wasSet) {
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;
};

struct AutostartFixture : ConfigHome, HostFixture, ::testing::Test {
    TestPanel panel;  // the tray the window goes to and comes back from
    std::string entry = config.File("autostart/kelvarin.desktop");

    QCheckBox* Box() { return host.Window().findChild<QCheckBox*>("startAtSignIn"); }
    void Click() { QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(8, 12)); }
};

TEST_F(AutostartFixture, ClicksWriteAValidEntryAndRemoveIt) {
    host.Start();
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->isChecked());
    Click();
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_TRUE(app.StartAtSignIn());
    ASSERT_TRUE(std::filesystem::exists(entry)) << "written at once, not at Exit";
    const auto valid = kelvarin::testing::RunChild(DESKTOP_FILE_VALIDATE, {entry});
    EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;
    const std::string text = config.Read("autostart/kelvarin.desktop");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(text.find("\nExec=\"" + self + "\"\n"), std::string::npos) << "names the program that runs: " << text;
    Click();
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(folder.Exists("Kelvarin.ini")) << "nothing of it goes to the settings file";
}

TEST_F(AutostartFixture, TheBoxShowsTheEntryOnDiskAtLoadAndWhenTheWindowComesBack) {
    std::filesystem::create_directories(config.File("autostart"));
    config.Write("autostart/kelvarin.desktop", "[Desktop Entry]\nType=Application\nName=K\nExec=kelvarin\n");
    host.Start();
    EXPECT_TRUE(Box()->isChecked());
    app.ApplyClicked();
    std::filesystem::remove(entry);  // e.g. "kelvarin /AUTOSTART=OFF" meanwhile
    host.TrayEventArrived(RestoreRequested{});
    EXPECT_FALSE(Box()->isChecked());
}

TEST_F(AutostartFixture, AFailureShowsAMessageBoxAndTheBoxStaysUnticked) {
    config.Write("autostart", "");  // a file where the folder must go
    host.Start();
    QString seen;
    WhenOpened([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
               [&seen](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   seen = box->windowTitle() + ": " + box->text();
                   box->button(QMessageBox::Ok)->click();
               });
    Click();
    EXPECT_TRUE(seen.startsWith("Kelvarin Error: Kelvarin could not change the entry")) << seen.toStdString();
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_FALSE(app.StartAtSignIn());
}

}  // namespace
}  // namespace kelvarin::qt::testing
