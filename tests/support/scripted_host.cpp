/*
 * Plays the user and the system towards the core: a request measures the stack, leaves a line in
 * the log, and is answered from what the test has scripted. Scripted answers wait in queues and
 * are taken from the front, so a test fills them before the request comes; an empty queue means
 * cancelled, closed or No. Dialogs first dispatch what was posted, then take their answer. What
 * the user does in return, such as choosing from a menu, goes back through Post and so reaches the
 * App from the loop, not from inside the request.
 */
#include "tests/support/scripted_host.h"

#include <algorithm>
#include <utility>

#include "core/app/window_layout.h"

namespace kelvarin::testing {

ScriptedHost::ScriptedHost() {
    // Posting, not delivering, keeps the notice's end out of the ShowNotice call that runs this.
    // The handler holds `this`, so it stays tied to this very object.
    onNotice = [this](const Notice& /*notice*/) { Post(NoticeEnded{NoticeEndReason::TimedOut}); };
    // Notices and the re-opening cost tests no time: their intervals pass on the virtual clock.
    loop_.SetInstant(TimerId::NoticePass, true);
    loop_.SetInstant(TimerId::ReopenMenu, true);
}

void ScriptedHost::Note(std::string line) {
    // With `recording` off the line is dropped here, so callers need no check of their own.
    if (recording) log.push_back(std::move(line));
}

void ScriptedHost::Report(const std::string& title, const std::string& text) {
    reports_.push_back(title + ": " + text);
}

// --- the settings window ---

void ScriptedHost::SetWindowState(WindowState state) {
    NoteStackDepth();
    // GetWindowState answers from this field, so the core reads back what it set.
    windowState = state;
    Note(std::string("window state ") + StateName(state));
}

void ScriptedHost::SetWindowVisible(bool visible) {
    NoteStackDepth();
    windowVisible = visible;
    Note(visible ? "window shown" : "window hidden");
}

void ScriptedHost::SetTaskbarButtonVisible(bool visible) {
    NoteStackDepth();
    taskbarButtonVisible = visible;
    Note(visible ? "taskbar button shown" : "taskbar button hidden");
}

void ScriptedHost::ShowText(Control control, const std::string& text) {
    NoteStackDepth();
    Note(std::string("text ") + FindControl(control).name + " " + text);
}

void ScriptedHost::ShowTicked(Control control, bool ticked) {
    NoteStackDepth();
    Note(std::string("ticked ") + FindControl(control).name + (ticked ? " on" : " off"));
}

// --- dialogs ---

void ScriptedHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    NoteStackDepth();
    if (recording) messageBoxes.push_back({text, title, icon});
    Report(title, text);
    Note("message box " + title + ": " + text);
    // Comes last, so the box's line stands in the log ahead of whatever the dispatched events add.
    DispatchWhileModal();
}

std::string ScriptedHost::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                   Point topLeft) {
    NoteStackDepth();
    if (recording) inputBoxes.push_back({prompt, title, defaultText, topLeft});
    Note("input box " + title + " at " + PlaceText(topLeft));
    DispatchWhileModal();
    // The answer is taken only after the dispatch. If an event opens a second input box meanwhile,
    // that one takes the first answer: of "a" and "b", the inner box gets "a" and this one "b".
    if (inputAnswers.empty()) return {};
    std::string answer = std::move(inputAnswers.front());
    inputAnswers.pop_front();
    return answer;
}

LoginAnswer ScriptedHost::LoginDialog(TvLogin& login) {
    NoteStackDepth();
    // Name and password are kept before the answer can overwrite `login`, so the lists show what
    // the core passed in.
    loginDialogNames.push_back(login.name);
    loginDialogPasswords.push_back(login.password);
    Note("login dialog");
    DispatchWhileModal();
    if (loginAnswers.empty()) return LoginAnswer::Cancelled;
    const LoginDialogAnswer answer = loginAnswers.front();
    loginAnswers.pop_front();
    // Any other answer leaves the caller's login as it was.
    if (answer.answer == LoginAnswer::Store) login = answer.entered;
    return answer.answer;
}

