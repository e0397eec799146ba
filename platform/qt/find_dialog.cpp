/*
 * Lets the user pick a TV from lines that come either from a search running behind the dialog or
 * from listings already at hand. Both ways go through AddLine, which keeps each line tied to its
 * listing, so the picked line leads back to the TV. The search's callbacks write to the dialog's
 * widgets and to a local vector, so it is cancelled before the function returns a pick.
 */
#include "platform/qt/find_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/tv_finding.h"
#include "platform/qt/frame_place.h"
#include "platform/qt/tv_search_loader.h"

namespace kelvarin::qt {
namespace {

// Each line keeps the place of its TV in `shown`.
void AddLine(QListWidget* list, std::vector<TvListing>& shown, const TvListing& tv) {
    // A description's names are UTF-8, unlike the program's own texts.
    const std::string line = FoundTvLine(tv.name, tv.model, tv.address);
    auto* item = new QListWidgetItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), list);
    // The index this listing is about to get, so it is read before the push_back: the third TV's
    // line stores 2 and its listing is shown[2].
    item->setData(Qt::UserRole, static_cast<qulonglong>(shown.size()));
    shown.push_back(tv);
    // The first TV is selected at once, which also enables OK; later ones leave the user's choice
    // alone.
    if (list->count() == 1) list->setCurrentItem(item);
}

}  // namespace

std::optional<TvListing> RunFindDialog(QWidget* parent, const discovery::SearchOptions& options,
                                       const std::vector<TvListing>& listed) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromLatin1(kFindDialogTitle));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* status = new QLabel(QString::fromLatin1(kFindSearching));
    status->setObjectName(QStringLiteral("findStatus"));
    status->setWordWrap(true);
    auto* busy = new QProgressBar;
    busy->setObjectName(QStringLiteral("findProgress"));
    busy->setRange(0, 0);  // no end known: the bar runs to and fro
    busy->setTextVisible(false);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("foundTvs"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(status);
    layout->addWidget(busy);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.setMinimumSize(380, 260);

    // Connected before any line is added: the first AddLine selects its line, and OK has to hear
    // of it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog,
                     [list, ok] { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Declared before `search`, so that it outlives the search, whose callback holds a reference
    // to it.
    std::vector<TvListing> shown;
    std::unique_ptr<ModuleTvSearch> search;
    if (listed.empty()) {
        search = MakeTvSearch({[list, &shown](const discovery::FoundTv& tv) { AddLine(list, shown, ListingOf(tv)); },
                               [list, status, busy](const discovery::SearchSummary&) {
                                   busy->hide();
                                   status->setText(QString::fromLatin1(list->count() == 0 ? kFindNothing : kFindPick));
                               }});
        if (!search) {
            ShowTvSearchUnavailable();
            return std::nullopt;
        }
        search->Start(options);
    } else {
        for (const TvListing& tv : listed) AddLine(list, shown, tv);
        busy->hide();
        status->setText(QString::fromLatin1(kFindPick));
    }

    if (parent != nullptr) PlaceOver(dialog, *parent);
    // The pick is read from the current item, so an accept without one counts as a cancel.
    const bool picked = dialog.exec() == QDialog::Accepted && list->currentItem() != nullptr;
    // The user may close the dialog while the search still runs.
    if (search) search->Cancel();
    if (!picked) return std::nullopt;
    return shown.at(list->currentItem()->data(Qt::UserRole).toULongLong());
}

}  // namespace kelvarin::qt
