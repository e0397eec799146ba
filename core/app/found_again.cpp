/*
 * Keeps track of which TV, known by its udn, answers at the address in use, and looks for it again
 * when a connection fails. After an exchange that reached the TV, ExchangeEnded stores the udn,
 * from the user's pick or from a quiet search. After a failure, ConnectFailed starts a search and
 * Recover brings the callback waiting for its result; these two may finish in either order, and
 * Resolve runs once both are there. search_ records whose search is out, so that SearchEnded can
 * ignore the others.
 */
#include "core/app/found_again.h"

#include <utility>

#include "core/app/tv_finding.h"

namespace kelvarin {

std::string FoundAgainQuestion(const std::string& address) {
    return "Kelvarin found your TV at " + address + "; its address changed. Use the new address?";
}

std::string NowAnswersAtText(const std::string& address) {
    return "Your TV now answers at " + address + ". Change the address in Kelvarin's settings.";
}

FoundAgain::FoundAgain(Dialogs& dialogs, TvSearchHost& search, SettingsStore& store, UseAddress useAddress)
    : dialogs_(dialogs), tvSearch_(search), store_(store), useAddress_(std::move(useAddress)) {}

// The stored udn counts only for the address it was learned at; after a change of address it has
// to be learned again.
bool FoundAgain::Knows(const std::string& address) const {
    return !store_.Tv().udn.empty() && !address.empty() && store_.Tv().udnAt == address;
}

// A pick is only remembered here. It is stored once an exchange has reached that address, and a TV
// without a udn clears the earlier pick.
void FoundAgain::Picked(const TvListing& tv) {
    picked_.reset();
    if (!tv.udn.empty()) picked_ = KnownTv{tv.address, tv.udn};
}

void FoundAgain::ExchangeEnded(const ExchangeRecord& record) {
    if (!record.reached || record.address.empty()) return;
    if (Knows(record.address)) return;
    if (picked_ && picked_->address == record.address) {
        store_.LearnUdn(store_.Tv().address, picked_->address, picked_->udn);
        return;
    }
    // A search of the user's own is not cut short for this; nor is the same address asked about twice a run;
    // a command from the command line ends the program at once, before any search could end.
    if (search_ != Search::None || learnedFrom_ == record.address || commandLine_) return;
    learnedFrom_ = record.address;
    // The stored address is noted now, because it may change before the search ends.
    learnedFor_ = store_.Tv().address;
    search_ = Search::Learning;
    TvSearchRequest request = SearchRequest(store_.Tv().port);
    request.tvAddress = record.address;
    request.quiet = true;
    tvSearch_.StartTvSearch(request);
}

void FoundAgain::SearchEnded(const std::vector<TvListing>& found) {
    const Search search = search_;
    // Cleared before the results are handled, so that a new search can be started from then on.
    search_ = Search::None;
    if (search == Search::Learning) {
        for (const TvListing& tv : found) {
            if (tv.address == learnedFrom_ && !tv.udn.empty()) store_.LearnUdn(learnedFor_, tv.address, tv.udn);
        }
        return;
    }
    if (search != Search::Recovering || !recovering_) return;
    searchEnded_ = true;
    for (const TvListing& tv : found) {
        // Another TV at the old address, or any other TV, is not the one known.
        if (tv.udn == store_.Tv().udn && tv.address != failedAddress_) movedTo_ = tv.address;
    }
    if (outcome_) Resolve();
}

// State left from an earlier failure is cleared first, even when the address is not a known one,
// since Recover reads recovering_ next.
void FoundAgain::ConnectFailed(const std::string& address) {
    recovering_ = Knows(address);
    failedAddress_ = address;
    searchEnded_ = false;
    movedTo_.reset();
    outcome_ = nullptr;
    if (!recovering_) return;
    search_ = Search::Recovering;
    tvSearch_.StartTvSearch(SearchRequest(store_.Tv().port, store_.Tv().udn));
}

void FoundAgain::Recover(Outcome outcome) {
    if (!recovering_) {
        outcome(false);
        return;
    }
    outcome_ = std::move(outcome);
    // If the search is still out, SearchEnded calls Resolve later.
    if (searchEnded_) Resolve();
}

void FoundAgain::Resolve() {
    recovering_ = false;
    // The callback is taken out of the member before it is called, because it may lead to another
    // ConnectFailed, which resets these members. The address is copied below for the same reason.
    const Outcome outcome = std::move(outcome_);
    outcome_ = nullptr;
    if (!movedTo_) {
        outcome(false);
        return;
    }
    const std::string address = *movedTo_;
    const QuestionAnswer answer =
        commandLine_ ? QuestionAnswer::NobodyToAsk : dialogs_.AskYesNo(FoundAgainQuestion(address), kFoundAgainTitle);
    switch (answer) {
        case QuestionAnswer::Yes:
            // Noted as a pick, so that the next exchange reaching the new address stores it with
            // the known udn.
            picked_ = KnownTv{address, store_.Tv().udn};
            // The address has to be in place before outcome(true) lets the caller go on with it.
            useAddress_(address);
            outcome(true);
            return;
        case QuestionAnswer::No:
            break;
        case QuestionAnswer::NobodyToAsk:
            dialogs_.MessageBox(NowAnswersAtText(address), kFoundAgainTitle, BoxIcon::Information);
            break;
    }
    outcome(false);
}

}  // namespace kelvarin