QuestionAnswer ScriptedHost::AskYesNo(const std::string& text, const std::string& title) {
    NoteStackDepth();
    questions.push_back({text, title, BoxIcon::Information});
    Note("question " + title + ": " + text);
    DispatchWhileModal();
    if (questionAnswers.empty()) return QuestionAnswer::No;
    const QuestionAnswer answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<TvListing> ScriptedHost::FindTvDialog(const TvSearchRequest& search,
                                                    const std::vector<TvListing>& listed) {
    NoteStackDepth();
    findDialogsListed.push_back(listed);
    findDialogSearches.push_back(search);
    Note("find dialog");
    DispatchWhileModal();
    if (findAnswers.empty()) return std::nullopt;
    const std::optional<std::string> answer = std::move(findAnswers.front());
    findAnswers.pop_front();
    // A scripted nullopt cancels like an empty queue does, but uses up one answer, so a later
    // dialog can still pick a TV.
    if (!answer) return std::nullopt;
    // The core's own list is searched first, so for an address in both lists the core gets back
    // its own listing. The cast gives both pointers one type, which the braced list needs.
    for (const std::vector<TvListing>* shown :
         {&listed, static_cast<const std::vector<TvListing>*>(&findDialogFinds)}) {
        const auto tv =
            std::find_if(shown->begin(), shown->end(), [&answer](const TvListing& t) { return t.address == *answer; });
        if (tv != shown->end()) return *tv;
    }
    return TvListing{*answer, "", "", ""};
}

void ScriptedHost::StartTvSearch(const TvSearchRequest& request) {
    NoteStackDepth();
    ++tvSearches;
    tvSearchRequests.push_back(request);
    Note(request.udn.empty() ? std::string("tv search") : "tv search for " + request.udn);
}

// --- the tray ---

bool ScriptedHost::AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) {
    NoteStackDepth();
    // Kept before the outcome is known, so a refused icon counts as an attempt too.
    if (recording) {
        tooltips.push_back(tooltip);
        iconMenus.push_back(menu);
    }
    Note(trayAvailable ? "icon added" : "icon refused");
    return trayAvailable;
}

void ScriptedHost::RemoveTrayIcon() {
    NoteStackDepth();
    ++iconRemovals;
    Note("icon removed");
}

void ScriptedHost::TrayMenuChanged(const std::vector<MenuLine>& menu) {
    NoteStackDepth();
    if (recording) menuChanges.push_back(menu);
    Note("menu changed");
}

void ScriptedHost::PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) {
    NoteStackDepth();
    // Must precede the recording, which takes the pointer as the place of opening. With the
    // pointer at 500,500 and `returnTo` at 100,100, the log reads "menu at 100,100", or "menu at
    // 500,500" when the pointer cannot be moved.
    if (returnTo && pointerMovable) pointer = returnTo;
    // Busy is asked now because a command may be over by the time a test looks. Before Attach
    // there is no App, which counts as not busy.
    if (recording) menus.push_back({menu, returnTo, pointer, app_ != nullptr && app_->Busy()});
    Note("menu at " + PlaceText(pointer));
    if (menuChoices.empty()) return;
    const std::optional<MenuEntryId> choice = menuChoices.front();
    menuChoices.pop_front();
    // The toolkit hands the choice over once its menu has closed, from the loop.
    if (choice) Post(MenuEntryChosen{*choice, MenuSource::ProgramPopup});
}

bool ScriptedHost::ShowNotice(const Notice& notice) {
    NoteStackDepth();
    // A refused notice leaves only its log line: it is not in `notices` or Reports(), and
    // `onNotice` does not run.
    if (!noticesAvailable) {
        Note("notice refused");
        return false;
    }
    if (recording) notices.push_back(notice);
    Report(notice.title, notice.text);
    Note("notice " + notice.title + ": " + notice.text);
    // Runs while the core is still inside this request, so a handler that wants to send an event
    // should post it.
    if (onNotice) onNotice(notice);
    return true;
}

void ScriptedHost::EndNotice() {
    NoteStackDepth();
    ++noticeEnds;
    Note("notice over");
}

