#include "platform/qt/message_box_entry.h"

#include <QApplication>
#include <string>

#include "platform/qt/application_setup.h"
#include "platform/qt/dialogs.h"

extern "C" __attribute__((visibility("default"))) int kelvarin_show_message_box(const char* program, const char* text,
                                                                                const char* title,
                                                                                int warning) noexcept {
    try {
        // Qt keeps argc and argv for the application's life; they name the windows' class.
        std::string name = program;
        int argc = 1;
        char* argv[] = {name.data(), nullptr};
        // One application per box: it ends with the box, so nothing of Qt runs while the program goes on.
        QApplication app(argc, argv);
        kelvarin::qt::PrepareApplication();
        kelvarin::qt::RunMessageBox(text, title,
                                    warning != 0 ? kelvarin::BoxIcon::Warning : kelvarin::BoxIcon::Information);
        return 0;
    } catch (...) {  // nothing may be thrown across into the program
        return 1;
    }
}
