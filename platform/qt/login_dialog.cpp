/*
 * Builds the login form, runs it modally and returns which button ended it. The button handlers
 * put the choice into the local `answer` and close the dialog; the fields are read only after
 * exec() has returned. Only Store writes to `login`, so Cancel and Forget leave the caller's
 * values as they were.
 */
#include "platform/qt/login_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/latin1.h"

namespace kelvarin::qt {

LoginAnswer RunLoginDialog(TvLogin& login) {
    QDialog dialog;
    dialog.setWindowTitle(QString::fromLatin1(kLoginDialogTitle));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* name = new QLineEdit(FromLatin1(login.name));
    name->setObjectName(QStringLiteral("loginName"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("loginPassword"));
    password->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Login name:"), name);
    fields->addRow(QStringLiteral("Password:"), password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button with DestructiveRole makes the box emit neither accepted nor rejected, so Forget
    // needs a click handler of its own.
    QPushButton* forget = buttons->addButton(QStringLiteral("&Forget"), QDialogButtonBox::DestructiveRole);
    forget->setObjectName(QStringLiteral("forgetLogin"));
    forget->setToolTip(QStringLiteral("Removes the stored login name and password."));
    LoginAnswer answer = LoginAnswer::Cancelled;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer = LoginAnswer::Store;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(forget, &QPushButton::clicked, &dialog, [&] {
        answer = LoginAnswer::Forget;
        // Forget closes with accept() as well: after a reject() the check behind exec() would turn
        // the answer into Cancelled.
        dialog.accept();
    });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(320);
    (login.name.empty() ? name : password)->setFocus();

    if (dialog.exec() != QDialog::Accepted) answer = LoginAnswer::Cancelled;
    if (answer == LoginAnswer::Store) {
        // Both fields are taken as they stand, an empty password included.
        login.name = ToLatin1(name->text());
        login.password = ToLatin1(password->text());
    }
    password->clear();
    return answer;
}

}  // namespace kelvarin::qt