// --- the remote window and the network ---

void ScriptedHost::ShowRemoteWindow(const RemoteWindowView& view) {
    NoteStackDepth();
    if (recording) remoteShows.push_back(view);
    // A window shown where the core asked; where the desktop chose, it stays where it was.
    if (view.place) remotePlace = view.place;
    remoteShown = true;
    Note("remote window shown");
}

std::string ScriptedHost::RemoteStatusShown() const {
    // Answers from the two lists, which grow only while `recording` is on.
    if (!remoteStatuses.empty()) return remoteStatuses.back();
    return remoteShows.empty() ? std::string() : remoteShows.back().status;
}

void ScriptedHost::CloseRemoteWindow() {
    NoteStackDepth();
    ++remoteCloses;
    // RemoteWindowPlace now answers none, while `remotePlace` is kept for the next showing.
    remoteShown = false;
    Note("remote window closed");
}

void ScriptedHost::SetRemoteOnTop(bool onTop) {
    NoteStackDepth();
    remoteOnTop.push_back(onTop);
    Note(onTop ? "remote on top" : "remote not on top");
}

void ScriptedHost::RemoteStatusChanged(const std::string& text) {
    NoteStackDepth();
    if (recording) remoteStatuses.push_back(text);
    Note("remote status " + text);
}

std::optional<MacAddress> ScriptedHost::NeighbourMac(const std::string& dottedAddress) {
    NoteStackDepth();
    Note("neighbour table " + dottedAddress);
    const auto found = neighbours.find(dottedAddress);
    return found == neighbours.end() ? std::nullopt : std::optional<MacAddress>(found->second);
}

// --- following the PC ---

void ScriptedHost::WatchPc(const PcWatch& watch) {
    NoteStackDepth();
    Note("watch the PC");
    pcWatches.push_back(watch);
}

void ScriptedHost::LetPcGo() {
    NoteStackDepth();
    Note("let the PC go");
    ++pcLetGoes;
}

std::optional<FollowPcOptions> ScriptedHost::FollowPcDialog(const FollowPcOptions& options) {
    NoteStackDepth();
    Note("dialog With this PC...");
    followPcShown.push_back(options);
    DispatchWhileModal();
    // The clicks come before the answer is looked at, so a dialog that ends cancelled has learned
    // its inputs too.
    for (int click = 0; click < followPcLearnClicks; ++click) {
        // Read before the click, as the result may arrive during Deliver itself. With 2 results so
        // far, the wait ends at 3; a count taken afterwards could wait for one that never comes.
        const std::size_t learned = followPcLearned.size();
        Deliver([](App& app) { app.FollowPcLearnClicked(); });
        // The outcome is not checked: after 5 s without a result the next click follows all the
        // same.
        RunUntil([&] { return followPcLearned.size() > learned; }, 5);
    }
    if (followPcAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = followPcAnswers.front();
    followPcAnswers.pop_front();
    return answer;
}

void ScriptedHost::FollowPcInputLearned(uint8_t input, const std::string& status) {
    NoteStackDepth();
    Note("learned input " + std::to_string(input) + ": " + status);
    // This growth is what ends the wait in FollowPcDialog, so it must not depend on `recording`.
    followPcLearned.emplace_back(input, status);
}

// --- the process ---

bool ScriptedHost::SetWorkingDirectory(const std::string& folder) {
    NoteStackDepth();
    Note("working directory " + folder);
    // Only noted: the test process stays in its own folder, so relative paths keep their meaning.
    return true;
}

void ScriptedHost::EndProgram(int status) {
    NoteStackDepth();
    Note("end " + std::to_string(status));
    // The function may not return, so it leaves by exception; the log line has to be written
    // before.
    throw ProgramEnded{status};
}

bool ScriptedHost::SetAutostart(bool on) {
    NoteStackDepth();
    Note(on ? "autostart on" : "autostart off");
    // A refused change is still logged as asked for, but AutostartEnabled goes on giving the old
    // state.
    if (!autostartWritable) return false;
    autostartEntry = on;
    return true;
}

}  // namespace kelvarin::testing
